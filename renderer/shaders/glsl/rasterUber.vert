#version 450
#include "raster_vertex.glsl"
