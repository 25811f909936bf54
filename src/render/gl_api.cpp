/*
 * Defines one program-wide table of extension entry points, each null until filled.
 */
#include "render/gl_api.h"

ExtensionEntryPoints extensions;
