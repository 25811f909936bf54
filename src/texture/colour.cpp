#include "texture/colour.h"
