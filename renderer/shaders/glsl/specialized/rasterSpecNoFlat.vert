#version 450
// Specialised vertex program of draw kinds that shade smoothly (no flat colour).
#define RASTER_SPECIALIZED
#define RASTER_NO_FLAT_COLOR
#include "../raster_vertex.glsl"
