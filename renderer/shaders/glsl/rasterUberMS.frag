#version 450
#define RASTER_MULTISAMPLE
#include "raster_uber.glsl"
