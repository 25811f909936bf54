#pragma once
// The angle of a direction, from + - * / and sqrt alone. The C library's
// atan2 is picked at run time by CPU (with or without fused multiply-add)
// and differs on arm64, so it may round differently from one machine to the
// next; these are exact IEEE operations, so one flight gives the same
// camera everywhere.

namespace flight {

// The angle of the vector (x, y) from the +x axis, counter-clockwise, in
// degrees from -180 to 180; 0 for the zero vector. Within 1e-12 degrees.
double directionDegrees(double x, double y);

}  // namespace flight
