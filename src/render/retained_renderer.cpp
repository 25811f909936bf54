/*
 * Draws the city from GL objects made once, after generation. Until then each building's uploaded
 * textures are gathered; cityMade copies them into pairs of texture arrays, deletes all but the
 * last side's and packs the vertices into one buffer. A frame then walks the pairs, decides each
 * building's quad split on the CPU and sends runs of indices. A building's number ties it all
 * together: it gives the place in the upload list, the vertices and the layers, so the city must
 * list its buildings in the order they were made. init has to succeed first, since it loads the
 * entry points and sets how many buildings an array holds.
 */
#include "render/retained_renderer.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

#include "render/frame.h"
#include "render/gl_context.h"
#include "render/progress.h"
#include "render/retained_program.h"

const char* const RetainedExtensions[5] = {"GL_ARB_vertex_buffer_object", "GL_EXT_texture_array",
                                           "GL_ARB_shader_objects", "GL_ARB_fragment_shader",
                                           "GL_ARB_gpu_shader5"};

namespace {

constexpr int MipLevels = 7;  // 64, 32, ..., 1: the chain the upload builds
constexpr size_t CapVertices = 8;
constexpr size_t SideVertices = 16;
// 24 vertices make 6 quads and 36 indices, so building i owns vertices 24i to 24i + 23; drawLayers
// finds them by that sum alone.
constexpr size_t BuildingVertices = CapVertices + SideVertices;
constexpr size_t QuadsPerBuilding = BuildingVertices / 4;
constexpr size_t IndicesPerBuilding = QuadsPerBuilding * 6;
constexpr int BuildingBits = 4;
static_assert(BuildingsPerLayerGroup == 1 << BuildingBits, "set 3's four bits tell a building in its group");

// Units 0 and 1 read the same coordinates, as the immediate draw gives
// them, and 0 or 1 for a cap or a side third (the t-flip of unit 1 leaves
// it as it is); set 3 gives the building in its group, bit by bit.
struct Vertex {
  Float3 position;
  Float3 normal;
  Point2 texCoord;
  // Must directly follow texCoord: pointAttributes reads the two as one three-float coordinate,
  // and the shader takes this one as r.
  float side;
  float building[BuildingBits];
};
// 3 + 3 + 2 + 1 + 4 floats without padding, the layout that the stride and offsets in
// pointAttributes describe.
static_assert(sizeof(Vertex) == 13 * sizeof(float));

constexpr GLenum BuildingUnit = GL_TEXTURE3_ARB;

// The two textures of a surface as the upload made them, and how the array
// of the same kind is made to hold the same texels.
struct SurfacePlaneFormat {
  GLint internalFormat;
  GLenum format;
  GLenum uploadType;  // what the upload handed over
};
// The internal formats 4 and 3 are bare component counts, which leave the bits per channel to the
// GL. Its choice may depend on the format and type passed along, so the arrays are allocated with
// those of the upload.
constexpr SurfacePlaneFormat ColourFormat = {4, GL_RGBA, GL_UNSIGNED_BYTE};
constexpr SurfacePlaneFormat NormalFormat = {3, GL_RGB, GL_FLOAT};

// Sampling parameters belong to the texture object bound at the call, so each new array needs them
// set once. The layer is neither filtered nor wrapped: the GL rounds it to the nearest one.
void setArraySampling() {
  glTexParameteri(GL_TEXTURE_2D_ARRAY_EXT, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY_EXT, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY_EXT, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D_ARRAY_EXT, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

std::string lookUpAll(const GlEntryPointLookup& lookUp, RetainedEntryPoints& e) {
  // All look-ups run, in this order, before firstFailure gets their results; init gives up on a
  // text that is not empty.
  return firstFailure({
      lookUpEntryPoint(lookUp, "glGenBuffersARB", e.glGenBuffersARB),
      lookUpEntryPoint(lookUp, "glBindBufferARB", e.glBindBufferARB),
      lookUpEntryPoint(lookUp, "glBufferDataARB", e.glBufferDataARB),
      lookUpEntryPoint(lookUp, "glDeleteBuffersARB", e.glDeleteBuffersARB),
      lookUpEntryPoint(lookUp, "glTexImage3D", e.glTexImage3D),
      lookUpEntryPoint(lookUp, "glTexSubImage3D", e.glTexSubImage3D),
      lookUpEntryPoint(lookUp, "glClientActiveTextureARB", e.glClientActiveTextureARB),
      lookUpEntryPoint(lookUp, "glCreateShaderObjectARB", e.glCreateShaderObjectARB),
      lookUpEntryPoint(lookUp, "glShaderSourceARB", e.glShaderSourceARB),
      lookUpEntryPoint(lookUp, "glCompileShaderARB", e.glCompileShaderARB),
      lookUpEntryPoint(lookUp, "glCreateProgramObjectARB", e.glCreateProgramObjectARB),
      lookUpEntryPoint(lookUp, "glAttachObjectARB", e.glAttachObjectARB),
      lookUpEntryPoint(lookUp, "glLinkProgramARB", e.glLinkProgramARB),
      lookUpEntryPoint(lookUp, "glGetObjectParameterivARB", e.glGetObjectParameterivARB),
      lookUpEntryPoint(lookUp, "glGetInfoLogARB", e.glGetInfoLogARB),
      lookUpEntryPoint(lookUp, "glUseProgramObjectARB", e.glUseProgramObjectARB),
      lookUpEntryPoint(lookUp, "glGetUniformLocationARB", e.glGetUniformLocationARB),
      lookUpEntryPoint(lookUp, "glUniform1iARB", e.glUniform1iARB),
      lookUpEntryPoint(lookUp, "glDeleteObjectARB", e.glDeleteObjectARB),
  });
}

std::string infoLog(const RetainedEntryPoints& gl2, GLhandleARB object) {
  GLint length = 0;
  gl2.glGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
  // The reported length counts the closing null. At least one zeroed byte is kept, so an object
  // without a log still yields a valid empty string.
  std::vector<char> log(static_cast<size_t>(std::max(length, 1)), '\0');
  gl2.glGetInfoLogARB(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
  return firstLineOf(log.data());
}

// The program, or 0 and the GL's first line about it in `failure`.
GLhandleARB buildProgram(const RetainedEntryPoints& gl2, std::string& failure) {
  const GLhandleARB shader = gl2.glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
  const GLcharARB* text = retainedProgramText;
  // The null in place of lengths tells the GL that the text ends at its null character.
  gl2.glShaderSourceARB(shader, 1, &text, nullptr);
  gl2.glCompileShaderARB(shader);
  GLint done = GL_FALSE;
  gl2.glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &done);
  if (done != GL_TRUE) {
    failure = "the GL rejected the retained renderer's shader: " + infoLog(gl2, shader);
    gl2.glDeleteObjectARB(shader);
    return 0;
  }
  const GLhandleARB program = gl2.glCreateProgramObjectARB();
  gl2.glAttachObjectARB(program, shader);
  gl2.glLinkProgramARB(program);
  // The program keeps the shader; it goes with the program.
  gl2.glDeleteObjectARB(shader);
  gl2.glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &done);
  if (done != GL_TRUE) {
    failure = "the GL did not link the retained renderer's shader: " + infoLog(gl2, program);
    gl2.glDeleteObjectARB(program);
    return 0;
  }
  // glUniform sets the program in use, so it is made current for a moment. The samplers take unit
  // numbers, not texture names: 0 and 1 are the units on which drawBuildings binds the colour and
  // normal arrays.
  gl2.glUseProgramObjectARB(program);
  gl2.glUniform1iARB(gl2.glGetUniformLocationARB(program, "colourLayers"), 0);
  gl2.glUniform1iARB(gl2.glGetUniformLocationARB(program, "normalLayers"), 1);
  gl2.glUseProgramObjectARB(0);
  return program;
}

// The cap layer of a group's first building in its pair of arrays.
GLint firstLayerOfGroup(size_t group) { return static_cast<GLint>(2 * BuildingsPerLayerGroup * group); }

// `inGroup`: the building's place in its group of layers.
void appendBuildingVertices(const Building& b, size_t inGroup, std::vector<Vertex>& vertices) {
  Vertex vertex{};
  // Lowest bit first, to match the shader's weights 1, 2, 4 and 8: place 5 becomes 1, 0, 1, 0,
  // which it adds up to 1 + 4.
  for (int bit = 0; bit < BuildingBits; ++bit) vertex.building[bit] = static_cast<float>((inGroup >> bit) & 1);
  const auto append = [&](const Float3& position, const Float3& normal, const Point2& texCoord, float side) {
    vertex.position = position;
    vertex.normal = normal;
    vertex.texCoord = texCoord;
    vertex.side = side;
    vertices.push_back(vertex);
  };
  // Caps come first, then the four sides, each quad as four consecutive corners. drawLayers relies
  // on both: it draws the first 8 and the next 16 as separate batches, and cuts each group of four
  // into triangles.
  for (int j = 0; j < 4; ++j) append(b.bottom[j], b.downNormal, CapTexCoord[j], 0.0f);
  for (int j = 0; j < 4; ++j) append(b.top[j], b.upNormal, CapTexCoord[j], 0.0f);
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 4; ++j) append(b.sideVertex(k, j), b.sideNormal[k], b.sideTexCoord[k][j], 1.0f);
}

// The vertex buffer must be bound already: the pointers are then offsets into it, and the GL notes
// the buffer at each pointer call.
void pointAttributes(const RetainedEntryPoints& gl2) {
  const GLsizei stride = sizeof(Vertex);
  glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(Vertex, normal)));
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
    gl2.glClientActiveTextureARB(unit);
    glTexCoordPointer(3, GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(Vertex, texCoord)));
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  gl2.glClientActiveTextureARB(BuildingUnit);
  glTexCoordPointer(BuildingBits, GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(Vertex, building)));
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void releaseAttributes(const RetainedEntryPoints& gl2) {
  // Undone in reverse so that client unit 0, the GL's default, is the active one afterwards.
  for (GLenum unit : {BuildingUnit, GLenum{GL_TEXTURE1_ARB}, GLenum{GL_TEXTURE0_ARB}}) {
    gl2.glClientActiveTextureARB(unit);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

// Read back from the GL so that the split is worked out from the very matrices it draws with. Call
// it after beginFrame and before anything changes them.
ClipTransform currentClipTransform() {
  float projection[16];
  float modelview[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  return clipTransform(projection, modelview);
}

}  // namespace

std::string RetainedRenderer::init(const GlEntryPointLookup& lookUp) {
  setRenderState();
  // The order matters: loadBumpProgram works through the entry points loaded here, and the
  // extensions are checked before their functions are looked up, so that a lack is reported by the
  // extension's name.
  std::string failure = loadExtensions(lookUp, gl);
  if (failure.empty()) failure = loadBumpProgram(gl, bumpProgram);
  if (!failure.empty()) return failure;
  const char* missing = firstMissingExtension(RetainedExtensions, std::size(RetainedExtensions));
  if (missing) return std::string("the GL lacks ") + missing + ", which the retained renderer needs";
  failure = lookUpAll(lookUp, gl2);
  if (!failure.empty()) return failure;
  shaderProgram = buildProgram(gl2, failure);
  if (failure.empty()) firstLayerUniform = gl2.glGetUniformLocationARB(shaderProgram, "firstLayer");
  GLint layerLimit = 0;
  glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS_EXT, &layerLimit);
  // Each building takes two layers, so a limit of 2,048 gives 1,024 buildings an array. The floor
  // of 2 keeps this at one or more; at zero, makeArrays would never advance and makeVertexBuffer
  // would divide by zero.
  buildingsPerArray = static_cast<size_t>(std::max(layerLimit, 2) / 2);
  return failure;
}

void RetainedRenderer::buildingMade(const Building& building) { uploaded.push_back(uploadBuilding(gl, building)); }

// The leading :: reaches the free function, which this member's name would otherwise hide.
void RetainedRenderer::drawProgress(float fraction) { ::drawProgress(gl, fraction); }

void RetainedRenderer::cityMade(const City& city) {
  // Without buildings no vertex buffer is made, and drawFrame then draws the centre point alone.
  if (uploaded.empty()) return;
  makeArrays(uploaded.size());
  copyLevels();
  // Only the last side is ever bound again: the centre point of the first
  // frame draws with it, as generation left it.
  const SurfaceNames last = uploaded.back().side;
  for (const BuildingTextures& made : uploaded) {
    const GLuint names[4] = {made.cap.colour, made.cap.normal, made.side.colour, made.side.normal};
    // The cap's two names stand first, so a count of 2 for the last building deletes its cap and
    // spares its side. This has to follow copyLevels, which reads all of these textures.
    glDeleteTextures(&made == &uploaded.back() ? 2 : 4, names);
  }
  // One entry stays, so that shutdown deletes the last side through the same list.
  uploaded.assign(1, {{}, last});
  // copyLevels bound other textures in its place, so the side is bound anew.
  bindSurface(gl, last);
  makeVertexBuffer(city);
}

void RetainedRenderer::makeArrays(size_t buildingCount) {
  // With 1,024 to an array, 2,500 buildings give pairs starting at 0, 1,024 and 2,048; the last
  // holds 452 buildings in 904 layers.
  for (size_t first = 0; first < buildingCount; first += buildingsPerArray) {
    Layers pair;
    pair.firstBuilding = first;
    pair.buildings = std::min(buildingsPerArray, buildingCount - first);
    const GLsizei depth = static_cast<GLsizei>(2 * pair.buildings);
    for (auto [name, format] : {std::pair{&pair.colour, ColourFormat}, std::pair{&pair.normal, NormalFormat}}) {
      glGenTextures(1, name);
      glBindTexture(GL_TEXTURE_2D_ARRAY_EXT, *name);
      setArraySampling();
      // Null data only reserves the storage. The whole chain is needed, as a mipmapped filter
      // treats a texture with missing levels as incomplete. Unlike a 3D texture's, an array's
      // depth stays the same at every level.
      for (int level = 0; level < MipLevels; ++level) {
        const GLsizei size = TextureSize >> level;
        gl2.glTexImage3D(GL_TEXTURE_2D_ARRAY_EXT, level, format.internalFormat, size, size, depth, 0,
                         format.format, format.uploadType, nullptr);
      }
    }
    arrays.push_back(pair);
  }
}

// Level by level, texel for texel: read back as the bytes the GL keeps
// them in (8 bits a channel, both kinds) and written so.
void RetainedRenderer::copyLevels() {
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  // Rows must be packed tightly both ways: a row of two RGB texels is 6 bytes, which the default
  // alignment of 4 would pad to 8. The push and pop give the caller's settings back.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.glActiveTextureARB(GL_TEXTURE0_ARB);
  std::vector<uint8_t> texels(static_cast<size_t>(TexelCount) * 4);
  for (const Layers& pair : arrays) {
    for (size_t i = 0; i < pair.buildings; ++i) {
      const BuildingTextures& made = uploaded[pair.firstBuilding + i];
      const SurfaceNames surfaces[2] = {made.cap, made.side};
      for (GLint layer = 0; layer < 2; ++layer) {
        // Layers count within the pair: with a first building of 1,024, i = 3 copies building
        // 1,027 to layers 6 (cap) and 7 (side).
        const GLint z = static_cast<GLint>(2 * i) + layer;
        const std::pair<GLuint, GLuint> copies[2] = {{surfaces[layer].colour, pair.colour},
                                                     {surfaces[layer].normal, pair.normal}};
        for (const auto& [from, to] : copies) {
          const GLenum format = to == pair.colour ? ColourFormat.format : NormalFormat.format;
          // The 2D and array targets have separate bindings on one unit, so source and destination
          // can be bound together.
          glBindTexture(GL_TEXTURE_2D, from);
          glBindTexture(GL_TEXTURE_2D_ARRAY_EXT, to);
          for (int level = 0; level < MipLevels; ++level) {
            const GLsizei size = TextureSize >> level;
            glGetTexImage(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, texels.data());
            gl2.glTexSubImage3D(GL_TEXTURE_2D_ARRAY_EXT, level, 0, 0, z, size, size, 1, format,
                                GL_UNSIGNED_BYTE, texels.data());
          }
        }
      }
    }
  }
  glBindTexture(GL_TEXTURE_2D_ARRAY_EXT, 0);
  glPopClientAttrib();
}

void RetainedRenderer::makeVertexBuffer(const City& city) {
  std::vector<Vertex> vertices;
  vertices.reserve(city.buildings.size() * BuildingVertices);
  // The place starts again at each array and at each group of 16 in it: with 1,024 to an array,
  // building 1,029 is fifth after the array's first and gets 5.
  for (size_t i = 0; i < city.buildings.size(); ++i)
    appendBuildingVertices(*city.buildings[i], i % buildingsPerArray % BuildingsPerLayerGroup, vertices);
  gl2.glGenBuffersARB(1, &vertexBuffer);
  gl2.glBindBufferARB(GL_ARRAY_BUFFER_ARB, vertexBuffer);
  gl2.glBufferDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(vertices.size() * sizeof(Vertex)),
                      vertices.data(), GL_STATIC_DRAW_ARB);
  gl2.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

void RetainedRenderer::drawFrame(const City& city, const Camera& camera) {
  beginFrame(camera);
  drawCentrePoint(city.centrePoint);
  // The buffer's name is 0 until cityMade has run with at least one building.
  if (vertexBuffer != 0 && !city.buildings.empty()) {
    const Float3 eye = eyeVector(camera.angleX, camera.angleY, camera.angleZ);
    // The same eye vector at every vertex, as each immediate batch sends it.
    gl.glMultiTexCoord3fARB(GL_TEXTURE2_ARB, eye.x, eye.y, eye.z);
    drawBuildings(city, currentClipTransform());
    leaveImmediateState(*city.buildings.back());
  }
  endFrame();
}

void RetainedRenderer::drawBuildings(const City& city, const ClipTransform& transform) {
  // The GLSL program replaces only the fragment stage and takes precedence over an ARB program
  // while in use; going back to 0 at the end returns the stage to what was set before.
  gl2.glUseProgramObjectARB(shaderProgram);
  gl2.glBindBufferARB(GL_ARRAY_BUFFER_ARB, vertexBuffer);
  pointAttributes(gl2);
  for (const Layers& pair : arrays) {
    gl.glActiveTextureARB(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D_ARRAY_EXT, pair.colour);
    gl.glActiveTextureARB(GL_TEXTURE1_ARB);
    glBindTexture(GL_TEXTURE_2D_ARRAY_EXT, pair.normal);
    drawLayers(city, pair, transform);
  }
  releaseAttributes(gl2);
  gl2.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  gl2.glUseProgramObjectARB(0);
}

// The pair's buildings in order, as few draws as the splits allow: one a
// group of layers, leaving out every building the clipper would drop whole;
// a building whose split only the GL can tell is drawn as its two immediate
// batches were, each a quad draw of its own, between the group's draws
// before and after it.
void RetainedRenderer::drawLayers(const City& city, const Layers& pair, const ClipTransform& transform) {
  // Stops at the city's end, should it hold fewer buildings than were uploaded.
  const size_t end = std::min(pair.firstBuilding + pair.buildings, city.buildings.size());
  // Room for one full group, 16 x 36 = 576 indices. A run cannot outgrow it, because it is flushed
  // wherever a group starts.
  indices.resize(BuildingsPerLayerGroup * IndicesPerBuilding);
  size_t count = 0;
  GLuint lowest = 0;
  GLuint highest = 0;
  const auto drawRun = [&] {
    if (count > 0)
      glDrawRangeElements(GL_TRIANGLES, lowest, highest, static_cast<GLsizei>(count), GL_UNSIGNED_INT, indices.data());
    count = 0;
  };
  for (size_t i = pair.firstBuilding; i < end; ++i) {
    const size_t inPair = i - pair.firstBuilding;
    // Collected triangles still need the old firstLayer, so they are drawn before it changes.
    // Building 37 of a pair is in group 2 with place 5: firstLayer 64 plus 2 x 5 gives layer 74,
    // which is 2 x 37.
    if (inPair % BuildingsPerLayerGroup == 0) {
      drawRun();
      gl2.glUniform1iARB(firstLayerUniform, firstLayerOfGroup(inPair / BuildingsPerLayerGroup));
    }
    const QuadSplit split = quadSplit(transform, *city.buildings[i]);
    // Skipping comes after the group step above; otherwise a hidden first building would leave its
    // whole group with the previous group's layers.
    if (split == QuadSplit::Hidden) continue;
    const GLuint first = static_cast<GLuint>(i * BuildingVertices);
    if (split == QuadSplit::Undecided) {
      // Flushing first keeps the buildings in order, which decides the result where fragments have
      // equal depth or overlap without a depth test.
      drawRun();
      glDrawArrays(GL_QUADS, static_cast<GLint>(first), CapVertices);
      glDrawArrays(GL_QUADS, static_cast<GLint>(first + CapVertices), SideVertices);
      continue;
    }
    // Both bounds are inclusive and buildings go upwards, so the first one added sets the lowest
    // index and the latest one the highest. A run of buildings 5 to 7 spans 120 to 191, even if 6
    // was skipped.
    if (count == 0) lowest = first;
    highest = first + BuildingVertices - 1;
    for (size_t quad = 0; quad < QuadsPerBuilding; ++quad, count += 6)
      appendQuadTriangles(split, first + static_cast<GLuint>(4 * quad), &indices[count]);
  }
  // No further group start follows to flush the last run.
  drawRun();
}

// What the immediate renderer's last draw leaves current, for the next
// frame's centre point: the last side's normal and corner on units 0 and 1
// (the eye vector on set 2 is current already), unit 1 active.
void RetainedRenderer::leaveImmediateState(const Building& last) const {
  // After a draw from arrays the GL leaves the current value of each enabled attribute undefined,
  // so these have to be set explicitly.
  glNormal3fv(&last.sideNormal[3].x);
  gl.glMultiTexCoord2fvARB(GL_TEXTURE0_ARB, &last.sideTexCoord[3][3].x);
  gl.glMultiTexCoord2fvARB(GL_TEXTURE1_ARB, &last.sideTexCoord[3][3].x);
  gl.glActiveTextureARB(GL_TEXTURE1_ARB);
}

void RetainedRenderer::shutdown() {
  // Works before cityMade, when the list holds every building's textures, as well as after it,
  // when only the last side is left.
  for (const BuildingTextures& made : uploaded) {
    const GLuint names[4] = {made.cap.colour, made.cap.normal, made.side.colour, made.side.normal};
    glDeleteTextures(4, names);
  }
  uploaded.clear();
  for (const Layers& pair : arrays) {
    const GLuint names[2] = {pair.colour, pair.normal};
    glDeleteTextures(2, names);
  }
  arrays.clear();
  // The name is still 0 if init failed early, and the entry point may then be null, so the check
  // also guards the call. Zeroing the name afterwards makes a second shutdown skip it.
  if (vertexBuffer != 0) gl2.glDeleteBuffersARB(1, &vertexBuffer);
  vertexBuffer = 0;
  if (shaderProgram != 0) gl2.glDeleteObjectARB(shaderProgram);
  shaderProgram = 0;
}
