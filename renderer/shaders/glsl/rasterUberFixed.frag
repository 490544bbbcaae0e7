#version 450
#define RASTER_TEXTURE_SLOTS 64
#include "raster_uber.glsl"
