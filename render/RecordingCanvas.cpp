#include "RecordingCanvas.h"
