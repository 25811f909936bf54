#pragma once
// A building's draw in immediate mode: both caps, then the four sides.
#include "building/building.h"
#include "geometry/geometry.h"
#include "render/gl_api.h"
#include "render/surface_upload.h"

// Texture coordinates of a cap corner, the cap texture shown once.
constexpr Point2 CapTexCoord[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// The GL names of a building's two surfaces.
struct BuildingTextures {
  SurfaceNames cap;
  SurfaceNames side;
};

// The building's cap and then its side uploaded, each bound right after its
// upload: the order a surface texture has always been made in. The side is
// left bound, unit 1 active.
BuildingTextures uploadBuilding(const ExtensionEntryPoints& gl, const Building& building);

// The light's direction as sent in the current colour, for a phase in
// radians: green carries its sine, blue its cosine, each mapped to [0, 1].
// With lighting on it never reaches the fragment program.
struct LightColour {
  float green = 0.0f;
  float blue = 0.0f;
};
LightColour lightColour(float phase);

// Binds the cap and sends both caps (the light colour and the eye vector
// first), then binds the side and sends the four sides (the eye vector
// first). Leaves unit 1 active, the side bound and the last side's normal
// and corner current.
void drawBuilding(const ExtensionEntryPoints& gl, const Building& building,
                  const BuildingTextures& textures, Float3 eye, LightColour light);
