#pragma once
// The one GL context on the main window and the render state everything is
// drawn under, set once and never undone: depth test, lighting with light 0,
// 2D texturing, blending, alpha test, line smoothing and the bump-lighting
// fragment program.
#include <cstdint>
#include <string>

#include "platform/window.h"

// Light 0 and the front-and-back material share these. Plain floats and
// integers, the GL's own types, so that the shell that calls initGL sees no
// GL header.
extern const float lightAmbient[4];
extern const float lightDiffuse[4];
extern const float lightSpecular[4];
// A directional light (w = 0): (0, -sin(pi/3), cos(pi/3), 0). y and z are
// computed by a static initialiser in double and stored as floats.
extern float lightPosition[4];

// The fragment program object, bound and enabled for the whole run.
extern uint32_t programName;

// On a window created with the pixel-format request (the layer picks the
// format when it creates the drawable): creates the context and makes it
// current for the rest of the run, sets the render state, looks up the
// seven extension entry points and loads the fragment program. Texture unit
// 0 is the active unit afterwards.
//
// Returns an empty text, or one line saying what is missing: no context,
// GL_ARB_multitexture or GL_ARB_fragment_program absent, an entry point not
// found, or the program rejected (with the GL's error string). The caller
// decides how to end.
std::string initGL(platform::Window& window);

// The steps of initGL, in the order it runs them.
void setRenderState();
std::string loadExtensions(platform::Window& window);
std::string loadBumpProgram();

// Whether the context's extension string names `extension` exactly.
bool hasExtension(const char* extension);
