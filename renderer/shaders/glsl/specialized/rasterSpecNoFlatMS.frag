#version 450
// Specialised pixel program, no flat colour, two or more samples.
#define RASTER_SPECIALIZED
#define RASTER_NO_FLAT_COLOR
#define RASTER_MULTISAMPLE
#include "../raster_uber.glsl"
