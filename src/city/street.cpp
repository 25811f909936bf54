#include "city/street.h"
