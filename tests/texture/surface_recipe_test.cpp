// A surface walked without painting against the same surface painted: the
// walk makes exactly the painting's draws, and painting its recipe later
// gives the very record painting in place gives. And the planes' own
// allocation: copied whole, released alone.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "texture/surface_recipe.h"

namespace {

struct Design {
  SurfaceKind kind;
  int style;
};

constexpr Design Designs[] = {{SurfaceKind::Cap, 1},  {SurfaceKind::Cap, 2},
                              {SurfaceKind::Cap, 3},  {SurfaceKind::Side, 1},
                              {SurfaceKind::Side, 2}, {SurfaceKind::Side, 3}};
constexpr uint32_t Seeds[] = {1, 25, 2026, 1781526896, 4000000000u};
const PackedColour Base = packColour(180, 150, 120, 255);

bool samePlanes(const SurfaceTexture& a, const SurfaceTexture& b) {
  return std::memcmp(a.colourPlane(), b.colourPlane(), sizeof a.colourPlane()) == 0 &&
         std::memcmp(a.normalPlane(), b.normalPlane(), sizeof a.normalPlane()) == 0 &&
         std::memcmp(a.heightPlane(), b.heightPlane(), sizeof a.heightPlane()) == 0;
}

// The generator of a seed some way into its sequence, as a surface in the
// middle of a city finds it.
RandomGenerator movedOn(uint32_t seed) {
  RandomGenerator random(seed);
  for (uint32_t i = 0; i < seed % 997; ++i) random.next();
  return random;
}

TEST(SurfaceRecipe, TheWalkDrawsAsPaintingDoesAndItsRecipePaintsTheSameSurface) {
  for (const Design& design : Designs) {
    for (uint32_t seed : Seeds) {
      SCOPED_TRACE("kind " + std::to_string(static_cast<int>(design.kind)) + " style " +
                   std::to_string(design.style) + " seed " + std::to_string(seed));
      RandomGenerator painting = movedOn(seed);
      const SurfaceTexture painted({design.kind, design.style, Base}, painting);
      RandomGenerator walking = movedOn(seed);
      const SurfaceRecipe recipe = recordSurface({design.kind, design.style, Base}, walking);

      EXPECT_EQ(walking.pickCount(), painting.pickCount());
      // The same place in the sequence, not merely the same count.
      EXPECT_EQ(walking.next(), painting.next());
      EXPECT_EQ(recipe.start.pickCount(), movedOn(seed).pickCount());

      const std::unique_ptr<SurfaceTexture> later(paintRecipe(recipe));
      EXPECT_TRUE(samePlanes(*later, painted));
    }
  }
}

TEST(SurfacePlanes, ACopyHasPlanesOfItsOwnThatOutliveTheOriginals) {
  RandomGenerator random(7);
  SurfaceTexture original({SurfaceKind::Side, 2, Base}, random);

  SurfaceTexture copy(original);
  EXPECT_TRUE(samePlanes(copy, original));
  EXPECT_NE(&copy.colourPlane()[0], &original.colourPlane()[0]);
  copy.colourPlane()[0] = ~original.colourPlane()[0];
  copy.heightPlane()[0] = original.heightPlane()[0] + 1.0f;
  EXPECT_NE(copy.colourPlane()[0], original.colourPlane()[0]);

  SurfaceTexture assigned;
  assigned = original;
  EXPECT_TRUE(samePlanes(assigned, original));

  ASSERT_TRUE(original.hasPlanes());
  original.releasePlanes();
  EXPECT_FALSE(original.hasPlanes());
  // The copy's planes are its own and outlive the original's.
  RandomGenerator again(7);
  const SurfaceTexture repainted({SurfaceKind::Side, 2, Base}, again);
  EXPECT_TRUE(samePlanes(assigned, repainted));
}

}  // namespace
