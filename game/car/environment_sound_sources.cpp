// A track's placed sounds: the table taken over and prepared, the inside test of a listener
// against a source (with the height rules of some sounds), and the frame's merge over the
// human players' cars: the first car clears the inside bytes, every car can set them, and the
// last one starts and stops the sounds.
#include <bit>
#include <cmath>

#include "game/car/environment_sound.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/vectors.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "trelic/abi_convert.h"
#include "qev/translated_function.h"

namespace environment_sound_sources_cpp {

using namespace game::car::environment_sound;
namespace kit = game::kit;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace fvec_slot = game::engine::vectors::slot;

// Starts and stops fixed-position sounds as the human players' cars come near them or leave.
// esnd_init stores the table's address and count and readies one handle per source; esnd_update
// reads them back on each car's call and asks esnd_isInside about every source. The answers meet
// in one inside byte per source, shared by the calls of a frame, so those calls must come in
// ascending slot order from 0. What already plays is remembered in the source record, so the sound
// manager is told of changes and not of every frame.
constexpr uint8_t high_only_sound = 24;
constexpr float high_only_floor = 290.0f;
constexpr int32_t banded_track = 10;
constexpr uint8_t first_banded_sound = 72, last_banded_sound = 75;
constexpr float band_floor = 19.0f;
constexpr uint32_t source_priority = 25000;
constexpr uint8_t no_voice = 255;

uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}
// Handles lie 8 bytes apart: source 93, the last that fits, sits at 0x480 + 744 = 0x768 and ends
// at 0x770, exactly where the inside bytes begin.
uint32_t handle_of(uint32_t i) {
    return module.address_of(state::handles + 8 * i);
}
kit::CallResult sound(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, neighbour_words::sound_manager, slot, words);
}

TRELIC_FUNC void esnd_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    // A count of zero or less passes the clamp unchanged, and the loops here and in esnd_update
    // then do not run.
    int32_t count = args.signed_word(0);
    const uint32_t table = args.word(1);
    // MENDED: a count past the handle area's 94 wrote handles over the inside bytes and beyond.
    if (count > static_cast<int32_t>(state::source_room)) {
        count = static_cast<int32_t>(state::source_room);
    }
    const kit::GuestRecord s = module.cells(rdram);
    s.set_s32(state::count, count);
    s.set_u32(state::table, table);
    for (int32_t i = 0; i < count; ++i) {
        const kit::GuestRecord source_record(rdram, table + source::size * static_cast<uint32_t>(i));
        sound(rdram, ctx, sndm_slot::init_handle, {handle_of(static_cast<uint32_t>(i))});
        const float radius = source_record.f32(source::radius);
        // The square is kept as a whole number, so the effective radius can be a little smaller
        // than the given one: 10.5 gives 110.25, stored as 110.
        source_record.set_s32(source::radius_squared, trelic::truncate_to_word(radius * radius));
    }
}

// Dots the listener-to-source difference with itself and compares that with radius_squared, which
// needs no square root. A listener exactly on the radius counts as outside.
TRELIC_FUNC void esnd_isInside(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord source_record(rdram, args.word(0));
    const uint32_t listener = args.word(1);
    kit::GuestStackFrame frame(ctx, 12);
    // The vectors module takes addresses, so the difference has to lie in guest memory, not in
    // host floats.
    const uint32_t d = frame.reserve(12);
    for (uint32_t k = 0; k < 3; ++k) {
        kit::guest_put_f32(rdram, d + 4 * k,
                           kit::guest_f32(rdram, listener + 4 * k) - source_record.f32(source::position + 4 * k));
    }
    const float distance_squared =
        kit::call_module_slot(rdram, ctx, neighbour_words::vectors, fvec_slot::dot, {d, d}).f0;
    const bool near = distance_squared < static_cast<float>(source_record.s32(source::radius_squared));
    const float z = kit::guest_f32(rdram, listener + 8);
    const uint8_t id = source_record.u8(source::sound_id);
    bool inside = near;
    if (id == high_only_sound) {
        inside = inside && z >= high_only_floor;
    }
    if (kit::guest_s32(rdram, main_data::current_track) == banded_track && id >= first_banded_sound &&
        id <= last_banded_sound) {
        // Starting again from near loses nothing, since sound 24 is not among 72 to 75. Both ends
        // of the band count as inside; on other tracks these sounds follow the radius alone.
        inside = near && z >= band_floor && z <= module.cells(rdram).f32(state::height_bound);
    }
    kit::return_unsigned(ctx, inside ? 1 : 0);
}

TRELIC_FUNC void esnd_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t c = kit::Arguments(rdram, ctx).word(0);
    // A pause leaves the inside and playing bytes as they were, so the first frame after it does
    // not start a playing sound again.
    if (kit::guest_s16(rdram, main_data::paused) != 0) {
        return;
    }
    sound(rdram, ctx, sndm_slot::set_category0_level, {kit::guest_word(rdram, main_data::sound_option)});
    const uint32_t listener = kit::guest_word(rdram, c + foreign::context_motion) + foreign::motion_position;
    const int32_t j = kit::guest_s32(rdram, kit::guest_word(rdram, c + foreign::context_car) + foreign::car_slot);
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t count = s.s32(state::count);
    // With one player, slot 0 is also the last, and clearing, testing and switching all happen in
    // one call.
    const bool last_car = j + 1 == kit::guest_s32(rdram, main_data::players);
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t at = s.u32(state::table) + source::size * static_cast<uint32_t>(i);
        const kit::GuestRecord source_record(rdram, at);
        const uint32_t inside = state::inside + static_cast<uint32_t>(i);
        if (j == 0) {
            s.set_u8(inside, 0);
        }
        if (module.call(rdram, ctx, esnd_isInside_offset, {at, listener}).v0 != 0) {
            s.set_u8(inside, 1);
        }
        // The merge is complete only at the last car. If car 0 is inside and car 1 is not, the
        // byte stays 1 and the sound plays; acting earlier could stop a sound that a later car
        // keeps alive.
        if (!last_car) {
            continue;
        }
        const uint32_t h = handle_of(static_cast<uint32_t>(i));
        const bool playing = source_record.u8(source::playing) != 0;
        if (s.u8(inside) == 0 && playing) {
            source_record.set_u8(source::playing, 0);
            sound(rdram, ctx, sndm_slot::stop_handle, {h});
        } else if (s.u8(inside) != 0 && !playing) {
            const float volume =
                source_record.f32(source::volume) * sound(rdram, ctx, sndm_slot::get_volume_scale_a).f0;
            const uint8_t voice = static_cast<uint8_t>(
                sound(rdram, ctx, sndm_slot::play_handle_3d,
                      {h, source_record.u8(source::sound_id), source_priority, bits(volume),
                       source_record.u32(source::near_distance), source_record.u32(source::radius),
                       at + source::position})
                    .v0);
            // When no voice was given, playing stays 0, so the next frame tries again while a car
            // is still inside.
            if (voice != no_voice) {
                source_record.set_u8(source::playing, 1);
                source_record.set_u8(source::voice, voice);
            }
        }
    }
}

} // namespace environment_sound_sources_cpp
