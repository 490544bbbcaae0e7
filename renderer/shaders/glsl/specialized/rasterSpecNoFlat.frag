#version 450
// Specialised pixel program, no flat colour, one sample.
#define RASTER_SPECIALIZED
#define RASTER_NO_FLAT_COLOR
#include "../raster_uber.glsl"
