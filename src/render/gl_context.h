#pragma once
// The render state everything is drawn under, set once on a new context and
// never undone: depth test, lighting with light 0, 2D texturing, blending,
// alpha test, line smoothing; the seven extension entry points and the
// bump-lighting fragment program. The immediate renderer's set-up, in this
// order; the retained renderer runs it too, and adds its own.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "render/gl_api.h"
#include "render/renderer.h"

// Light 0 and the front-and-back material share these.
extern const float lightAmbient[4];
extern const float lightDiffuse[4];
extern const float lightSpecular[4];
// A directional light (w = 0): (0, -sin(pi/3), cos(pi/3), 0). y and z are
// computed by a static initialiser in double and stored as floats.
extern const float lightPosition[4];

void setRenderState();
// Checks GL_ARB_multitexture and GL_ARB_fragment_program and looks up the
// seven entry points in their fixed order. Returns what is missing, if
// anything; `entryPoints` is complete only when nothing is.
std::string loadExtensions(const GlEntryPointLookup& lookUp, ExtensionEntryPoints& entryPoints);
// Enables fragment programs, makes `program` and loads the bump program into
// it. Returns an empty text, or the GL's rejection in one line.
std::string loadBumpProgram(const ExtensionEntryPoints& gl, uint32_t& program);

// Stores the entry point named `name` as `lookUp` finds it; returns what is
// missing, if anything.
template <typename Function>
std::string lookUpEntryPoint(const GlEntryPointLookup& lookUp, const char* name, Function& entryPoint) {
  entryPoint = reinterpret_cast<Function>(lookUp(name));
  if (entryPoint) return {};
  return std::string("the GL has no entry point ") + name;
}

// The first non-empty one of `failures` (each "" or one line), or "". A
// braced list is evaluated in order, so lookups listed run in that order.
std::string firstFailure(std::initializer_list<std::string> failures);

// The GL's error string or info log can run over several lines; a report
// is one. "no error string" for none.
std::string firstLineOf(const char* text);

// Whether the context's extension string names `extension` exactly.
bool hasExtension(const char* extension);
// The first of `extensions` the context lacks; null when it has them all.
const char* firstMissingExtension(const char* const* extensions, size_t count);
