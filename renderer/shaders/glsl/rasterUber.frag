#version 450
#include "raster_uber.glsl"
