// The menu navigation cues: the polled players' sticks and buttons from the replay
// module's recorded input, one latch per cue so that a held input sounds once, and the
// per-id suppression bytes that pages set while they play their own sounds.
#include "game/engine/audio/sound_manager_calls.h"
#include "qev/translated_function.h"

namespace sound_manager_cues_cpp {

using namespace game::engine::sound_manager;
namespace kit = game::kit;

/// The polled players, skipping those switched off.
template <typename Test>
bool any_polled_player(uint8_t* rdram, Test test) {
    // Stops at the first player whose test succeeds, so later players are not polled in that call.
    // A switched-off player still uses up a place in the count: with a count of 2 and player 0
    // off, only player 1 is tested. A count of zero gives false.
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t count = s.u8(state::cue_player_count);
    for (uint32_t p = 0; p < count; ++p) {
        // MENDED: the switches cover four players; a larger count polls no further, never past them.
        if (p >= cue_players) {
            break;
        }
        if (s.u8(state::player_cues_off + p) != 0) {
            continue;
        }
        if (test(p)) {
            return true;
        }
    }
    return false;
}

float stick(uint8_t* rdram, trelic_context* ctx, uint32_t p, uint32_t axis) {
    return neighbour(rdram, ctx, neighbours::replay_input, replay_get_stick, {p, axis}).f0;
}

TRELIC_FUNC void sndm_stickTest(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t axis = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const bool pushed = any_polled_player(rdram, [&](uint32_t p) {
        // Both comparisons are strict, so a stick resting exactly on either threshold does not
        // count as pushed. The lower threshold is tried only when the upper one was not exceeded,
        // and it reads the stick again.
        if (stick(rdram, ctx, p, axis) > s.f32(state::stick_upper)) {
            return true;
        }
        return s.f32(state::stick_lower) > stick(rdram, ctx, p, axis);
    });
    kit::return_unsigned(ctx, pushed ? 1 : 0);
}

TRELIC_FUNC void sndm_buttonTest(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t mask = kit::Arguments(rdram, ctx).word(0);
    const bool pressed = any_polled_player(rdram, [&](uint32_t p) {
        return neighbour(rdram, ctx, neighbours::replay_input, replay_any_buttons, {p, mask}).v0 != 0;
    });
    kit::return_unsigned(ctx, pressed ? 1 : 0);
}

// Runs one of the module's own test routines by its offset, passing the axis or button mask as the
// single argument, and turns its result word into a bool.
bool input_test(uint8_t* rdram, trelic_context* ctx, uint32_t routine, uint32_t word) {
    kit::GuestCall call(rdram, ctx);
    call.word(word);
    return module.call(call, routine).v0 != 0;
}

TRELIC_FUNC void sndm_updateMenuCues(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    // The latch address advances in step with the cue table, one word per cue, so the table's
    // order decides which latch belongs to which cue. The four latches end exactly where the
    // module's zero-initialised state ends (0x6B68 + 16 = 0x6B78), so a fifth cue would need room
    // made for it.
    uint32_t latch = state::cue_latches;
    for (const MenuCue& cue : menu_cues) {
        bool active = false;
        if (cue.stick_axis >= 0) {
            active = input_test(rdram, ctx, sndm_stickTest_offset, static_cast<uint32_t>(cue.stick_axis));
        }
        // Buttons are asked only when the stick has not already triggered the cue. Stick and
        // buttons share one latch, so moving from one to the other without a pass in which both
        // are idle does not sound the cue again.
        if (!active) {
            active = input_test(rdram, ctx, sndm_buttonTest_offset, cue.buttons);
        }
        // Only a pass with the input idle clears the latch and lets the cue sound again.
        if (!active) {
            s.set_s32(latch, 0);
        } else if (s.s32(latch) == 0) {
            if (s.u8(state::cue_suppressed + static_cast<uint32_t>(cue.sound)) == 0) {
                kit::GuestCall call(rdram, ctx);
                call.signed_word(cue.sound).word(0x7FFF);
                module.call(call, sndm_playDirect_offset);
            }
            // The latch is set even when the cue was suppressed. Lifting the suppression while the
            // input is still held therefore plays nothing until the input is released and given
            // again.
            s.set_s32(latch, 1);
        }
        latch += 4;
    }
}

/// Byte a0 of a table of `entries` bytes.
/// MENDED: an index past the table (a cue id above 254, a player above 3) writes nothing.
void set_table_byte(uint8_t* rdram, trelic_context* ctx, uint32_t table, uint32_t entries, uint8_t value) {
    // The index is unsigned, so a negative argument becomes a huge number and fails the same
    // bounds check.
    const uint32_t index = kit::Arguments(rdram, ctx).word(0);
    if (index < entries) {
        module.cells(rdram).set_u8(table + index, value);
    }
}

// The table holds "off" switches, so the sense is inverted: enabling a player writes 0 and
// disabling writes 1. Zeroed state thus means that every player is polled, up to the count.
void set_player_cues_off(uint8_t* rdram, trelic_context* ctx, uint8_t value) {
    set_table_byte(rdram, ctx, state::player_cues_off, cue_players, value);
}

TRELIC_FUNC void sndm_enablePlayerCues(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_player_cues_off(rdram, ctx, 0);
}

TRELIC_FUNC void sndm_disablePlayerCues(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_player_cues_off(rdram, ctx, 1);
}

TRELIC_FUNC void sndm_setCuePlayerCount(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u8(state::cue_player_count, static_cast<uint8_t>(kit::Arguments(rdram, ctx).word(0)));
}

void set_suppressed(uint8_t* rdram, trelic_context* ctx, uint8_t value) {
    set_table_byte(rdram, ctx, state::cue_suppressed, cue_ids, value);
}

TRELIC_FUNC void sndm_isCueSuppressed(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t id = kit::Arguments(rdram, ctx).word(0);
    // An id outside the table is reported as not suppressed, which matches the setters ignoring
    // such ids.
    kit::return_unsigned(ctx, id < cue_ids ? module.cells(rdram).u8(state::cue_suppressed + id) : 0);
}

TRELIC_FUNC void sndm_allowCue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_suppressed(rdram, ctx, 0);
}

TRELIC_FUNC void sndm_suppressCue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_suppressed(rdram, ctx, 1);
}

// Clears the suppression bytes only; the cue latches and the per-player switches stay as they are,
// so an input already held does not sound because of this call.
TRELIC_FUNC void sndm_allowAllCues(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (uint32_t id = 0; id < cue_ids; ++id) {
        module.cells(rdram).set_u8(state::cue_suppressed + id, 0);
    }
}

} // namespace sound_manager_cues_cpp
