#include "building/building.h"
