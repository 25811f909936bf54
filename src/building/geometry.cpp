// The geometry helpers are defined inline in the header; this unit gives the
// library its object file.
#include "building/geometry.h"
