#version 460
#define SAMPLE_COUNT 4
#include "textureCopyMS.glsl"
