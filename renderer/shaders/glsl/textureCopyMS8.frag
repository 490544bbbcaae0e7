#version 460
#define SAMPLE_COUNT 8
#include "textureCopyMS.glsl"
