// Playback: taking and freeing slots, starting a 'QZTS' sequence in a slot, the
// settings list, and the advance by the frame time through the sequence's frames by
// its mode and direction.
#include "game/engine/textures/texture_sequence_assets.h"
#include "game/engine/textures/texture_sequences_calls.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "qev/translated_function.h"

namespace texture_sequences_playback_cpp {

using namespace game::engine::texture_sequences;
namespace kit = game::kit;
namespace assets = game::engine::texture_sequence_assets;

namespace {

float frame_time(uint8_t* rdram, trelic_context* ctx) {
    return neighbours.call(rdram, ctx, state::graphics_module, game::engine::graphics_manager::slot::get_frame_time).f0;
}

float duration_of(uint8_t* rdram, const kit::GuestRecord& slot, uint32_t frame) {
    return frame_record(rdram, slot, frame).f32(frame_duration);
}

} // namespace

// Takes the first slot in index order whose in_use is 0 and returns its index, or no_slot when the
// scan finds none. The slot counts as playing from here on, before qzTexSeqStart has given it a
// sequence.
TRELIC_FUNC void qzTexSeqAlloc(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (uint32_t i = 0; i < module.cells(rdram).u32(state::slot_count); ++i) {
        const kit::GuestRecord slot = *slot_record(rdram, i);
        if (slot.u8(playback::in_use) == 0) {
            slot.set_u8(playback::in_use, 1);
            slot.set_u8(playback::playing, 1);
            kit::return_unsigned(ctx, i);
            return;
        }
    }
    kit::return_unsigned(ctx, no_slot);
}

// The whole argument word is the index here, whereas qzTexSeqStart and qzTexSeqSet keep only its
// low byte: 0x102 is looked up as slot 2 there and as 258 here.
TRELIC_FUNC void qzTexSeqFree(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (const auto slot = slot_record(rdram, kit::Arguments(rdram, ctx).signed_word(0))) {
        slot->set_u8(playback::playing, 0);
        slot->set_u8(playback::in_use, 0);
    }
}

TRELIC_FUNC void qzTexSeqStart(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const auto slot = slot_record(rdram, args.word(0) & 0xFFu);
    const auto id = static_cast<uint8_t>(args.word(1));
    if (!slot) {
        return; // MENDED: past the pool: nothing to write into
    }
    // no_sequence only stops the slot: it stays taken and keeps its frame and remaining time.
    if (id == no_sequence) {
        slot->set_u8(playback::playing, 0);
        return;
    }
    // The acquire runs only when the lookup answers 0. If both fail, the return below comes before
    // any write, so the slot carries on with what it had.
    uint32_t sequence = kit::engine_asset_get(rdram, ctx, assets::sequence_type, id);
    if (sequence == 0) {
        sequence = kit::engine_asset_acquire(rdram, ctx, assets::sequence_type, id);
    }
    if (sequence == 0) {
        return;
    }
    const kit::GuestRecord header(rdram, sequence);
    const uint32_t count = header.u8(assets::sequence::frame_count);
    slot->set_u8(playback::playing, 1);
    // Direction 1 starts on the last frame, so 8 frames start at 7. With a count of 0 the
    // subtraction wraps, and the check below keeps that index out of the frame address.
    const uint32_t first = header.u8(assets::sequence::direction) == 1 ? count - 1 : 0;
    slot->set_u8(playback::frame, static_cast<uint8_t>(first));
    if (count != 0) {
        // The first duration is read through the asset's own header, because the slot receives its
        // copy only at the end.
        const kit::GuestRecord frame(rdram, header.u32(assets::sequence::frames) + first * assets::frame::size);
        slot->set_f32(playback::time_left, frame.f32(assets::frame::duration));
    }
    // Frame count, mode and direction are not set one by one above; they reach the slot with this
    // copy. Later changes by qzTexSeqSet are then made to the slot's fields.
    kit::engine_copy_memory(rdram, ctx, slot->field_address(playback::sequence), sequence, assets::sequence::size);
}

// The arguments are a slot, then key and value pairs up to key::end, applied in order. Each known
// key must consume its value even when there is no slot, or the next value would be taken for a
// key.
TRELIC_FUNC void qzTexSeqSet(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx, kit::ArgumentList::Prototype::variadic);
    const auto slot = slot_record(rdram, args.word() & 0xFFu);
    // Keys past the pool's slots are still read, so the pause key works with any slot.
    const auto set_byte = [&](uint32_t field, uint32_t value) {
        if (slot) {
            slot->set_u8(field, static_cast<uint8_t>(value));
        }
    };
    for (uint32_t k = args.word(); k != key::end; k = args.word()) {
        switch (k) {
        case key::playing: set_byte(playback::playing, args.word()); break;
        case key::mode: set_byte(playback::mode, args.word()); break;
        case key::frame: {
            const int32_t frame = args.signed_word();
            // An index outside the sequence is dropped after its value has been read: with 8
            // frames, 0 to 7 are accepted. The remaining time is left as it was.
            if (slot && frame >= 0 && frame < static_cast<int32_t>(slot->u8(playback::frame_count))) {
                set_byte(playback::frame, static_cast<uint32_t>(frame));
            }
            break;
        }
        case key::rate: {
            // C promotes a float passed through a variadic list to double, so the value is read as
            // a double and narrowed.
            const auto rate = static_cast<float>(args.double_precision());
            if (slot) {
                slot->set_f32(playback::rate, rate);
            }
            break;
        }
        case key::direction:
            set_byte(playback::direction, args.word());
            if (slot) {
                // This overwrites the current frame, so a frame key takes effect only if it
                // follows the direction key in the list.
                set_byte(playback::frame, slot->u8(playback::frame_count) - 1u);
            }
            break;
        case key::pause: module.cells(rdram).set_u8(state::paused, static_cast<uint8_t>(args.word())); break;
        default: break; // an unknown key has no value: the next word is a key
        }
    }
}

