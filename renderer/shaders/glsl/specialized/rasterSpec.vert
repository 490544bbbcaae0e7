#version 450
// Specialised vertex program of draw kinds with a flat colour.
#define RASTER_SPECIALIZED
#include "../raster_vertex.glsl"
