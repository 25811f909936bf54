/*
 * Holds the program-wide `extensions` object, zeroed before any dynamic initialization.
 */
#include "app/gl_api.h"

ExtensionEntryPoints extensions;