// Neither the playing flag nor the module's paused flag is tested here, so leaving out stopped or
// paused slots is up to the caller.
TRELIC_FUNC void qzTexSeqAdvance(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto found = slot_record(rdram, kit::Arguments(rdram, ctx).word(0));
    if (!found) {
        return;
    }
    const kit::GuestRecord slot = *found;
    const uint32_t n = slot.u8(playback::frame_count);
    if (n == 0) {
        return; // MENDED: taken but not started: no frames to step through (the game stepped an array at address 0)
    }
    const float dt = frame_time(rdram, ctx);
    float left = slot.f32(playback::time_left) - slot.f32(playback::rate) * dt;
    // MENDED: durations adding no time would never leave the loop: after a whole cycle of them the slot waits.
    uint32_t steps_without_time = 0;
    // Overshoot is carried into the following frames, so one long tick can pass several. With 0.05
    // left, rate 1 and a tick of 0.1, left is -0.05; two frames of 0.04 bring it to 0.03, and the
    // second stays current.
    while (left <= 0.0f) {
        const uint32_t f = slot.u8(playback::frame);
        const bool forward = slot.u8(playback::direction) == 0;
        uint32_t next = f;
        switch (slot.u8(playback::mode)) {
        case mode::once:
            if (forward) {
                next = f + 1;
                // Going forward, playback stops on arrival at the last frame, without waiting out
                // its duration: with 8 frames, the step from 6 to 7 ends it.
                if (f + 2 == n) {
                    slot.set_u8(playback::frame, static_cast<uint8_t>(next));
                    slot.set_u8(playback::playing, 0);
                    slot.set_f32(playback::time_left, left);
                    return;
                }
            } else {
                // Going backward, playback stops only once frame 0 has used up its time.
                if (f == 0) {
                    slot.set_u8(playback::playing, 0);
                    slot.set_f32(playback::time_left, left);
                    return;
                }
                next = f - 1;
            }
            break;
        // Adding n before subtracting keeps the unsigned index from wrapping: with n = 8, frame 0
        // steps back to 7.
        case mode::loop: next = forward ? (f + 1) % n : (f + n - 1) % n; break;
        case mode::ping_pong:
            if (forward) {
                next = f + 1;
                // The direction flips on arrival at an end, so an end frame is not repeated: 4
                // frames run 0, 1, 2, 3, 2, 1, 0. The next pass of the loop reads the new
                // direction.
                if (f + 2 == n) {
                    slot.set_u8(playback::direction, 1);
                }
            } else if (f == 1) {
                next = 0;
                slot.set_u8(playback::direction, 0);
            } else {
                next = f - 1;
            }
            break;
        default: break; // the frame holds
        }
        slot.set_u8(playback::frame, static_cast<uint8_t>(next));
        const float duration = duration_of(rdram, slot, slot.u8(playback::frame));
        left += duration;
        steps_without_time = duration > 0.0f ? 0 : steps_without_time + 1;
        // With n = 4, the eleventh step in a row that adds no time leaves the loop, well past the
        // 6 steps of a ping-pong cycle. The time stored is then still zero or less, so the next
        // call tries again.
        if (steps_without_time > 2 * n + 2) {
            break;
        }
    }
    slot.set_f32(playback::time_left, left);
}

} // namespace texture_sequences_playback_cpp
