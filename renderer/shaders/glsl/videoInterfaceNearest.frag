#version 460
// Video-interface output sampled where the output pixel falls; shared by the nearest
// and the linear records, which differ only in their immutable sampler.
#include "videoInterface.glsl"

vec2 sourcePosition(vec2 p) {
    return p;
}
