#include "render/generation_display.h"

#include <malloc.h>

#include "building/building.h"
#include "render/progress.h"
#include "render/surface_upload.h"

// The cap and then the side, each bound right after its upload: the order a
// surface texture has always been made in.
void GenerationDisplay::buildingMade(Building& building) {
  uploadSurface(*building.capTexture);
  bindSurface(*building.capTexture);
  uploadSurface(*building.sideTexture);
  bindSurface(*building.sideTexture);
  if (planes == PlanesAfterUpload::Release) {
    building.capTexture->releasePlanes();
    building.sideTexture->releasePlanes();
  }
}

void GenerationDisplay::progressReached(float fraction) {
  drawProgress(fraction);
  present();
}

// Planes painted on other threads come from those threads' arenas, which
// glibc does not shrink on free: malloc_trim returns their free pages too.
void returnFreedMemory() { malloc_trim(0); }
