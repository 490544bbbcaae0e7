#version 450
// Specialised pixel program, flat colour, one sample.
#define RASTER_SPECIALIZED
#include "../raster_uber.glsl"
