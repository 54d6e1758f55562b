#include "RasterCanvas.h"
