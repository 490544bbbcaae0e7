// The RSP state records the vertex stage reads, as the CPU writes them: packed 32-bit
// members without padding, so each buffer is read as an array of words.

struct RSPViewport {
    vec3 scale;
    vec3 translate;
};

struct RSPFog {
    float mul;
    float offset;
};

struct RSPLight {
    vec3 posDir;
    vec3 col;
    vec3 colc;
    // MENDED: read as the floats the interpreter writes; read as integers, kc = 8.0 turned every point light off.
    float kc;
    float kl;
    float kq;
};

struct RSPLookAt {
    vec3 x;
    vec3 y;
};

const uint RSPViewportWords = 6u;
const uint RSPFogWords = 2u;
const uint RSPLightWords = 12u;
const uint RSPLookAtWords = 6u;

#define RSP_RECORD_VEC3(words, base) vec3(words[(base)], words[(base) + 1u], words[(base) + 2u])
