#pragma once
// The console's graphics constants under their public GBI names: command opcodes of the
// two microcode layouts, geometry-mode bits, the fields and values of the RDP's other-mode
// words (render mode and blender included), move-word and move-memory indices, and image
// and tile formats. One copy serves the interpreter that decodes display lists, the game
// modules that write them and the tests that encode them, so the two sides cannot drift.
// Fields are named bit ranges; the helpers below build whole command words from them.
// The namespace is named after the console's graphics co-processor (RSP and RDP).
#include <cstdint>

namespace rcp {

/// `length` bits starting at bit `shift` of a 32-bit register or command word.
struct BitRange {
    uint32_t shift;
    uint32_t length;

    constexpr uint32_t lowMask() const { return length >= 32 ? ~0u : (1u << length) - 1u; }
    constexpr uint32_t mask() const { return lowMask() << shift; }
    /// `value` placed in the range; bits of `value` beyond its length are dropped.
    constexpr uint32_t place(uint32_t value) const { return (value & lowMask()) << shift; }
    /// The range's value in `word`.
    constexpr uint32_t of(uint32_t word) const { return (word >> shift) & lowMask(); }
};

/// Every command's opcode is the top byte of its first word.
constexpr BitRange Opcode{24, 8};
constexpr uint32_t commandWord0(uint8_t opcode) {
    return Opcode.place(opcode);
}

// RDP commands at their display-list opcodes, the same in every microcode layout. The
// RDP itself knows them by the low six bits; a display list sets the top two.
constexpr uint8_t G_TRI_FILL = 0xC8;
constexpr uint8_t G_TRI_SHADE_TXTR_ZBUFF = 0xCF; // the last of the eight triangle commands
constexpr uint8_t G_TEXRECT = 0xE4;
constexpr uint8_t G_TEXRECTFLIP = 0xE5;
constexpr uint8_t G_RDPLOADSYNC = 0xE6;
constexpr uint8_t G_RDPPIPESYNC = 0xE7;
constexpr uint8_t G_RDPTILESYNC = 0xE8;
constexpr uint8_t G_RDPFULLSYNC = 0xE9;
constexpr uint8_t G_SETKEYGB = 0xEA;
constexpr uint8_t G_SETKEYR = 0xEB;
constexpr uint8_t G_SETCONVERT = 0xEC;
constexpr uint8_t G_SETSCISSOR = 0xED;
constexpr uint8_t G_SETPRIMDEPTH = 0xEE;
constexpr uint8_t G_RDPSETOTHERMODE = 0xEF;
constexpr uint8_t G_LOADTLUT = 0xF0;
constexpr uint8_t G_SETTILESIZE = 0xF2;
constexpr uint8_t G_LOADBLOCK = 0xF3;
constexpr uint8_t G_LOADTILE = 0xF4;
constexpr uint8_t G_SETTILE = 0xF5;
constexpr uint8_t G_FILLRECT = 0xF6;
constexpr uint8_t G_SETFILLCOLOR = 0xF7;
constexpr uint8_t G_SETFOGCOLOR = 0xF8;
constexpr uint8_t G_SETBLENDCOLOR = 0xF9;
constexpr uint8_t G_SETPRIMCOLOR = 0xFA;
constexpr uint8_t G_SETENVCOLOR = 0xFB;
constexpr uint8_t G_SETCOMBINE = 0xFC;
constexpr uint8_t G_SETTIMG = 0xFD;
constexpr uint8_t G_SETZIMG = 0xFE;
constexpr uint8_t G_SETCIMG = 0xFF;

/// The RDP's own id of a command: the display-list opcode without its top two bits.
constexpr BitRange RDPCommandId{0, 6};
constexpr uint8_t RDPOpcodeBits = 0xC0;
constexpr uint8_t rdpCommandId(uint8_t opcode) {
    return static_cast<uint8_t>(RDPCommandId.of(opcode));
}

// What a triangle command carries beyond its edges, by bit of its id.
constexpr uint8_t G_RDP_TRI_SHADE_MASK = 0x04;
constexpr uint8_t G_RDP_TRI_TXTR_MASK = 0x02;
constexpr uint8_t G_RDP_TRI_ZBUFF_MASK = 0x01;

// Geometry-mode bits both layouts share.
constexpr uint32_t G_ZBUFFER = 0x00000001;
constexpr uint32_t G_SHADE = 0x00000004;
constexpr uint32_t G_FOG = 0x00010000;
constexpr uint32_t G_LIGHTING = 0x00020000;
constexpr uint32_t G_TEXTURE_GEN = 0x00040000;
constexpr uint32_t G_TEXTURE_GEN_LINEAR = 0x00080000;
constexpr uint32_t G_LOD = 0x00100000;
constexpr uint32_t G_CLIPPING = 0x00800000;

// The call of G_DL, in both layouts: a call returns to the caller at the callee's end, a
// branch does not.
constexpr uint8_t G_DL_PUSH = 0x00;
constexpr uint8_t G_DL_NOPUSH = 0x01;
constexpr BitRange DisplayListPush{16, 8};

// Move-word indices, the same in both layouts.
constexpr uint8_t G_MW_MATRIX = 0x00;
constexpr uint8_t G_MW_NUMLIGHT = 0x02;
constexpr uint8_t G_MW_CLIP = 0x04;
constexpr uint8_t G_MW_SEGMENT = 0x06;
constexpr uint8_t G_MW_FOG = 0x08;
constexpr uint8_t G_MW_LIGHTCOL = 0x0A;
constexpr uint8_t G_MW_PERSPNORM = 0x0E;
// Offsets of the clip ratios under G_MW_CLIP.
constexpr uint16_t G_MWO_CLIP_RNX = 0x04;
constexpr uint16_t G_MWO_CLIP_RNY = 0x0C;
constexpr uint16_t G_MWO_CLIP_RPX = 0x14;
constexpr uint16_t G_MWO_CLIP_RPY = 0x1C;

/// The older command layout: F3D, its game-specific variants, F3DEX and S2DEX.
namespace f3d {
constexpr uint8_t G_SPNOOP = 0x00;
constexpr uint8_t G_MTX = 0x01;
constexpr uint8_t G_MOVEMEM = 0x03;
constexpr uint8_t G_VTX = 0x04;
constexpr uint8_t G_DL = 0x06;
constexpr uint8_t G_LOAD_UCODE = 0xAF;
constexpr uint8_t G_BRANCH_Z = 0xB0;
constexpr uint8_t G_TRI2 = 0xB1;
constexpr uint8_t G_MODIFYVTX = 0xB2;
constexpr uint8_t G_RDPHALF_2 = 0xB3;
constexpr uint8_t G_RDPHALF_1 = 0xB4;
constexpr uint8_t G_LINE3D = 0xB5; // also the quadrangle of F3DEX
constexpr uint8_t G_CLEARGEOMETRYMODE = 0xB6;
constexpr uint8_t G_SETGEOMETRYMODE = 0xB7;
constexpr uint8_t G_ENDDL = 0xB8;
constexpr uint8_t G_SETOTHERMODE_L = 0xB9;
constexpr uint8_t G_SETOTHERMODE_H = 0xBA;
constexpr uint8_t G_TEXTURE = 0xBB;
constexpr uint8_t G_MOVEWORD = 0xBC;
constexpr uint8_t G_POPMTX = 0xBD;
constexpr uint8_t G_CULLDL = 0xBE;
constexpr uint8_t G_TRI1 = 0xBF;
constexpr uint8_t G_NOOP = 0xC0;

constexpr uint32_t G_TEXTURE_ENABLE = 0x00000002;
constexpr uint32_t G_SHADING_SMOOTH = 0x00000200;
constexpr uint32_t G_CULL_FRONT = 0x00001000;
constexpr uint32_t G_CULL_BACK = 0x00002000;
constexpr uint32_t G_CULL_BOTH = 0x00003000;

constexpr uint8_t G_MTX_MODELVIEW = 0x00;
constexpr uint8_t G_MTX_PROJECTION = 0x01;
constexpr uint8_t G_MTX_MUL = 0x00;
constexpr uint8_t G_MTX_LOAD = 0x02;
constexpr uint8_t G_MTX_NOPUSH = 0x00;
constexpr uint8_t G_MTX_PUSH = 0x04;

constexpr uint8_t G_MW_POINTS = 0x0C;

constexpr uint8_t G_MV_VIEWPORT = 0x80;
constexpr uint8_t G_MV_LOOKATY = 0x82;
constexpr uint8_t G_MV_LOOKATX = 0x84;
constexpr uint8_t G_MV_L0 = 0x86; // lights 0 to 7, two apart
constexpr uint8_t G_MV_MATRIX_1 = 0x9E; // the first quarter of a forced matrix

/// Move word: the offset and the index in w0, the value in w1.
constexpr BitRange MoveWordOffset{8, 16};
constexpr BitRange MoveWordIndex{0, 8};
/// Move memory: the index in w0, the address in w1.
constexpr BitRange MoveMemoryIndex{16, 8};
} // namespace f3d

/// The 2D microcodes' own commands, older layout (on top of F3D's flow commands).
namespace s2dex {
constexpr uint8_t G_BG_1CYC = 0x01;
constexpr uint8_t G_BG_COPY = 0x02;
constexpr uint8_t G_OBJ_RENDERMODE = 0xB1;
constexpr uint8_t G_OBJ_LOADTXTR = 0xC1;
constexpr uint8_t G_OBJ_LDTX_RECT_R = 0xC4; // the last of the four texture-loading commands
constexpr uint8_t G_RDPHALF_0 = 0xE4;
} // namespace s2dex

/// The 2D microcodes' own commands, newer layout (on top of F3DEX2's flow commands).
namespace s2dex2 {
constexpr uint8_t G_OBJ_LOADTXTR = 0x05;
constexpr uint8_t G_OBJ_LDTX_RECT_R = 0x08; // the last of the four texture-loading commands
constexpr uint8_t G_BG_1CYC = 0x09;
constexpr uint8_t G_BG_COPY = 0x0A;
constexpr uint8_t G_OBJ_RENDERMODE = 0x0B;
constexpr uint8_t G_RDPHALF_0 = 0xE4;
} // namespace s2dex2

/// Object render mode: the bilinear filter (both 2D layouts).
constexpr uint32_t G_OBJRM_BILERP = 0x08;

/// The newer command layout: F3DEX2, its variants and S2DEX2. The game writes this one.
namespace f3dex2 {
constexpr uint8_t G_NOOP = 0x00;
constexpr uint8_t G_VTX = 0x01;
constexpr uint8_t G_MODIFYVTX = 0x02;
constexpr uint8_t G_CULLDL = 0x03;
constexpr uint8_t G_BRANCH_Z = 0x04;
constexpr uint8_t G_TRI1 = 0x05;
constexpr uint8_t G_TRI2 = 0x06;
constexpr uint8_t G_QUAD = 0x07;
constexpr uint8_t G_LINE3D = 0x08;
constexpr uint8_t G_SPECIAL_1 = 0xD5;
constexpr uint8_t G_DMA_IO = 0xD6;
constexpr uint8_t G_TEXTURE = 0xD7;
constexpr uint8_t G_POPMTX = 0xD8;
constexpr uint8_t G_GEOMETRYMODE = 0xD9;
constexpr uint8_t G_MTX = 0xDA;
constexpr uint8_t G_MOVEWORD = 0xDB;
constexpr uint8_t G_MOVEMEM = 0xDC;
constexpr uint8_t G_LOAD_UCODE = 0xDD;
constexpr uint8_t G_DL = 0xDE;
constexpr uint8_t G_ENDDL = 0xDF;
constexpr uint8_t G_SPNOOP = 0xE0;
constexpr uint8_t G_RDPHALF_1 = 0xE1;
constexpr uint8_t G_SETOTHERMODE_L = 0xE2;
constexpr uint8_t G_SETOTHERMODE_H = 0xE3;
constexpr uint8_t G_RDPHALF_2 = 0xF1;

constexpr uint32_t G_TEXTURE_ENABLE = 0x00000000; // textures are always on in this layout
constexpr uint32_t G_CULL_FRONT = 0x00000200;
constexpr uint32_t G_CULL_BACK = 0x00000400;
constexpr uint32_t G_CULL_BOTH = 0x00000600;
constexpr uint32_t G_SHADING_SMOOTH = 0x00200000;
constexpr uint32_t G_LIGHTING_POSITIONAL = 0x00400000;

// Matrix parameters as the command carries them (the push bit is inverted on the way in).
constexpr uint8_t G_MTX_NOPUSH = 0x00;
constexpr uint8_t G_MTX_PUSH = 0x01;
constexpr uint8_t G_MTX_MUL = 0x00;
constexpr uint8_t G_MTX_LOAD = 0x02;
constexpr uint8_t G_MTX_MODELVIEW = 0x00;
constexpr uint8_t G_MTX_PROJECTION = 0x04;

constexpr uint8_t G_MW_FORCEMTX = 0x0C;

constexpr uint8_t G_MV_MMTX = 2;
constexpr uint8_t G_MV_PMTX = 6;
constexpr uint8_t G_MV_VIEWPORT = 8;
constexpr uint8_t G_MV_LIGHT = 10;
constexpr uint8_t G_MV_POINT = 12;
constexpr uint8_t G_MV_MATRIX = 14;
// Offsets of the look-at records and the lights under G_MV_LIGHT, in bytes.
constexpr uint16_t G_MVO_LOOKATX = 0;
constexpr uint16_t G_MVO_LOOKATY = 24;
constexpr uint16_t G_MVO_L0 = 48; // light n at 48 + 24 n

/// Vertex loads: the count, and the slot after the last one loaded.
constexpr BitRange VertexCount{12, 8};
constexpr BitRange VertexEnd{1, 7};
/// Triangles: the three vertex slots (doubled in the command's bytes); G_TRI2 and G_QUAD
/// repeat them in w1.
constexpr BitRange TriangleVertexA{17, 7};
constexpr BitRange TriangleVertexB{9, 7};
constexpr BitRange TriangleVertexC{1, 7};

/// Geometry mode: w0 keeps the bits not in `clear`, w1 sets `set`.
constexpr BitRange GeometryModeKeep{0, 24};
constexpr uint32_t geometryModeWord0(uint32_t clear) {
    return commandWord0(G_GEOMETRYMODE) | GeometryModeKeep.place(~clear);
}

/// Other mode, either word: the field's length minus 1, and the distance of its top
/// from bit 32.
constexpr BitRange OtherModeLengthMinus1{0, 8};
constexpr BitRange OtherModeTopDistance{8, 8};
constexpr uint32_t otherModeWord0(uint8_t opcode, uint32_t shift, uint32_t length) {
    return commandWord0(opcode) | OtherModeTopDistance.place(32 - shift - length) |
           OtherModeLengthMinus1.place(length - 1);
}

/// Move word: index and offset in w0, the value in w1.
constexpr BitRange MoveWordIndex{16, 8};
constexpr BitRange MoveWordOffset{0, 16};
constexpr uint32_t moveWordWord0(uint8_t index, uint16_t offset) {
    return commandWord0(G_MOVEWORD) | MoveWordIndex.place(index) | MoveWordOffset.place(offset);
}

/// Move memory: the length in 8-byte units minus one, the offset in 8-byte units and
/// the index in w0, the address in w1.
constexpr BitRange MoveMemoryLength{19, 5};
constexpr BitRange MoveMemoryOffset{8, 8};
constexpr BitRange MoveMemoryIndex{0, 8};
constexpr uint32_t moveMemoryWord0(uint8_t index, uint32_t offset, uint32_t length) {
    return commandWord0(G_MOVEMEM) | MoveMemoryLength.place((length - 1) / 8) | MoveMemoryOffset.place(offset / 8) |
           MoveMemoryIndex.place(index);
}
} // namespace f3dex2

// Other mode, high word: field shifts.
constexpr uint32_t G_MDSFT_BLENDMASK = 0;
constexpr uint32_t G_MDSFT_ALPHADITHER = 4;
constexpr uint32_t G_MDSFT_RGBDITHER = 6;
constexpr uint32_t G_MDSFT_COMBKEY = 8;
constexpr uint32_t G_MDSFT_TEXTCONV = 9;
constexpr uint32_t G_MDSFT_TEXTFILT = 12;
constexpr uint32_t G_MDSFT_TEXTLUT = 14;
constexpr uint32_t G_MDSFT_TEXTLOD = 16;
constexpr uint32_t G_MDSFT_TEXTDETAIL = 17;
constexpr uint32_t G_MDSFT_TEXTPERSP = 19;
constexpr uint32_t G_MDSFT_CYCLETYPE = 20;
constexpr uint32_t G_MDSFT_PIPELINE = 23;

/// The fields of the other-mode high word.
struct OtherModeH {
    static constexpr BitRange BlendMask{G_MDSFT_BLENDMASK, 4};
    static constexpr BitRange AlphaDither{G_MDSFT_ALPHADITHER, 2};
    static constexpr BitRange RGBDither{G_MDSFT_RGBDITHER, 2};
    static constexpr BitRange CombineKey{G_MDSFT_COMBKEY, 1};
    static constexpr BitRange TextureConvert{G_MDSFT_TEXTCONV, 3};
    static constexpr BitRange TextureFilter{G_MDSFT_TEXTFILT, 2};
    static constexpr BitRange TextureLUT{G_MDSFT_TEXTLUT, 2};
    static constexpr BitRange TextureLOD{G_MDSFT_TEXTLOD, 1};
    static constexpr BitRange TextureDetail{G_MDSFT_TEXTDETAIL, 2};
    static constexpr BitRange TexturePerspective{G_MDSFT_TEXTPERSP, 1};
    static constexpr BitRange CycleType{G_MDSFT_CYCLETYPE, 2};
    static constexpr BitRange Pipeline{G_MDSFT_PIPELINE, 1};
};

// Other mode, high word: values, already in place.
constexpr uint32_t G_AD_PATTERN = 0u << G_MDSFT_ALPHADITHER;
constexpr uint32_t G_AD_NOTPATTERN = 1u << G_MDSFT_ALPHADITHER;
constexpr uint32_t G_AD_NOISE = 2u << G_MDSFT_ALPHADITHER;
constexpr uint32_t G_AD_DISABLE = 3u << G_MDSFT_ALPHADITHER;
constexpr uint32_t G_CD_MAGICSQ = 0u << G_MDSFT_RGBDITHER;
constexpr uint32_t G_CD_BAYER = 1u << G_MDSFT_RGBDITHER;
constexpr uint32_t G_CD_NOISE = 2u << G_MDSFT_RGBDITHER;
constexpr uint32_t G_CD_DISABLE = 3u << G_MDSFT_RGBDITHER;
constexpr uint32_t G_CK_NONE = 0u << G_MDSFT_COMBKEY;
constexpr uint32_t G_CK_KEY = 1u << G_MDSFT_COMBKEY;
constexpr uint32_t G_TC_CONV = 0u << G_MDSFT_TEXTCONV;
constexpr uint32_t G_TC_FILTCONV = 5u << G_MDSFT_TEXTCONV;
constexpr uint32_t G_TC_FILT = 6u << G_MDSFT_TEXTCONV;
constexpr uint32_t G_TF_POINT = 0u << G_MDSFT_TEXTFILT;
constexpr uint32_t G_TF_BILERP = 2u << G_MDSFT_TEXTFILT;
constexpr uint32_t G_TF_AVERAGE = 3u << G_MDSFT_TEXTFILT;
constexpr uint32_t G_TT_NONE = 0u << G_MDSFT_TEXTLUT;
constexpr uint32_t G_TT_RGBA16 = 2u << G_MDSFT_TEXTLUT;
constexpr uint32_t G_TT_IA16 = 3u << G_MDSFT_TEXTLUT;
constexpr uint32_t G_TL_TILE = 0u << G_MDSFT_TEXTLOD;
constexpr uint32_t G_TL_LOD = 1u << G_MDSFT_TEXTLOD;
constexpr uint32_t G_TD_CLAMP = 0u << G_MDSFT_TEXTDETAIL;
constexpr uint32_t G_TD_SHARPEN = 1u << G_MDSFT_TEXTDETAIL;
constexpr uint32_t G_TD_DETAIL = 2u << G_MDSFT_TEXTDETAIL;
constexpr uint32_t G_TP_NONE = 0u << G_MDSFT_TEXTPERSP;
constexpr uint32_t G_TP_PERSP = 1u << G_MDSFT_TEXTPERSP;
constexpr uint32_t G_CYC_1CYCLE = 0u << G_MDSFT_CYCLETYPE;
constexpr uint32_t G_CYC_2CYCLE = 1u << G_MDSFT_CYCLETYPE;
constexpr uint32_t G_CYC_COPY = 2u << G_MDSFT_CYCLETYPE;
constexpr uint32_t G_CYC_FILL = 3u << G_MDSFT_CYCLETYPE;
constexpr uint32_t G_PM_NPRIMITIVE = 0u << G_MDSFT_PIPELINE;
constexpr uint32_t G_PM_1PRIMITIVE = 1u << G_MDSFT_PIPELINE;
/// Copy and fill, the two cycle types that bypass the combiner and blender, share this bit.
constexpr uint32_t CycleTypeCopyOrFillBit = G_CYC_COPY;

// Other mode, low word: field shifts.
constexpr uint32_t G_MDSFT_ALPHACOMPARE = 0;
constexpr uint32_t G_MDSFT_ZSRCSEL = 2;
constexpr uint32_t G_MDSFT_RENDERMODE = 3;
constexpr uint32_t G_MDSFT_BLENDER = 16;

/// The fields of the other-mode low word. The render mode holds the flags below in its
/// low bits and the blender's two cycles from bit 16.
struct OtherModeL {
    static constexpr BitRange AlphaCompare{G_MDSFT_ALPHACOMPARE, 2};
    static constexpr BitRange DepthSource{G_MDSFT_ZSRCSEL, 1};
    static constexpr BitRange RenderMode{G_MDSFT_RENDERMODE, 29};
    static constexpr BitRange CoverageDestination{8, 2};
    static constexpr BitRange DepthMode{10, 2};
    static constexpr BitRange Blender{G_MDSFT_BLENDER, 16};
};

// Other mode, low word: values, already in place.
constexpr uint32_t G_AC_NONE = 0u << G_MDSFT_ALPHACOMPARE;
constexpr uint32_t G_AC_THRESHOLD = 1u << G_MDSFT_ALPHACOMPARE;
constexpr uint32_t G_AC_DITHER = 3u << G_MDSFT_ALPHACOMPARE;
constexpr uint32_t G_ZS_PIXEL = 0u << G_MDSFT_ZSRCSEL;
constexpr uint32_t G_ZS_PRIM = 1u << G_MDSFT_ZSRCSEL;

// Render-mode flags.
constexpr uint32_t AA_EN = 0x0008;
constexpr uint32_t Z_CMP = 0x0010;
constexpr uint32_t Z_UPD = 0x0020;
constexpr uint32_t IM_RD = 0x0040;
constexpr uint32_t CLR_ON_CVG = 0x0080;
constexpr uint32_t CVG_DST_CLAMP = 0u << OtherModeL::CoverageDestination.shift;
constexpr uint32_t CVG_DST_WRAP = 1u << OtherModeL::CoverageDestination.shift;
constexpr uint32_t CVG_DST_FULL = 2u << OtherModeL::CoverageDestination.shift;
constexpr uint32_t CVG_DST_SAVE = 3u << OtherModeL::CoverageDestination.shift;
constexpr uint32_t ZMODE_OPA = 0u << OtherModeL::DepthMode.shift;
constexpr uint32_t ZMODE_INTER = 1u << OtherModeL::DepthMode.shift;
constexpr uint32_t ZMODE_XLU = 2u << OtherModeL::DepthMode.shift;
constexpr uint32_t ZMODE_DEC = 3u << OtherModeL::DepthMode.shift;
constexpr uint32_t CVG_X_ALPHA = 0x1000;
constexpr uint32_t ALPHA_CVG_SEL = 0x2000;
constexpr uint32_t FORCE_BL = 0x4000;
constexpr uint32_t TEX_EDGE = 0x0000;

// Blender selectors. P and M pick a colour, A a weight, B the other weight.
constexpr uint32_t G_BL_CLR_IN = 0;
constexpr uint32_t G_BL_CLR_MEM = 1;
constexpr uint32_t G_BL_CLR_BL = 2;
constexpr uint32_t G_BL_CLR_FOG = 3;
constexpr uint32_t G_BL_A_IN = 0;
constexpr uint32_t G_BL_A_FOG = 1;
constexpr uint32_t G_BL_A_SHADE = 2;
constexpr uint32_t G_BL_1MA = 0;
constexpr uint32_t G_BL_A_MEM = 1;
constexpr uint32_t G_BL_1 = 2;
constexpr uint32_t G_BL_0 = 3;

/// The blender's four selectors in one cycle (`cycle` 1 or 2) of the low other-mode word.
struct BlenderCycle {
    BitRange p;
    BitRange a;
    BitRange m;
    BitRange b;
};
constexpr BlenderCycle blenderCycle(uint32_t cycle) {
    const uint32_t base = cycle == 1 ? 18 : 16;
    return {{base + 12, 2}, {base + 8, 2}, {base + 4, 2}, {base, 2}};
}

constexpr uint32_t GBL_c(uint32_t cycle, uint32_t p, uint32_t a, uint32_t m, uint32_t b) {
    const BlenderCycle selectors = blenderCycle(cycle);
    return selectors.p.place(p) | selectors.a.place(a) | selectors.m.place(m) | selectors.b.place(b);
}
constexpr uint32_t GBL_c1(uint32_t p, uint32_t a, uint32_t m, uint32_t b) {
    return GBL_c(1, p, a, m, b);
}
constexpr uint32_t GBL_c2(uint32_t p, uint32_t a, uint32_t m, uint32_t b) {
    return GBL_c(2, p, a, m, b);
}

// Render modes the game and the tests use, by blender cycle (1 or 2), as the console's
// library composes them.
constexpr uint32_t RM_OPA_SURF(uint32_t cycle) {
    return CVG_DST_CLAMP | FORCE_BL | ZMODE_OPA | GBL_c(cycle, G_BL_CLR_IN, G_BL_0, G_BL_CLR_IN, G_BL_1);
}
constexpr uint32_t RM_ZB_OPA_SURF(uint32_t cycle) {
    return Z_CMP | Z_UPD | CVG_DST_FULL | ALPHA_CVG_SEL | ZMODE_OPA |
           GBL_c(cycle, G_BL_CLR_IN, G_BL_A_IN, G_BL_CLR_MEM, G_BL_A_MEM);
}
constexpr uint32_t RM_AA_ZB_OPA_SURF(uint32_t cycle) {
    return AA_EN | Z_CMP | Z_UPD | IM_RD | CVG_DST_CLAMP | ZMODE_OPA | ALPHA_CVG_SEL |
           GBL_c(cycle, G_BL_CLR_IN, G_BL_A_IN, G_BL_CLR_MEM, G_BL_A_MEM);
}
constexpr uint32_t RM_XLU_SURF(uint32_t cycle) {
    return IM_RD | CVG_DST_FULL | FORCE_BL | ZMODE_OPA | GBL_c(cycle, G_BL_CLR_IN, G_BL_A_IN, G_BL_CLR_MEM, G_BL_1MA);
}
constexpr uint32_t RM_ZB_XLU_SURF(uint32_t cycle) {
    return Z_CMP | IM_RD | CVG_DST_FULL | FORCE_BL | ZMODE_XLU |
           GBL_c(cycle, G_BL_CLR_IN, G_BL_A_IN, G_BL_CLR_MEM, G_BL_1MA);
}
constexpr uint32_t RM_AA_XLU_SURF(uint32_t cycle) {
    return AA_EN | IM_RD | CVG_DST_WRAP | CLR_ON_CVG | FORCE_BL | ZMODE_OPA |
           GBL_c(cycle, G_BL_CLR_IN, G_BL_A_IN, G_BL_CLR_MEM, G_BL_1MA);
}
constexpr uint32_t RM_AA_ZB_XLU_SURF(uint32_t cycle) {
    return AA_EN | Z_CMP | IM_RD | CVG_DST_WRAP | CLR_ON_CVG | FORCE_BL | ZMODE_XLU |
           GBL_c(cycle, G_BL_CLR_IN, G_BL_A_IN, G_BL_CLR_MEM, G_BL_1MA);
}
constexpr uint32_t RM_AA_ZB_XLU_INTER(uint32_t cycle) {
    return AA_EN | Z_CMP | IM_RD | CVG_DST_WRAP | CLR_ON_CVG | FORCE_BL | ZMODE_INTER |
           GBL_c(cycle, G_BL_CLR_IN, G_BL_A_IN, G_BL_CLR_MEM, G_BL_1MA);
}
constexpr uint32_t RM_CLD_SURF(uint32_t cycle) {
    return IM_RD | CVG_DST_SAVE | FORCE_BL | ZMODE_OPA | GBL_c(cycle, G_BL_CLR_IN, G_BL_A_IN, G_BL_CLR_MEM, G_BL_1MA);
}
constexpr uint32_t RM_ZB_CLD_SURF(uint32_t cycle) {
    return Z_CMP | IM_RD | CVG_DST_SAVE | FORCE_BL | ZMODE_XLU |
           GBL_c(cycle, G_BL_CLR_IN, G_BL_A_IN, G_BL_CLR_MEM, G_BL_1MA);
}
constexpr uint32_t RM_ZB_OPA_DECAL(uint32_t cycle) {
    return Z_CMP | CVG_DST_FULL | ALPHA_CVG_SEL | ZMODE_DEC |
           GBL_c(cycle, G_BL_CLR_IN, G_BL_A_IN, G_BL_CLR_MEM, G_BL_A_MEM);
}
constexpr uint32_t RM_AA_ZB_OPA_DECAL(uint32_t cycle) {
    return AA_EN | Z_CMP | IM_RD | CVG_DST_WRAP | ALPHA_CVG_SEL | ZMODE_DEC |
           GBL_c(cycle, G_BL_CLR_IN, G_BL_A_IN, G_BL_CLR_MEM, G_BL_A_MEM);
}
constexpr uint32_t RM_ZB_XLU_DECAL(uint32_t cycle) {
    return Z_CMP | IM_RD | CVG_DST_FULL | FORCE_BL | ZMODE_DEC |
           GBL_c(cycle, G_BL_CLR_IN, G_BL_A_IN, G_BL_CLR_MEM, G_BL_1MA);
}
constexpr uint32_t RM_AA_ZB_XLU_DECAL(uint32_t cycle) {
    return AA_EN | Z_CMP | IM_RD | CVG_DST_WRAP | CLR_ON_CVG | FORCE_BL | ZMODE_DEC |
           GBL_c(cycle, G_BL_CLR_IN, G_BL_A_IN, G_BL_CLR_MEM, G_BL_1MA);
}

/// The first cycle passes the colour through (colour in x 0 + colour in x 1).
constexpr uint32_t G_RM_PASS = GBL_c1(G_BL_CLR_IN, G_BL_0, G_BL_CLR_IN, G_BL_1);
constexpr uint32_t G_RM_OPA_SURF = RM_OPA_SURF(1);
constexpr uint32_t G_RM_OPA_SURF2 = RM_OPA_SURF(2);
constexpr uint32_t G_RM_ZB_OPA_SURF = RM_ZB_OPA_SURF(1);
constexpr uint32_t G_RM_ZB_OPA_SURF2 = RM_ZB_OPA_SURF(2);
constexpr uint32_t G_RM_AA_ZB_OPA_SURF = RM_AA_ZB_OPA_SURF(1);
constexpr uint32_t G_RM_AA_ZB_OPA_SURF2 = RM_AA_ZB_OPA_SURF(2);
constexpr uint32_t G_RM_XLU_SURF = RM_XLU_SURF(1);
constexpr uint32_t G_RM_XLU_SURF2 = RM_XLU_SURF(2);
constexpr uint32_t G_RM_ZB_XLU_SURF = RM_ZB_XLU_SURF(1);
constexpr uint32_t G_RM_ZB_XLU_SURF2 = RM_ZB_XLU_SURF(2);
constexpr uint32_t G_RM_AA_XLU_SURF = RM_AA_XLU_SURF(1);
constexpr uint32_t G_RM_AA_XLU_SURF2 = RM_AA_XLU_SURF(2);
constexpr uint32_t G_RM_AA_ZB_XLU_SURF = RM_AA_ZB_XLU_SURF(1);
constexpr uint32_t G_RM_AA_ZB_XLU_SURF2 = RM_AA_ZB_XLU_SURF(2);
constexpr uint32_t G_RM_AA_ZB_XLU_INTER = RM_AA_ZB_XLU_INTER(1);
constexpr uint32_t G_RM_AA_ZB_XLU_INTER2 = RM_AA_ZB_XLU_INTER(2);
constexpr uint32_t G_RM_CLD_SURF = RM_CLD_SURF(1);
constexpr uint32_t G_RM_CLD_SURF2 = RM_CLD_SURF(2);
constexpr uint32_t G_RM_ZB_CLD_SURF = RM_ZB_CLD_SURF(1);
constexpr uint32_t G_RM_ZB_CLD_SURF2 = RM_ZB_CLD_SURF(2);
constexpr uint32_t G_RM_ZB_OPA_DECAL = RM_ZB_OPA_DECAL(1);
constexpr uint32_t G_RM_ZB_OPA_DECAL2 = RM_ZB_OPA_DECAL(2);
constexpr uint32_t G_RM_AA_ZB_OPA_DECAL = RM_AA_ZB_OPA_DECAL(1);
constexpr uint32_t G_RM_AA_ZB_OPA_DECAL2 = RM_AA_ZB_OPA_DECAL(2);
constexpr uint32_t G_RM_ZB_XLU_DECAL = RM_ZB_XLU_DECAL(1);
constexpr uint32_t G_RM_ZB_XLU_DECAL2 = RM_ZB_XLU_DECAL(2);
constexpr uint32_t G_RM_AA_ZB_XLU_DECAL = RM_AA_ZB_XLU_DECAL(1);
constexpr uint32_t G_RM_AA_ZB_XLU_DECAL2 = RM_AA_ZB_XLU_DECAL(2);

// Image formats and texel sizes (set image, set tile).
constexpr uint8_t G_IM_FMT_RGBA = 0;
constexpr uint8_t G_IM_FMT_YUV = 1;
constexpr uint8_t G_IM_FMT_CI = 2;
constexpr uint8_t G_IM_FMT_IA = 3;
constexpr uint8_t G_IM_FMT_I = 4;
constexpr uint8_t G_IM_SIZ_4b = 0;
constexpr uint8_t G_IM_SIZ_8b = 1;
constexpr uint8_t G_IM_SIZ_16b = 2;
constexpr uint8_t G_IM_SIZ_32b = 3;

/// The image commands (colour, depth, texture image): format, size, width - 1; address in w1.
constexpr BitRange ImageFormat{21, 3};
constexpr BitRange ImageSize{19, 2};
constexpr BitRange ImageWidthMinus1{0, 12};
constexpr uint32_t imageWord0(uint8_t opcode, uint8_t format, uint8_t size, uint32_t width) {
    return commandWord0(opcode) | ImageFormat.place(format) | ImageSize.place(size) | ImageWidthMinus1.place(width - 1);
}

/// A depth buffer entry: 14-bit depth over a 2-bit slope.
constexpr uint16_t G_MAXFBZ = 0x3FFF;
constexpr uint16_t GPACK_ZDZ(uint16_t z, uint16_t dz) {
    return static_cast<uint16_t>((z << 2) | dz);
}

// Tiles.
constexpr uint8_t G_TX_RENDERTILE = 0;
constexpr uint8_t G_TX_LOADTILE = 7;
constexpr uint8_t G_TX_NOMIRROR = 0;
constexpr uint8_t G_TX_WRAP = 0;
constexpr uint8_t G_TX_MIRROR = 1;
constexpr uint8_t G_TX_CLAMP = 2;

/// Rectangles and tile commands: 10.2 coordinates, x at bit 12 and y at bit 0 of a word, the
/// tile at bit 24 of the second.
constexpr BitRange RectangleX{12, 12};
constexpr BitRange RectangleY{0, 12};
constexpr BitRange CommandTile{24, 3};

/// Set tile: format, size, line (in 64-bit words) and TMEM address in w0; the tile, palette
/// and each axis's clamp and mirror, mask and shift in w1.
struct SetTileFields {
    static constexpr BitRange Format = ImageFormat;
    static constexpr BitRange Size = ImageSize;
    static constexpr BitRange Line{9, 9};
    static constexpr BitRange TMEM{0, 9};
    static constexpr BitRange Tile = CommandTile;
    static constexpr BitRange Palette{20, 4};
    static constexpr BitRange ClampMirrorT{18, 2};
    static constexpr BitRange MaskT{14, 4};
    static constexpr BitRange ShiftT{10, 4};
    static constexpr BitRange ClampMirrorS{8, 2};
    static constexpr BitRange MaskS{4, 4};
    static constexpr BitRange ShiftS{0, 4};
};

// Colour combiner inputs, by field (A and B of the colour sub, C the multiplier, D the
// addend; the same letters for alpha). 0 is the largest value each field holds.
constexpr uint32_t G_CCMUX_COMBINED = 0;
constexpr uint32_t G_CCMUX_TEXEL0 = 1;
constexpr uint32_t G_CCMUX_TEXEL1 = 2;
constexpr uint32_t G_CCMUX_PRIMITIVE = 3;
constexpr uint32_t G_CCMUX_SHADE = 4;
constexpr uint32_t G_CCMUX_ENVIRONMENT = 5;
constexpr uint32_t G_CCMUX_1 = 6;
constexpr uint32_t G_CCMUX_0 = 31;
constexpr uint32_t G_ACMUX_COMBINED = 0;
constexpr uint32_t G_ACMUX_TEXEL0 = 1;
constexpr uint32_t G_ACMUX_TEXEL1 = 2;
constexpr uint32_t G_ACMUX_PRIMITIVE = 3;
constexpr uint32_t G_ACMUX_SHADE = 4;
constexpr uint32_t G_ACMUX_ENVIRONMENT = 5;
constexpr uint32_t G_ACMUX_1 = 6;
constexpr uint32_t G_ACMUX_0 = 7;

/// One combiner cycle: colour (a - b) * c + d and alpha (aa - ab) * ac + ad.
struct CombineCycle {
    uint32_t a, b, c, d;
    uint32_t aa, ab, ac, ad;
};

/// The fields of one combiner cycle (0 or 1): a and c sit in w0, b, d, ab and ad in w1;
/// aa and ac in w0 for the first cycle and in w1 for the second.
struct CombineFields {
    BitRange a, c, aa, ac;
    BitRange b, d, ab, ad;
};
constexpr CombineFields combineFields(uint32_t cycle) {
    return cycle == 0 ? CombineFields{{20, 4}, {15, 5}, {12, 3}, {9, 3}, {28, 4}, {15, 3}, {12, 3}, {9, 3}}
                      : CombineFields{{5, 4}, {0, 5}, {21, 3}, {18, 3}, {24, 4}, {6, 3}, {3, 3}, {0, 3}};
}

/// Both combiner words.
struct CombineWords {
    uint32_t w0;
    uint32_t w1;
};
constexpr CombineWords combineWords(const CombineCycle& first, const CombineCycle& second) {
    const CombineFields f0 = combineFields(0);
    const CombineFields f1 = combineFields(1);
    return {commandWord0(G_SETCOMBINE) | f0.a.place(first.a) | f0.c.place(first.c) | f0.aa.place(first.aa) |
                f0.ac.place(first.ac) | f1.a.place(second.a) | f1.c.place(second.c),
            f0.b.place(first.b) | f0.d.place(first.d) | f0.ab.place(first.ab) | f0.ad.place(first.ad) |
                f1.b.place(second.b) | f1.aa.place(second.aa) | f1.ac.place(second.ac) | f1.d.place(second.d) |
                f1.ab.place(second.ab) | f1.ad.place(second.ad)};
}

} // namespace rcp
