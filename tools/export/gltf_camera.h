#pragma once
// The demo's camera as a glTF camera, so that a viewer that offers the
// asset's cameras opens on the demo's view of the city.
//
// The frame's view transform turns the world by angleX about x, then angleY
// about y, then angleZ about z (degrees, as glRotatef takes them), after
// moving it by the offsets: eye = R (p + offset), R = Rx Ry Rz. The camera
// therefore stands at -offset and looks along R's rows turned back into the
// world: forward is -(row 3), up row 2, right row 1. glTF's camera looks
// down its node's -Z with +Y up, which is the GL's eye space, so the node's
// rotation is R transposed, in glTF's axes.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <tiny_gltf.h>

#include "camera/camera.h"

namespace exporter {

// A camera the asset carries.
struct AssetView {
  std::string name;
  Camera camera;
};

// The demo's start view, then the view from the south, above, of
// docs/images; a camera of the user's own comes first, where a viewer opens.
std::vector<AssetView> assetViews(const std::optional<Camera>& own);

// A camera placed in glTF's axes (+y up): where it stands, where it looks,
// which way is up, and the node rotation (x, y, z, w) that turns glTF's
// camera (looking down -Z, +Y up) that way.
struct CameraPlacement {
  std::array<double, 3> eye;
  std::array<double, 3> forward;
  std::array<double, 3> up;
  std::array<double, 4> rotation;
};

CameraPlacement placementOf(const Camera& camera);

// The demo's projection: 90 degrees up (and across, stretched to the
// window), near 1, far 8192, with the aspect of the demo's window.
tinygltf::PerspectiveCamera demoProjection();

// Adds each view to the model as a perspective camera on a node of its own
// (translation and rotation, no scale) at the top of the default scene.
void addViews(tinygltf::Model& model, const std::vector<AssetView>& views);

}  // namespace exporter
