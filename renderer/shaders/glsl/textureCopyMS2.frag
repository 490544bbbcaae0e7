#version 460
#define SAMPLE_COUNT 2
#include "textureCopyMS.glsl"
