#pragma once
// The frame's projection: a square frustum, 90 degrees across and up,
// whatever the window's shape, so that the demo's window shows it stretched
// across. The frame sets it; the export's cameras describe it.

// The frustum's half side at the near plane, left, right, bottom and top
// alike: tan(45 degrees).
constexpr double FrustumHalfSide = 1.0;
constexpr double NearPlane = 1.0;
constexpr double FarPlane = 8192.0;

// The window the demo opens, in pixels: the frame fills it.
constexpr int DemoWindowWidth = 800;
constexpr int DemoWindowHeight = 600;
