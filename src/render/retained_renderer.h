#pragma once
// The renderer that draws the same pixels as the immediate one from what it
// keeps: the whole city in one static vertex buffer, every surface a layer
// of two texture arrays (colour, normals) holding the very mip levels the
// immediate upload made, and the bump program in GLSL. The vertex stage
// stays the fixed-function one (lighting, the texture matrix's t-flip on
// unit 1). Each frame is a few indexed draws, one per pair of arrays, in
// the buildings' order, each quad cut into triangles as its own immediate
// draw would have been (quad_split.h). The progress screens and the centre
// point are drawn as the immediate renderer draws them.
//
// Needs GL_ARB_vertex_buffer_object, GL_EXT_texture_array,
// GL_ARB_shader_objects, GL_ARB_fragment_shader and GL_ARB_gpu_shader5 (for
// `precise`) besides what the immediate renderer needs.
#include <cstdint>
#include <string>
#include <vector>

#include "render/building_drawing.h"
#include "render/gl_api.h"
#include "render/quad_split.h"
#include "render/renderer.h"

// The entry points beyond GL 1.2 that the retained renderer calls.
struct RetainedEntryPoints {
  PFNGLGENBUFFERSARBPROC glGenBuffersARB = nullptr;
  PFNGLBINDBUFFERARBPROC glBindBufferARB = nullptr;
  PFNGLBUFFERDATAARBPROC glBufferDataARB = nullptr;
  PFNGLDELETEBUFFERSARBPROC glDeleteBuffersARB = nullptr;
  PFNGLTEXIMAGE3DPROC glTexImage3D = nullptr;
  PFNGLTEXSUBIMAGE3DPROC glTexSubImage3D = nullptr;
  PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB = nullptr;
  PFNGLCREATESHADEROBJECTARBPROC glCreateShaderObjectARB = nullptr;
  PFNGLSHADERSOURCEARBPROC glShaderSourceARB = nullptr;
  PFNGLCOMPILESHADERARBPROC glCompileShaderARB = nullptr;
  PFNGLCREATEPROGRAMOBJECTARBPROC glCreateProgramObjectARB = nullptr;
  PFNGLATTACHOBJECTARBPROC glAttachObjectARB = nullptr;
  PFNGLLINKPROGRAMARBPROC glLinkProgramARB = nullptr;
  PFNGLGETOBJECTPARAMETERIVARBPROC glGetObjectParameterivARB = nullptr;
  PFNGLGETINFOLOGARBPROC glGetInfoLogARB = nullptr;
  PFNGLUSEPROGRAMOBJECTARBPROC glUseProgramObjectARB = nullptr;
  PFNGLGETUNIFORMLOCATIONARBPROC glGetUniformLocationARB = nullptr;
  PFNGLUNIFORM1IARBPROC glUniform1iARB = nullptr;
  PFNGLDELETEOBJECTARBPROC glDeleteObjectARB = nullptr;
};

// The extensions the retained renderer needs beyond the immediate one's.
extern const char* const RetainedExtensions[5];

class RetainedRenderer final : public Renderer {
 public:
  // The immediate renderer's set-up, then the checks, entry points and the
  // GLSL program of this one.
  std::string init(const GlEntryPointLookup& lookUp) override;
  // Uploaded and bound as the immediate renderer does it: the progress
  // screens draw with them, and the arrays copy their mip levels.
  void buildingMade(const Building& building) override;
  // The vertex buffer and the texture arrays; the uploaded textures are
  // deleted then, but for the last side, which stays bound as generation
  // left it.
  void cityMade(const City& city) override;
  void drawProgress(float fraction) override;
  // The city of cityMade, through `camera`.
  void drawFrame(const City& city, const Camera& camera) override;
  void shutdown() override;

  // The surfaces' texture arrays, colour and normals: one pair per so many
  // buildings (half the GL's layer limit), a building's cap at layer 2i and
  // its side at 2i + 1 of its pair.
  struct Layers {
    uint32_t colour = 0;
    uint32_t normal = 0;
    size_t firstBuilding = 0;
    size_t buildings = 0;
  };
  const std::vector<Layers>& layers() const { return arrays; }
  // The textures of every building made, as the immediate upload made
  // them; only those of the last side are left once the city is made.
  const std::vector<BuildingTextures>& uploadedTextures() const { return uploaded; }

 private:
  void makeArrays(size_t buildingCount);
  void copyLevels();
  void makeVertexBuffer(const City& city);
  void drawBuildings(const City& city, const ClipTransform& transform);
  void drawLayers(const City& city, const Layers& pair, const ClipTransform& transform);
  void leaveImmediateState(const Building& last) const;

  ExtensionEntryPoints gl;
  RetainedEntryPoints gl2;
  uint32_t bumpProgram = 0;
  uint32_t shaderProgram = 0;
  int32_t firstLayerUniform = -1;
  uint32_t vertexBuffer = 0;
  size_t buildingsPerArray = 0;
  std::vector<BuildingTextures> uploaded;
  std::vector<Layers> arrays;
  // This frame's triangles, kept for the next so they need no new memory.
  std::vector<uint32_t> indices;
};
