#version 450
#define DITHER_NOISE_SEED 0x2000u
#include "raster_dither_noise.glsl"
