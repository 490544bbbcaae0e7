// The render state's state-word machinery (apply, setters, stack), z-buffer,
// culling, fog, pipe syncs, the frame start and the per-frame statistics.
#include <algorithm>

#include "game/engine/render_core/callback_lists.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"
#include "game/engine/render_core/render_state_calls.h"

namespace game::engine::render_state {

namespace {

// Turns 32-bit state words into display list commands, appending only what differs from the word
// in force. The flag setters, the texture setter and the stack's pop build a new word and pass it
// through apply_word to qzStateApply, which compares it with current_word, writes the changes and
// remembers it. Routines that append mode commands directly patch current_word as well, because a
// stale word would make a later apply skip commands it needs. At each frame callback the parity
// flips: counters gather under the new parity while the statistics reader looks at the other one.
constexpr uint32_t lights_select = 1;         // LGHT: make a light set current
constexpr uint32_t textures_select = 4;       // TEXT: select and load a texture
constexpr uint32_t textures_forget = 5;       // TEXT: forget the current texture
constexpr uint32_t textures_counter = 6;      // TEXT: last frame's counter
constexpr uint32_t int_matrices_counter = 10; // IMTX: last frame's counter

// Entries 0 to 30 occupy 0x2D68 to 0x2DE3, below the depth byte at 0x2DE8. A larger count would
// need the cells after the stack to move.
constexpr uint32_t stack_entries = 31;
constexpr uint32_t statistic_count = 9;

// Anti-aliased modes of the game's own, beside the library's: memory weighted by
// 1 - alpha, coverage from the texture's alpha in the edge modes.
constexpr uint32_t game_blend = rcp::GBL_c2(rcp::G_BL_CLR_IN, rcp::G_BL_A_IN, rcp::G_BL_CLR_MEM, rcp::G_BL_1MA);
constexpr uint32_t aa_opaque =
    rcp::AA_EN | rcp::IM_RD | rcp::CVG_DST_CLAMP | rcp::ZMODE_OPA | rcp::ALPHA_CVG_SEL | game_blend;
// Adds depth compare and depth update to the mode above. qzStateSetZBuffer appends these same two
// modes directly, so a change here reaches it too.
constexpr uint32_t aa_zb_opaque = aa_opaque | rcp::Z_CMP | rcp::Z_UPD;
constexpr uint32_t aa_texture_edge = aa_opaque | rcp::CVG_X_ALPHA | rcp::TEX_EDGE;
constexpr uint32_t aa_zb_texture_edge = aa_texture_edge | rcp::Z_CMP | rcp::Z_UPD;
/// Blended by the texture's alpha, coverage from it too, and still writing depth.
constexpr uint32_t aa_zb_alpha_texture = rcp::AA_EN | rcp::Z_CMP | rcp::Z_UPD | rcp::IM_RD | rcp::CVG_DST_FULL |
                                         rcp::CVG_X_ALPHA | rcp::FORCE_BL | rcp::ZMODE_OPA | game_blend;

// The field is two bits wide, so the command changes the colour dither setting and leaves the rest
// of the high other-mode word alone.
constexpr uint32_t rgb_dither = rcp::f3dex2::otherModeWord0(rcp::f3dex2::G_SETOTHERMODE_H, rcp::G_MDSFT_RGBDITHER, 2);

/// The blender mode of a state word (second cycle; the first passes through).
uint32_t blender_mode(uint32_t n, uint32_t attributes) {
    const bool decal = (n & word::decal) != 0;
    const bool translucent = (n & word::translucent) != 0;
    const bool anti_alias = (n & word::anti_alias) != 0;
    const bool z_buffer = (n & word::z_buffer) != 0;
    const bool none = (n & word::texture_mask) == word::no_texture;
    const bool keeps_translucent = (attributes & 0xC000) != 0 || (n & word::keep_translucent) != 0;
    const bool alpha_texture = (attributes & 0x10000) != 0;
    // Decal is decided first and picks a depth-tested mode whether or not the z_buffer bit is set.
    if (decal) {
        if (anti_alias) {
            return translucent ? rcp::G_RM_AA_ZB_XLU_DECAL2 : rcp::G_RM_AA_ZB_OPA_DECAL2;
        }
        return translucent ? rcp::G_RM_ZB_XLU_DECAL2 : rcp::G_RM_ZB_OPA_DECAL2;
    }
    // Opaque surfaces depend only on the depth and anti-alias bits; the texture and its attributes
    // play no part.
    if (!translucent) {
        if (z_buffer) {
            return anti_alias ? aa_zb_opaque : rcp::G_RM_ZB_OPA_SURF2;
        }
        return anti_alias ? aa_opaque : rcp::G_RM_OPA_SURF2;
    }
    if (!z_buffer && !anti_alias) {
        return none ? rcp::G_RM_CLD_SURF2 : rcp::G_RM_XLU_SURF2;
    }
    // The missing texture is tested before the attributes, which describe a selected texture. An
    // alpha texture gets the mode that still writes depth, unlike the library's translucent
    // surface mode.
    if (z_buffer && !anti_alias) {
        return none ? rcp::G_RM_ZB_CLD_SURF2 : alpha_texture ? aa_zb_alpha_texture : rcp::G_RM_ZB_XLU_SURF2;
    }
    // Anti-aliasing is certainly on from here. A textured surface becomes a texture edge unless
    // the attributes or the word's own flag ask for it to stay translucent.
    if (!z_buffer) {
        return none || keeps_translucent ? rcp::G_RM_AA_XLU_SURF2 : aa_texture_edge;
    }
    if (none) {
        return rcp::G_RM_AA_ZB_XLU_INTER2;
    }
    // Depth and anti-aliasing are both on, and alpha_texture outranks keeps_translucent. For word
    // 0x00E00005, attributes 0 give the texture edge mode, 0x4000 the translucent surface and
    // 0x14000 the alpha texture mode.
    return alpha_texture ? aa_zb_alpha_texture : keeps_translucent ? rcp::G_RM_AA_ZB_XLU_SURF2 : aa_zb_texture_edge;
}

// Sorts each geometry flag into a set mask or a clear mask and writes at most two commands,
// skipping an empty mask. The flags are written whole, not as a difference. A word with just
// texture_gen and z_buffer sets texture generation, lighting and the depth buffer, and clears both
// culling bits.
void write_geometry(uint8_t* rdram, uint32_t cursor, uint32_t n) {
    uint32_t set = 0;
    uint32_t clear = 0;
    const auto choose = [&](bool on, uint32_t bits) { (on ? set : clear) |= bits; };
    choose((n & word::texture_gen) != 0, rcp::G_TEXTURE_GEN);
    choose((n & word::cull_back) != 0, rcp::f3dex2::G_CULL_BACK);
    choose((n & word::cull_front) != 0, rcp::f3dex2::G_CULL_FRONT);
    // Texture generation works from the normals that lighting transforms, so it needs lighting on
    // even when the word's lighting bit is clear.
    choose((n & (word::texture_gen | word::lighting)) != 0, rcp::G_LIGHTING);
    choose((n & word::z_buffer) != 0, rcp::G_ZBUFFER);
    if (clear != 0) {
        game::kit::append_command(rdram, cursor, rcp::f3dex2::geometryModeWord0(clear), 0);
    }
    if (set != 0) {
        game::kit::append_command(rdram, cursor, command::geometry_set, set);
    }
}

// Changes only the remembered word. The caller must append the matching command itself.
void set_current_bits(uint8_t* rdram, uint32_t bits, bool on) {
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t current = s.u32(state::current_word);
    s.set_u32(state::current_word, on ? current | bits : current & ~bits);
}

// A NaN fails both comparisons and comes back unchanged.
float clamp_unit(float value) {
    return value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
}

} // namespace

// Applies a bare word by wrapping it in a temporary record on the guest stack. The stack holds old
// data, so the record is zeroed first: a zero list means that nothing is drawn or counted. The
// light set is 0xFFFF, which qzStateApply reads as -1 and passes to the lights module if the word
// has lighting on.
void apply_word(uint8_t* rdram, trelic_context* ctx, uint32_t new_word) {
    kit::GuestStackFrame frame(ctx, record::size);
    const uint32_t address = frame.reserve(record::size, 8);
    const kit::GuestRecord r(rdram, address);
    for (uint32_t offset = 0; offset < record::size; offset += 4) {
        r.set_u32(offset, 0);
    }
    r.set_u32(record::word, new_word);
    r.set_u16(record::light_set, 0xFFFF);
    module.call(rdram, ctx, qzStateApply_offset, {address});
}

} // namespace game::engine::render_state

