#pragma once
// The twelve camera keys: while held, each moves an offset by the camera's
// step or turns an angle by 0.2, once per pass of the loop.
#include "camera/camera.h"
#include "camera/key_table.h"

void applyCameraKeys(Camera& camera, const KeyTable& keys);

// The twelve letters, in the order they are tested.
extern const char CameraKeyLetters[];
