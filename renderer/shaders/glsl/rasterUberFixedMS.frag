#version 450
#define RASTER_MULTISAMPLE
#define RASTER_TEXTURE_SLOTS 32
#include "raster_uber.glsl"
