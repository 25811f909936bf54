/*
 * Prepares a current GL context for drawing: fixed render state, extension entry points and the
 * fragment program. Failures travel back as one-line strings, where empty means success.
 * loadBumpProgram calls through the entry points without checking them, so loadExtensions must
 * have succeeded on the same table first.
 */
#include "render/gl_context.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>

#include "render/fragment_program.h"

// The headers declare these values as float and uint32_t, yet their addresses go to GL calls that
// take GLfloat and GLuint pointers.
static_assert(std::is_same_v<GLfloat, float> && std::is_same_v<GLuint, uint32_t>);

const float lightAmbient[4] = {0.8f, 0.8f, 0.8f, 1.0f};
const float lightDiffuse[4] = {0.5f, 0.5f, 0.5f, 1.0f};
const float lightSpecular[4] = {1.0f, 1.0f, 1.0f, 1.0f};

namespace {

constexpr double PiOverThree = 1.0471975511965976;

}  // namespace

// Computed before main. The double sin and cos: the float versions round
// differently.
const float lightPosition[4] = {0.0f, static_cast<float>(-::sin(PiOverThree)),
                                static_cast<float>(::cos(PiOverThree)), 0.0f};

namespace {

const char* const RequiredExtensions[] = {"GL_ARB_multitexture", "GL_ARB_fragment_program"};

}  // namespace

// The list is fully built before the call, so every lookup in it has been tried even when the
// first one failed; only the earliest failure is returned.
std::string firstFailure(std::initializer_list<std::string> failures) {
  for (const std::string& failure : failures)
    if (!failure.empty()) return failure;
  return {};
}

std::string firstLineOf(const char* text) {
  if (!text) return "no error string";
  std::string line(text, std::strcspn(text, "\r\n"));
  return line.empty() ? "no error string" : line;
}

void setRenderState() {
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  glEnable(GL_LINE_SMOOTH);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glHint(GL_FOG_HINT, GL_NICEST);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_LIGHT0);
  // The modelview matrix is the identity here, so the light's direction is
  // fixed in eye coordinates for the whole run.
  glLightfv(GL_LIGHT0, GL_AMBIENT, lightAmbient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, lightDiffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, lightSpecular);
  glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
  // With colour material off, glColor calls leave the material alone, so lit colours come from the
  // values set below.
  glDisable(GL_COLOR_MATERIAL);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, lightAmbient);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, lightDiffuse);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, lightSpecular);
}

// A bare substring hit isn't enough, since GL_ARB_multitexture would also match inside a longer
// name: a hit counts only between spaces or the string's ends. After a rejected hit the search
// resumes one character on.
bool hasExtension(const char* extension) {
  const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!all) return false;
  const size_t length = std::strlen(extension);
  for (const char* at = std::strstr(all, extension); at; at = std::strstr(at + 1, extension)) {
    const bool starts = at == all || at[-1] == ' ';
    const bool ends = at[length] == ' ' || at[length] == '\0';
    if (starts && ends) return true;
  }
  return false;
}

const char* firstMissingExtension(const char* const* extensions, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (!hasExtension(extensions[i])) return extensions[i];
  return nullptr;
}

// Drawing calls the entry points unchecked, so each one must exist.
std::string loadExtensions(const GlEntryPointLookup& lookUpByName, ExtensionEntryPoints& e) {
  // Checked before the lookups because some GL loaders return an address even for a function the
  // context doesn't support.
  const char* missing = firstMissingExtension(RequiredExtensions, std::size(RequiredExtensions));
  if (missing) return std::string("the GL lacks ") + missing;
  return firstFailure({
      lookUpEntryPoint(lookUpByName, "glMultiTexCoord3fARB", e.glMultiTexCoord3fARB),
      lookUpEntryPoint(lookUpByName, "glActiveTextureARB", e.glActiveTextureARB),
      lookUpEntryPoint(lookUpByName, "glMultiTexCoord2fARB", e.glMultiTexCoord2fARB),
      lookUpEntryPoint(lookUpByName, "glMultiTexCoord2fvARB", e.glMultiTexCoord2fvARB),
      lookUpEntryPoint(lookUpByName, "glGenProgramsARB", e.glGenProgramsARB),
      lookUpEntryPoint(lookUpByName, "glBindProgramARB", e.glBindProgramARB),
      lookUpEntryPoint(lookUpByName, "glProgramStringARB", e.glProgramStringARB),
  });
}

std::string loadBumpProgram(const ExtensionEntryPoints& gl, uint32_t& program) {
  glEnable(GL_FRAGMENT_PROGRAM_ARB);
  gl.glGenProgramsARB(1, &program);
  gl.glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, program);
  // Loads into whichever program is bound to the target, hence the bind just before.
  gl.glProgramStringARB(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB,
                        static_cast<GLsizei>(bumpProgramLength), bumpProgramText);
  // The GL reports -1 after a successful load and otherwise the error's byte offset, so 0 is a
  // failure too.
  GLint errorPosition = -1;
  glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &errorPosition);
  if (errorPosition == -1) return {};
  return "the GL rejected the fragment program at byte " + std::to_string(errorPosition) + ": " +
         firstLineOf(reinterpret_cast<const char*>(glGetString(GL_PROGRAM_ERROR_STRING_ARB)));
}
