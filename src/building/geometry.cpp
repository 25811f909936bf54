#include "building/geometry.h"
