#version 450
// Applies the screen coordinates that display lists wrote directly to vertices
// (modify-vertex commands) over the transformed screen positions, one per thread.
#extension GL_EXT_samplerless_texture_functions : require

layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

layout(push_constant) uniform RSPModifyCB {
    uint modifyCount;
} gConstants;

// Two words per modification: vertex index x 2 + kind, then the value.
layout(set = 0, binding = 1) uniform utextureBuffer srcModifyPos;
layout(set = 0, binding = 2, std430) buffer ScreenPositions {
    vec4 screenPos[];
};

void main() {
    const uint i = gl_GlobalInvocationID.x;
    if (i >= gConstants.modifyCount) {
        return;
    }
    const uint target = texelFetch(srcModifyPos, int(2u * i)).r;
    const uint value = texelFetch(srcModifyPos, int(2u * i + 1u)).r;
    const uint vertex = target >> 1;
    if ((target & 1u) != 0u) {
        screenPos[vertex].z = float(value) / 65536.0;
    } else {
        // x in the high half, y in the low half, both signed, in quarter pixels.
        const int x = int(value) >> 16;
        const int y = (int(value << 16)) >> 16;
        screenPos[vertex].xy = vec2(x, y) * 0.25;
    }
}
