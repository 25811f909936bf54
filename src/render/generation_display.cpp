#include "render/generation_display.h"

#include <malloc.h>

#include "building/building.h"

void GenerationDisplay::buildingMade(Building& building) {
  renderer.buildingMade(building);
  if (planes == PlanesAfterUpload::Release) {
    building.capTexture->releasePlanes();
    building.sideTexture->releasePlanes();
  }
}

void GenerationDisplay::progressReached(float fraction) {
  renderer.drawProgress(fraction);
  present();
}

// Planes painted on other threads come from those threads' arenas, which
// glibc does not shrink on free: malloc_trim returns their free pages too.
void returnFreedMemory() { malloc_trim(0); }
