#pragma once
// The GL as the program sees it: the 1.x headers, the ARB enumerants and the
// seven extension entry points that are looked up by name at start-up.
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

// The immediate renderer's own copy, filled once by its set-up and called
// through directly after that.
struct ExtensionEntryPoints {
  PFNGLMULTITEXCOORD3FARBPROC glMultiTexCoord3fARB = nullptr;
  PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;
  PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB = nullptr;
  PFNGLMULTITEXCOORD2FVARBPROC glMultiTexCoord2fvARB = nullptr;
  PFNGLGENPROGRAMSARBPROC glGenProgramsARB = nullptr;
  PFNGLBINDPROGRAMARBPROC glBindProgramARB = nullptr;
  PFNGLPROGRAMSTRINGARBPROC glProgramStringARB = nullptr;
};
