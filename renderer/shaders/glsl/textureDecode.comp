#version 450
// Decodes one tile of the console's texture memory (TMEM) into RGBA 32-bit float
// texels, one thread per texel.
#extension GL_EXT_samplerless_texture_functions : require

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(push_constant) uniform TextureDecodeCB {
    uvec2 Resolution;
    uint fmt;
    uint siz;
    uint address;
    uint stride;
    uint tlut;
    uint palette;
} gConstants;

// One TMEM byte per texel.
layout(set = 0, binding = 1) uniform utexture1D TMEM;
layout(set = 0, binding = 2, rgba32f) uniform writeonly image2D RGBA32;

const uint tlutEnable = 0x8000u; // the lower bit alone only names a palette type
const uint tlutRGBA16 = 0x8000u;
const uint tlutIA16 = 0xC000u;

uint tmemByte(uint address) {
    return texelFetch(TMEM, int(address & 4095u), 0).r;
}

// The byte at offset n of the tile. The console swaps the two 32-bit words of every
// 64-bit TMEM word on odd rows; h selects the high half of TMEM.
uint tileByte(uint n, bool oddRow, uint mask, uint h) {
    uint a;
    if (!oddRow) {
        a = gConstants.address + n;
    } else {
        // MENDED: a zero stride has no rows to split n into (no division by it): the whole offset is in-row.
        const uint r = gConstants.stride == 0u ? 0u : (n / gConstants.stride) * gConstants.stride;
        a = gConstants.address + r + ((((n - r) / 4u) ^ 1u) * 4u) + (n & 3u);
    }
    return tmemByte(((a & mask) | h) & 4095u);
}

vec4 rgba16ToFloat4(uint v) {
    const uvec3 c = uvec3(v >> 11, v >> 6, v >> 1) & 31u;
    return vec4(vec3((c << 3) | (c >> 2)) / 255.0, float(v & 1u));
}

vec4 decode(uvec2 texel) {
    const bool oddRow = (texel.y & 1u) != 0u;
    const bool oddColumn = (texel.x & 1u) != 0u;
    const uint fmt = gConstants.fmt;
    const uint siz = gConstants.siz;
    const bool rgba32 = fmt == 0u && siz == 3u;
    const bool palettized = (gConstants.tlut & tlutEnable) != 0u;
    const uint s = rgba32 ? 2u : siz;
    // 32-bit RGBA and palettized texels live in the low half of TMEM.
    const uint mask = (rgba32 || palettized) ? 2047u : 4095u;
    const uint k = texel.y * gConstants.stride + ((texel.x << s) >> 1);

    const uint b0 = tileByte(k, oddRow, mask, 0u);
    const uint b1 = tileByte(k + 1u, oddRow, mask, 0u);
    const uint nibble = oddColumn ? (b0 & 15u) : ((b0 >> 4) & 15u);

    if (palettized) {
        const uint e = siz == 0u ? 2048u + (gConstants.palette << 7) + (nibble << 3) : 2048u + (b0 << 3);
        const uint entry = (tmemByte(e) << 8) | tmemByte(e + 1u);
        if (gConstants.tlut == tlutRGBA16) {
            return rgba16ToFloat4(entry);
        }
        if (gConstants.tlut == tlutIA16) {
            const float i = float(entry >> 8) / 255.0;
            return vec4(i, i, i, float(entry & 255u) / 255.0);
        }
        return vec4(0.0, 0.0, 0.0, 1.0);
    }

    const uint q = rgba32 ? k : k + 2u;
    const uint h = rgba32 ? 2048u : 0u;
    const uint b2 = tileByte(q, oddRow, mask, h);
    const uint b3 = tileByte(q + 1u, oddRow, mask, h);

    if (siz == 3u) {
        if (fmt == 0u) {
            return vec4(b0, b1, b2, b3) / 255.0;
        }
        if (fmt == 2u || fmt == 3u || fmt == 4u) {
            return oddColumn ? vec4(b0, b1, b0, b1) / 255.0 : vec4(b2, b3, b2, b3) / 255.0;
        }
    } else if (siz == 2u) {
        if (fmt == 0u) {
            return rgba16ToFloat4((b0 << 8) | b1);
        }
        if (fmt == 3u) {
            return vec4(b0, b0, b0, b1) / 255.0;
        }
        if (fmt == 2u || fmt == 4u) {
            return vec4(b0, b1, b0, b1) / 255.0;
        }
        if (fmt == 1u) {
            // Two texels share the 32-bit word U Y0 V Y1. The components go out as they
            // are, (U, V, Y, Y): the texture filter converts them to RGB per draw.
            const uint u = oddColumn ? tileByte(k - 2u, oddRow, mask, 0u) : b0;
            const uint v = oddColumn ? b0 : b2;
            return vec4(u, v, b1, b1) / 255.0;
        }
    } else if (siz == 1u) {
        if (fmt == 3u) {
            const uint i = b0 >> 4;
            const uint a = b0 & 15u;
            return vec4(vec3((i << 4) | i), (a << 4) | a) / 255.0;
        }
        if (fmt == 0u || fmt == 2u || fmt == 4u) {
            return vec4(b0) / 255.0;
        }
    } else if (siz == 0u) {
        if (fmt == 0u || fmt == 4u) {
            return vec4((nibble << 4) | nibble) / 255.0;
        }
        if (fmt == 3u) {
            const uint j = nibble & 14u;
            const uint i = (j << 4) | (j << 1) | (j >> 2);
            return vec4(vec3(float(i) / 255.0), float(nibble & 1u));
        }
        if (fmt == 2u) {
            return vec4((gConstants.palette << 4) | nibble) / 255.0;
        }
    }
    // Unknown formats and sizes.
    return vec4(0.0, 0.0, 0.0, 1.0);
}

void main() {
    const uvec2 texel = gl_GlobalInvocationID.xy;
    if (any(greaterThanEqual(texel, gConstants.Resolution))) {
        return;
    }
    imageStore(RGBA32, ivec2(texel), decode(texel));
}
