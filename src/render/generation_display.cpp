#include "render/generation_display.h"

#include "building/building.h"
#include "render/progress.h"
#include "texture/upload.h"

// The cap and then the side, each bound right after its upload: the order a
// surface texture has always been made in.
void GenerationDisplay::buildingMade(Building& building) {
  uploadSurface(*building.capTexture);
  bindSurface(*building.capTexture);
  uploadSurface(*building.sideTexture);
  bindSurface(*building.sideTexture);
}

void GenerationDisplay::progressReached(float fraction) {
  drawProgress(fraction);
  present();
}
