/*
 * Gives the global `extensions` object its single definition and storage.
 */
#include "gl/gl_api.h"

ExtensionEntryPoints extensions;