namespace render_state_apply_cpp {

using namespace game::engine::render_state;
using game::kit::GuestCall;
using game::kit::GuestRecord;

// The sync goes ahead of the mode change so that primitives still in the pipe finish under the old
// setting. The value is appended as it is, so its bits must already sit at the dither field's
// position.
TRELIC_FUNC void qzStateSetColorDither(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t value = game::kit::Arguments(rdram, ctx).word(0);
    call_own(rdram, ctx, qzStatePipeSync_offset);
    game::kit::append_command(rdram, list_cursor(rdram, ctx), rgb_dither, value);
}

TRELIC_FUNC void qzStateSetFlags(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t bits = game::kit::Arguments(rdram, ctx).word(0);
    const uint32_t current = module.cells(rdram).u32(state::current_word);
    // Bits that are already set cost nothing: with 0x00500FFF in force, asking for 0x00400000
    // appends no commands and does not select lights again.
    if ((current | bits) != current) {
        apply_word(rdram, ctx, current | bits);
    }
}

TRELIC_FUNC void qzStateClearFlags(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t bits = game::kit::Arguments(rdram, ctx).word(0);
    const uint32_t current = module.cells(rdram).u32(state::current_word);
    // Applies only if at least one of the bits was set.
    if ((current & ~bits) != current) {
        apply_word(rdram, ctx, current & ~bits);
    }
}

TRELIC_FUNC void qzStateSetTextureIndex(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t index = game::kit::Arguments(rdram, ctx).word(0);
    const uint32_t current = module.cells(rdram).u32(state::current_word);
    // The index is not masked, so it must fit in 12 bits or it would spill into the flags. Index 5
    // turns 0x00500FFF into 0x00500005. An unchanged index is caught by the comparison in
    // qzStateApply.
    apply_word(rdram, ctx, (current & ~word::texture_mask) | index);
}

// The record routines edit a record in guest memory and append nothing; the change shows when that
// record is next applied.
TRELIC_FUNC void qzStateRecClearFlags(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord r(rdram, args.word(0));
    r.set_u32(record::word, r.u32(record::word) & ~args.word(1));
}

TRELIC_FUNC void qzStateRecSetFlags(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord r(rdram, args.word(0));
    r.set_u32(record::word, r.u32(record::word) | args.word(1));
}

TRELIC_FUNC void qzStateRecSetTextureIndex(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord r(rdram, args.word(0));
    // As with the current word, the index must fit in 12 bits.
    r.set_u32(record::word, (r.u32(record::word) & ~word::texture_mask) | args.word(1));
}

TRELIC_FUNC void qzStateRecReplaceTextureIndex(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord r(rdram, args.word(0));
    // The second argument is the index to look for and the third its replacement; a record with a
    // different texture is left as it was.
    if ((r.u32(record::word) & word::texture_mask) == args.word(1)) {
        r.set_u32(record::word, (r.u32(record::word) & ~word::texture_mask) | args.word(2));
    }
}

TRELIC_FUNC void qzStateRecHasTextureIndex(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord r(rdram, args.word(0));
    // The second argument is compared unmasked, so a value above 0xFFF gives 0.
    game::kit::return_signed(ctx, (r.u32(record::word) & word::texture_mask) == args.word(1) ? 1 : 0);
}

TRELIC_FUNC void qzStateSetUserWordB(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u32(state::user_word_b, game::kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void qzStateSetUserWordA(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t value = game::kit::Arguments(rdram, ctx).signed_word(0);
    const GuestRecord s = module.cells(rdram);
    // -1 clears both user words; any other value replaces only the first and leaves the second
    // standing.
    if (value == -1) {
        s.set_u32(state::user_word_a, 0);
        s.set_u32(state::user_word_b, 0);
        return;
    }
    s.set_s32(state::user_word_a, value);
}

TRELIC_FUNC void qzStateApply(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord r(rdram, game::kit::Arguments(rdram, ctx).word(0));
    const GuestRecord s = module.cells(rdram);
    const uint32_t n = r.u32(record::word);
    // Lights are selected before the words are compared, because two records with the same word
    // may name different light sets.
    if ((n & word::lighting) != 0) {
        neighbours.call(GuestCall(rdram, ctx).signed_word(r.s16(record::light_set)), neighbour_cell(acquired::lights),
                        lights_select);
    }
    const uint32_t c = s.u32(state::current_word);
    if (n != c) {
        // Mode changes need the pipe idle. This sync is appended directly, so it is neither held
        // back by sync_mode nor added to the pipe_syncs statistic.
        game::kit::append_command(rdram, list_cursor(rdram, ctx), command::pipe_sync, 0);
        const bool texture_changed = (n & word::texture_mask) != (c & word::texture_mask);
        if (texture_changed) {
            // The attributes are kept because a later word may change the render mode while
            // keeping this texture, and blender_mode needs them then too.
            s.set_u32(state::texture_attributes,
                      neighbours.call(rdram, ctx, neighbour_cell(acquired::textures), textures_select, {n}).v0);
        }
        // A new texture can bring new attributes, so it calls for a fresh render mode even if the
        // mode bits, 21 to 24, are the same.
        if (((n ^ c) & word::render_mode_bits) != 0 || texture_changed) {
            game::kit::append_command(rdram, list_cursor(rdram, ctx), command::render_mode,
                                      rcp::G_RM_PASS | blender_mode(n, s.u32(state::texture_attributes)));
        }
        if (((n ^ c) & word::geometry_bits) != 0) {
            write_geometry(rdram, list_cursor(rdram, ctx), n);
        }
        s.set_u32(state::current_word, n);
    }
    const uint32_t list = r.u32(record::list);
    // A record without a list only changes state, which is how apply_word uses this routine; the
    // draw statistics then stay as they are.
    if (list != 0) {
        game::kit::append_command(rdram, list_cursor(rdram, ctx), command::call_list, list);
        count(rdram, state::vertices, r.s16(record::vertices));
        count(rdram, state::fourth_count, r.s16(record::fourth_count));
        count(rdram, state::count_arguments, r.s16(record::count_argument));
        count(rdram, state::triangles, r.s16(record::triangles));
        count(rdram, state::records_drawn, 1);
    }
}

TRELIC_FUNC void qzStateBeginFrame(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord s = module.cells(rdram);
    const uint32_t cursor = list_cursor(rdram, ctx);
    constexpr uint32_t frame_geometry =
        rcp::f3dex2::G_SHADING_SMOOTH | rcp::f3dex2::G_CULL_BACK | rcp::G_SHADE | rcp::G_ZBUFFER;
    game::kit::append_command(rdram, cursor, command::geometry_set,
                              s.f32(state::fog_start) > 0.0f ? frame_geometry | rcp::G_FOG : frame_geometry);
    game::kit::append_command(rdram, cursor, command::call_list, module.address_of(state::frame_start_list));
    // The word is stored directly, without an apply, as the starting point for the frame's
    // comparisons. Its texture index 0xFFF means no texture, in step with the textures module
    // being told to forget its current one.
    s.set_u32(state::current_word, word::frame_start);
    neighbours.call(rdram, ctx, neighbour_cell(acquired::textures), textures_forget);
    // Sends the stored fog settings again so that they carry over into the new frame's list. They
    // were clamped when stored, so a second clamp leaves them alone.
    module.call(GuestCall(rdram, ctx).single(s.f32(state::fog_start)).single(s.f32(state::fog_amount)),
                qzStateSetFog_offset);
}

// Appends without comparing against the word in force. Both branches use an opaque, anti-aliased
// mode, with or without depth compare and update, and switch the geometry flag to match.
TRELIC_FUNC void qzStateSetZBuffer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const bool on = game::kit::Arguments(rdram, ctx).word(0) != 0;
    const uint32_t cursor = list_cursor(rdram, ctx);
    if (on) {
        game::kit::append_command(rdram, cursor, command::render_mode, rcp::G_RM_PASS | aa_zb_opaque);
        game::kit::append_command(rdram, cursor, command::geometry_set, rcp::G_ZBUFFER);
    } else {
        game::kit::append_command(rdram, cursor, command::render_mode, rcp::G_RM_PASS | aa_opaque);
        game::kit::append_command(rdram, cursor, rcp::f3dex2::geometryModeWord0(rcp::G_ZBUFFER), 0);
    }
    set_current_bits(rdram, word::z_buffer, on);
}

TRELIC_FUNC void qzStateSetFog(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const float start = clamp_unit(args.single());
    const float amount = clamp_unit(args.single());
    const GuestRecord s = module.cells(rdram);
    // Stored before the early return, so that qzStateBeginFrame and qzStateGetFog see the new
    // values even when fog is off.
    s.set_f32(state::fog_start, start);
    s.set_f32(state::fog_amount, amount);
    const uint32_t cursor = list_cursor(rdram, ctx);
    // Written as a negation so that a NaN start also turns fog off.
    if (!(start > 0.0f)) {
        game::kit::append_command(rdram, cursor, rcp::f3dex2::geometryModeWord0(rcp::G_FOG), 0);
        return;
    }
    game::kit::append_command(rdram, cursor, command::geometry_set, rcp::G_FOG);
    // The multiplier m and offset a - m make a line that is 0 at the start depth and a at depth 1.
    // With start 0.5 and amount 1, a is 255, m is 510 and the offset is -255, packed as 0x01FEFF01
    // if 510 is within the limits.
    const float a = 255.0f * amount;
    const float largest = s.f32(state::fog_multiplier_max);
    const float smallest = s.f32(state::fog_multiplier_min);
    // MENDED: fog starting at the far end takes the largest multiplier, where the division would give 0 / 0.
    float m = start < 1.0f ? a / (1.0f - start) : largest;
    // The offset is worked out from the limited multiplier, so the line still reaches a at depth
    // 1; what moves is the depth where fog begins.
    if (m > largest) {
        m = largest;
    }
    if (m < smallest) {
        m = smallest;
    }
    // The multiplier fills the high half and the offset the low half. The mask matters because the
    // sign bits of a negative offset would otherwise overwrite the multiplier.
    game::kit::append_command(rdram, cursor, rcp::f3dex2::moveWordWord0(rcp::G_MW_FOG, 0),
                              (static_cast<uint32_t>(truncate_to_word(m)) << 16) |
                                  (static_cast<uint32_t>(truncate_to_word(a - m)) & 0xFFFF));
}

// Writes the values after clamping, which may differ from those passed to qzStateSetFog, to the
// two guest addresses given.
TRELIC_FUNC void qzStateGetFog(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord s = module.cells(rdram);
    game::kit::guest_put_f32(rdram, args.word(0), s.f32(state::fog_start));
    game::kit::guest_put_f32(rdram, args.word(1), s.f32(state::fog_amount));
}

// Front and back culling are switched independently, each with its own command and its own bit in
// the remembered word, so later applies compare against the right state.
TRELIC_FUNC void qzStateSetCulling(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const bool front = args.word(0) != 0;
    const bool back = args.word(1) != 0;
    const uint32_t cursor = list_cursor(rdram, ctx);
    if (front) {
        game::kit::append_command(rdram, cursor, command::geometry_set, rcp::f3dex2::G_CULL_FRONT);
    } else {
        game::kit::append_command(rdram, cursor, rcp::f3dex2::geometryModeWord0(rcp::f3dex2::G_CULL_FRONT), 0);
    }
    set_current_bits(rdram, word::cull_front, front);
    if (back) {
        game::kit::append_command(rdram, cursor, command::geometry_set, rcp::f3dex2::G_CULL_BACK);
    } else {
        game::kit::append_command(rdram, cursor, rcp::f3dex2::geometryModeWord0(rcp::f3dex2::G_CULL_BACK), 0);
    }
    set_current_bits(rdram, word::cull_back, back);
}

TRELIC_FUNC void qzStatePush(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord s = module.cells(rdram);
    const uint8_t depth = s.u8(state::stack_depth);
    // At depth 31 nothing is stored and the depth stays put.
    if (depth < stack_entries) {
        s.set_u32(state::word_stack + 4 * depth, s.u32(state::current_word));
        s.set_u8(state::stack_depth, static_cast<uint8_t>(depth + 1));
    }
}

TRELIC_FUNC void qzStatePop(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord s = module.cells(rdram);
    const uint8_t depth = s.u8(state::stack_depth);
    if (depth == 0) {
        return;
    }
    // A depth byte beyond the stack (damaged from outside) is taken as full.
    const uint8_t top = static_cast<uint8_t>(std::min<uint32_t>(depth, stack_entries) - 1);
    s.set_u8(state::stack_depth, top);
    // Going through apply_word means that only the differences from the word in force reach the
    // list. A depth of 3 restores entry 2 and leaves the depth at 2; a depth byte of 200 restores
    // entry 30.
    apply_word(rdram, ctx, s.u32(state::word_stack + 4 * top));
}

TRELIC_FUNC void qzStateResetCombiner(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t cursor = list_cursor(rdram, ctx);
    game::kit::append_command(rdram, cursor, command::cycle_type, command::two_cycle);
    game::kit::append_command(rdram, cursor, command::shade_combiner_w0, command::shade_combiner_w1);
    const GuestRecord s = module.cells(rdram);
    // All twelve index bits are set, which reads as no texture. The next word with a real index
    // therefore counts as a texture change and selects its texture again.
    s.set_u32(state::current_word, s.u32(state::current_word) | word::no_texture);
    neighbours.call(rdram, ctx, neighbour_cell(acquired::textures), textures_forget);
}

TRELIC_FUNC void func_qzgfxstate_rom_004029B8(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t selector = game::kit::Arguments(rdram, ctx).word(0);
    // The selector is unsigned, so a negative argument also ends up here and returns 0.
    if (selector >= statistic_count) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    const GuestRecord s = module.cells(rdram);
    // Reads the parity that is not being counted into, which holds the previous frame's totals:
    // with parity 1 the offset is 0, with parity 0 it is 4.
    const uint32_t last = 4 * (parity(rdram) ^ 1);
    int32_t value = 0;
    switch (selector) {
    case 0:
        value = s.s32(state::vertices + last);
        break;
    case 1:
        value = s.s32(state::triangles + last);
        break;
    case 2:
    case 3:
        // Selectors 2 and 3 become counters 0 and 1 of the integer matrix module.
        value = static_cast<int32_t>(neighbours
                                         .call(GuestCall(rdram, ctx).signed_word(static_cast<int32_t>(selector - 2)),
                                               neighbour_cell(acquired::int_matrices), int_matrices_counter)
                                         .v0);
        break;
    case 4:
        value = static_cast<int32_t>(
            neighbours.call(GuestCall(rdram, ctx).signed_word(0), neighbour_cell(acquired::textures), textures_counter)
                .v0);
        break;
    case 5:
        value = s.s32(state::records_drawn + last);
        break;
    case 6:
        value = s.s32(state::fourth_count + last);
        break;
    case 7:
        value = s.s32(state::count_arguments + last);
        break;
    // The range check above leaves only selector 8 for this case.
    default:
        value = s.s32(state::pipe_syncs + last);
        break;
    }
    game::kit::return_signed(ctx, value);
}

TRELIC_FUNC void qzStateSetUserPair(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord s = module.cells(rdram);
    s.set_u32(state::user_pair_a, args.word(0));
    s.set_u32(state::user_pair_b, args.word(1));
}

TRELIC_FUNC void qzStatePipeSync(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (module.cells(rdram).u32(state::sync_mode) == 2) {
        return;
    }
    count(rdram, state::pipe_syncs, 1);
    game::kit::append_command(rdram, list_cursor(rdram, ctx), command::pipe_sync, 0);
}

TRELIC_FUNC void qzStateFrameCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord s = module.cells(rdram);
    s.set_s32(state::look_at_used, 0);
    s.set_s32(state::hilite_used, 0);
    // The parity flips before the counters are cleared, so the finished frame's totals survive for
    // the statistics reader. Going from 0 to 1 clears the vertex counter at 0x2D3C and keeps the
    // one at 0x2D38.
    s.set_u32(state::frame_parity, parity(rdram) ^ 1);
    const uint32_t p = 4 * parity(rdram);
    for (const uint32_t counter : {state::vertices, state::triangles, state::records_drawn, state::fourth_count,
                                   state::count_arguments, state::pipe_syncs}) {
        s.set_s32(counter + p, 0);
    }
    // Comes last, so the frame's opening commands are written with the new parity and empty
    // counters in place.
    call_own(rdram, ctx, qzStateBeginFrame_offset);
}

} // namespace render_state_apply_cpp
