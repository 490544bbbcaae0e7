#version 450
#define RASTER_TEXTURE_SLOTS 32
#include "raster_uber.glsl"
