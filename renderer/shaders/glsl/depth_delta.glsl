// A surface's delta z, which the RDP keeps beside each stored depth: |dz/dx| + |dz/dy| a
// pixel in z units (the primitive's 15-bit z, eight steps of the 18-bit depth), stored as
// the code of its power of two. The depth target keeps only depths, so a stored
// surface's delta z is read back from the slope of the depths around the pixel.
#ifndef DEPTH_DELTA_GLSL
#define DEPTH_DELTA_GLSL

#include "pixel_conversions.glsl"

// One z unit in the depth target's values.
const float DepthUnit = 8.0 / DEPTH_VALUE_MAX;

// The 4-bit code of a delta z in z units: the power of two at or below it, 0 below 2.
uint DeltaZCode(float units) {
    return units < 2.0 ? 0u : uint(findMSB(uint(min(units, 65535.0))));
}

// A stored surface's delta z from the depths before and after a pixel on each axis,
// `apart` native pixels from it. The smaller step of an axis counts, so a pixel at a
// surface's edge takes the step inside the surface.
float StoredDeltaZ(float depth, vec2 before, vec2 after, vec2 apart) {
    const vec2 steps = min(abs(vec2(depth) - before), abs(after - vec2(depth))) / apart;
    return (steps.x + steps.y) / DepthUnit;
}

#endif
