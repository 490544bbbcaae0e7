#version 450
// Specialised pixel program, flat colour, two or more samples.
#define RASTER_SPECIALIZED
#define RASTER_MULTISAMPLE
#include "../raster_uber.glsl"
