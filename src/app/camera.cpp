#include "city/city.h"
