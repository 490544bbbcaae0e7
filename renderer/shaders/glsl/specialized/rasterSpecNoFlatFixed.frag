#version 450
// Specialised pixel program, no flat colour, one sample, fixed texture array.
#define RASTER_SPECIALIZED
#define RASTER_NO_FLAT_COLOR
#define RASTER_TEXTURE_SLOTS 32
#include "../raster_uber.glsl"
