#version 450
// Specialised pixel program, flat colour, two or more samples, fixed texture array.
#define RASTER_SPECIALIZED
#define RASTER_MULTISAMPLE
#define RASTER_TEXTURE_SLOTS 32
#include "../raster_uber.glsl"
