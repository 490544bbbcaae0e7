// The shader-description flags word by a table of draw calls: projection kind,
// culling and shading, the bilinear rule, the blender's special case, the tiles'
// addressing bits, texel use, upscaling, LOD scaling, colour precision and samples.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "renderer/common/draw_call.h"
#include "renderer/interpreter/shader_flags.h"
#include "renderer/workloads/draw_tile.h"
#include "renderer/workloads/framebuffer_pair.h"

namespace shader_description_test {
namespace {

namespace F = Vexo::ShaderFlag;
using Vexo::DrawCall;
using Vexo::DrawTile;
using Vexo::ProjectionType;
using Vexo::RDPTile;
using Vexo::ShaderFlagOptions;
using Upscale2D = Vexo::UserConfiguration::Upscale2D;

// Both constants are bits of otherMode.high. The rows below assign that word whole, so each row
// has just the mode bits it names, with the texture filter in the same word from bit 12 (2 << 12
// is bilinear).
constexpr uint32_t TextureLOD = 1u << 16;
// Joined with TextureLOD in the rows that compare LOD tiles; the LOD scaling rows set TextureLOD
// alone.
constexpr uint32_t TwoCycle = 1u << 20;

// Builds a tile from the fields that the tile rows look at. siz defaults to 2, so tiles agree in
// size unless a row asks otherwise: tile(1, 2, 5) against tile(1, 2, 5, 1) differ in siz alone,
// and that is enough to expect DynamicTiles. The sampler does not count as a difference: 5, 7 and
// 8 still pass as agreeing tiles, and the first tile's 5 is expected in both places.
RDPTile tile(uint32_t cms, uint32_t cmt, uint32_t sampler, uint32_t siz = 2) {
    RDPTile t;
    t.cms = cms;
    t.cmt = cmt;
    t.nativeSampler = sampler;
    t.siz = siz;
    return t;
}

// One row of the table. Designated initializers must follow the order of declaration, so a new
// field's position decides where rows can name it. Fields a row leaves out keep the defaults here.
struct Case {
    const char* name;
    ProjectionType type = ProjectionType::Perspective;
    // The default does nothing instead of being empty, because flagsOf calls it without a test and
    // calling an empty std::function throws.
    std::function<void(DrawCall&)> call = [](DrawCall&) {};
    std::vector<RDPTile> tiles = {};
    // May be shorter than tiles: flagsOf fills the rest with default entries.
    std::vector<DrawTile> drawTiles = {};
    std::function<void(ShaderFlagOptions&)> options = [](ShaderFlagOptions&) {};
    int32_t specialCase = 0;
    // Every row needs a mask. With the default 0 the comparison is 0 == 0 and the row passes
    // whatever the flags are.
    uint32_t mask = 0;     // the bits the case is about
    // Must lie within mask, or the row can never pass. An expected 0 with a nonzero mask checks
    // that those bits are clear.
    uint32_t expected = 0; // their value
};

// Computes the whole flags word for one row: a baseline call and default options, each then edited
// by the row's function. The row's edits come after the baseline so that they can override it.
uint32_t flagsOf(const Case& c) {
    DrawCall call;
    // These masks pick the culling and smooth shading bits out of geometryMode. For 0x201000, the
    // AND with 0x3000 gives 0x1000 and the AND with 0x200000 is nonzero, so both flags are
    // expected.
    call.cullBothMask = 0x3000;
    call.shadingSmoothMask = 0x200000;
    // 1024 is a step of 1.0 with ten fraction bits, so a rectangle is unscaled unless its row
    // changes a step. 512 is half a texel per pixel, and 0xFC00 read as a signed 16-bit value is
    // -1024, or -1.0.
    call.rectDsdx = 1024;
    call.rectDtdy = 1024;
    c.call(call);
    // Several rows lean on the default options: the "scaled-only" rows set no upscale mode, and
    // the row expecting no Bilinear flag needs three-point filtering to be on already.
    ShaderFlagOptions options;
    c.options(options);
    Vexo::BlenderAnalysis blender;
    blender.specialCase = c.specialCase;
    std::vector<DrawTile> drawTiles = c.drawTiles;
    // Gives each tile a draw tile at the same index before both lists are passed on. A row with
    // two tiles and no draw tiles gets two default ones; surplus draw tiles would be cut off.
    drawTiles.resize(c.tiles.size());
    return Vexo::shaderFlags(call, c.type, drawTiles, c.tiles, blender, options);
}

TEST(ShaderFlags, ByDrawCall) {
    // From bit 9 up, tile 0 has cms at 9 and cmt at 11, tile 1 has them at 13 and 15, and the
    // samplers start at 19 and 23. For example, cms 3 and sampler 4 used for both tiles give 3 at
    // bits 9 and 13 and 4 at bits 19 and 23.
    const uint32_t tileBits = 0x7FFFE00; // 9 to 26, without the texel bits
    // Both texel bits are checked together, so a row that reads one texel also proves that the
    // other flag stays clear.
    const uint32_t texelBits = F::UsesTexel0 | F::UsesTexel1;
    // Includes Rectangle so that the perspective and triangle rows also check its absence.
    const uint32_t geometry = F::Rectangle | F::NoN | F::Culling | F::SmoothShade;
    DrawTile exceeding;
    // Must be set before the table is built, since the row copies this tile into its vector. There
    // it follows a default draw tile, so one exceeding tile of the two is enough to expect
    // RawTMEM.
    exceeding.exceedsTMEM = 1;
    const Case cases[] = {
        {.name = "perspective: noN, culling and smooth shading from the call",
         .call = [](DrawCall& c) { c.noN = 1, c.geometryMode = 0x201000; },
         .mask = geometry,
         .expected = F::NoN | F::Culling | F::SmoothShade},
        {.name = "perspective: flat and not culled", .mask = geometry, .expected = 0},
        {.name = "raw triangles: noN and smooth shading always, never culled",
         .type = ProjectionType::Triangle,
         .call = [](DrawCall& c) { c.geometryMode = 0x3000; },
         .mask = geometry,
         .expected = F::NoN | F::SmoothShade},
        {.name = "rectangle",
         .type = ProjectionType::Rectangle,
         .mask = geometry,
         .expected = F::Rectangle | F::NoN | F::SmoothShade},
        {.name = "bilinear forced",
         .call = [](DrawCall& c) { c.extendedFlags = 2 << 1; },
         .mask = F::Bilinear,
         .expected = F::Bilinear},
        {.name = "bilinear when the forced value is 1 and the filter is bilinear",
         .call = [](DrawCall& c) { c.extendedFlags = 1 << 1, c.otherMode.high = 2 << 12; },
         .mask = F::Bilinear,
         .expected = F::Bilinear},
        {.name = "three-point filtering when forced is 1 and the filter is point",
         .call = [](DrawCall& c) { c.extendedFlags = 1 << 1; },
         .mask = F::Bilinear,
         .expected = 0},
        {.name = "bilinear whenever three-point filtering is off",
         .options = [](ShaderFlagOptions& o) { o.threePointFiltering = false; },
         .mask = F::Bilinear,
         .expected = F::Bilinear},
        {.name = "blender special case 2", .specialCase = 2, .mask = 3u << 5, .expected = 2u << 5},
        {.name = "LOD tiles that differ drop the per-tile bits",
         .call = [](DrawCall& c) { c.otherMode.high = TextureLOD | TwoCycle; },
         .tiles = {tile(1, 2, 5), tile(1, 2, 5, 1)},
         .mask = F::DynamicTiles | tileBits,
         .expected = F::DynamicTiles},
        {.name = "two tiles without LOD: each its own bits",
         .tiles = {tile(1, 2, 5), tile(2, 3, 9)},
         .mask = F::DynamicTiles | tileBits,
         .expected = (1u << 9) | (2u << 11) | (2u << 13) | (3u << 15) | (5u << 19) | (9u << 23)},
        {.name = "LOD tiles that agree: the first tile twice",
         .call = [](DrawCall& c) { c.otherMode.high = TextureLOD | TwoCycle; },
         .tiles = {tile(1, 2, 5), tile(1, 2, 7), tile(1, 2, 8)},
         .mask = F::DynamicTiles | tileBits,
         .expected = (1u << 9) | (2u << 11) | (1u << 13) | (2u << 15) | (5u << 19) | (5u << 23)},
        {.name = "one tile: the first tile twice",
         .tiles = {tile(3, 0, 4)},
         .mask = tileBits,
         .expected = (3u << 9) | (3u << 13) | (4u << 19) | (4u << 23)},
        {.name = "a tile that exceeds TMEM",
         .tiles = {tile(0, 0, 0), tile(0, 0, 0)},
         .drawTiles = {DrawTile(), exceeding},
         .mask = F::RawTMEM,
         .expected = F::RawTMEM},
        {.name = "one cycle reading texel 0 only",
         .call = [](DrawCall& c) { c.combine.H = 1u << 6; },
         .mask = texelBits,
         .expected = F::UsesTexel0},
        {.name = "one cycle reading texel 1 counts exactly",
         .call = [](DrawCall& c) { c.combine.H = 2u << 6; },
         .mask = texelBits,
         .expected = F::UsesTexel1},
        {.name = "non-rectangles always upscale",
         .options = [](ShaderFlagOptions& o) { o.upscale2D = Upscale2D::Original; },
         .mask = F::Upscale,
         .expected = F::Upscale},
        {.name = "scaled-only: unit steps (1.0 and -1.0) are not upscaled",
         .type = ProjectionType::Rectangle,
         .call = [](DrawCall& c) { c.rectDtdy = 0xFC00; },
         .mask = F::Upscale,
         .expected = 0},
        {.name = "scaled-only: a scaled rectangle is upscaled",
         .type = ProjectionType::Rectangle,
         .call = [](DrawCall& c) { c.rectDsdx = 512; },
         .mask = F::Upscale,
         .expected = F::Upscale},
        {.name = "original: a scaled rectangle is not upscaled",
         .type = ProjectionType::Rectangle,
         .call = [](DrawCall& c) { c.rectDsdx = 512; },
         .options = [](ShaderFlagOptions& o) { o.upscale2D = Upscale2D::Original; },
         .mask = F::Upscale,
         .expected = 0},
        {.name = "original: the force-upscale bit",
         .type = ProjectionType::Rectangle,
         .call = [](DrawCall& c) { c.extendedFlags = 1; },
         .options = [](ShaderFlagOptions& o) { o.upscale2D = Upscale2D::Original; },
         .mask = F::Upscale,
         .expected = F::Upscale},
        {.name = "all: unit rectangles too",
         .type = ProjectionType::Rectangle,
         .options = [](ShaderFlagOptions& o) { o.upscale2D = Upscale2D::All; },
         .mask = F::Upscale,
         .expected = F::Upscale},
        {.name = "scale LOD by the option, with texture LOD",
         .call = [](DrawCall& c) { c.otherMode.high = TextureLOD; },
         .options = [](ShaderFlagOptions& o) { o.scaleLOD = true; },
         .mask = F::ScaleLOD,
         .expected = F::ScaleLOD},
        {.name = "scale LOD by the call's bit, with texture LOD",
         .call = [](DrawCall& c) { c.otherMode.high = TextureLOD, c.extendedFlags = 1u << 3; },
         .mask = F::ScaleLOD,
         .expected = F::ScaleLOD},
        {.name = "no LOD scaling without texture LOD",
         .call = [](DrawCall& c) { c.extendedFlags = 1u << 3; },
         .options = [](ShaderFlagOptions& o) { o.scaleLOD = true; },
         .mask = F::ScaleLOD,
         .expected = 0},
        {.name = "high-precision colour and 8 samples",
         .options = [](ShaderFlagOptions& o) { o.highPrecisionColor = true, o.msaaShift = 3; },
         .mask = F::HighPrecisionColor | (3u << 30),
         .expected = F::HighPrecisionColor | (3u << 30)},
    };
    // EXPECT instead of ASSERT lets the remaining rows run after a failure, and the trace adds the
    // row's name to the message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the masked bits are compared. On a failure the message adds the whole unmasked word
        // in hex, from a second flagsOf call that is made only then, so a row's functions must
        // give the same result each time.
        EXPECT_EQ(flagsOf(c) & c.mask, c.expected) << std::hex << flagsOf(c);
    }
}

} // namespace
} // namespace shader_description_test
