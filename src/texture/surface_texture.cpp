#include "texture/surface_texture.h"
