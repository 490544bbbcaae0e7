// Small steps every track set-up takes many times: a sound handle made ready with its
// sound, its emitter's distances, a matrix of its own set to identity and placed, the
// trigger module's table from the set-up's own word, the replay cameras and the volume
// lights, each argument a word of the track's image or a constant.
#include <bit>

#include "game/car/replay.h"
#include "game/engine/audio/emitters.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/float_matrices.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/tracks/track_data.h"
#include "game/tracks/track_modules/track_module.h"
#include "game/tracks/triggers.h"
#include "game/world/scene_lights.h"

namespace game::tracks::track_module {

namespace {
namespace sndm_slot = engine::sound_manager::slot;
namespace emit_slot = engine::emitters::slot;
namespace trig_slot = triggers::slot;
namespace tdta_slot = track_data::slot;
// Wraps calls into other modules so that a set-up can pass plain values. Each wrapper reads the
// target's export table from its word at the time of the call, so that module must already be
// loaded and its word filled. Arguments given as a Word are turned into bits by bits_of, then sent
// as floats or as raw words, whichever the call is built with.
constexpr uint32_t handle_emitter = 4; // the handle's emitter byte
} // namespace

void prepare_sound(uint8_t* rdram, trelic_context* ctx, uint32_t handle, uint32_t sound, uint32_t flags) {
    kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::prepare_handle,
                          {handle, sound, sound_priority, flags});
}

// The handle must already be set up, as its emitter byte is read here. The list is variadic, so
// the distances go as doubles, each behind its number (1 for near, 2 for far), and a 0 closes it.
void set_emitter_distances(uint8_t* rdram, trelic_context* ctx, uint32_t handle, double near, double far) {
    kit::GuestCall call(rdram, ctx, kit::GuestCall::Prototype::variadic);
    call.word(kit::guest_u8(rdram, handle + handle_emitter))
        .word(1)
        .double_precision(near)
        .word(2)
        .double_precision(far)
        .word(0);
    call.call_export(kit::guest_word(rdram, module_words::emitters), emit_slot::set_params);
}

void identity(uint8_t* rdram, trelic_context* ctx, uint32_t matrix) {
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, engine::float_matrices::slot::identity, {matrix});
}

// 0x30 is the start of the fourth row, 3 * 16 bytes in. The row's last word at 0x3C is left alone,
// so it keeps the 1.0 that identity put there.
void set_translation(uint8_t* rdram, uint32_t matrix, uint32_t x_bits, uint32_t y_bits, uint32_t z_bits) {
    kit::guest_word(rdram, matrix + 0x30) = x_bits;
    kit::guest_word(rdram, matrix + 0x34) = y_bits;
    kit::guest_word(rdram, matrix + 0x38) = z_bits;
}

uint32_t trigger_table(uint8_t* rdram, const TrackModuleLayout& layout) {
    return layout.module.cells(rdram).u32(layout.trigger_module);
}

// Needs acquire_triggers first, since the table comes from the track's own word.
uint32_t create_trigger(uint8_t* rdram, trelic_context* ctx, const TrackModuleLayout& layout,
                        std::initializer_list<uint32_t> words) {
    return kit::GuestCall::call_with_words(
               rdram, ctx, kit::export_slot(rdram, trigger_table(rdram, layout), trig_slot::create_object), words)
        .v0;
}

// Unlike the emitter call, this one isn't variadic, so both values stay single floats.
void add_skip_range(uint8_t* rdram, trelic_context* ctx, float start, float end) {
    kit::GuestCall call(rdram, ctx);
    call.single(start).single(end).call_export(kit::guest_word(rdram, module_words::track_data),
                                               tdta_slot::add_skip_range);
}

// The offset 0xFFFFFFFF marks a constant: constant(0.25f) gives 0x3E800000 without touching the
// image, while image(0x1040) reads the word at that offset.
uint32_t bits_of(uint8_t* rdram, const kit::GuestModule& module, Word word) {
    return word.image_offset == in_code ? word.bits : module.cells(rdram).u32(word.image_offset);
}

void add_replay_entries(uint8_t* rdram, trelic_context* ctx, const kit::GuestModule& module,
                        std::span<const ReplayEntry> entries) {
    const auto value = [&](Word word) { return std::bit_cast<float>(bits_of(rdram, module, word)); };
    for (const ReplayEntry& entry : entries) {
        kit::GuestCall call(rdram, ctx);
        call.single(value(entry.x)).single(value(entry.y)).single(value(entry.z)).single(value(entry.radius));
        // A point sends eight floats and a zone four. The slot chosen below must follow the same
        // flag, or the callee would read arguments that were not sent.
        if (entry.point) {
            call.single(value(entry.dx)).single(value(entry.dy)).single(value(entry.dz)).single(value(entry.w));
        }
        call.call_export(kit::guest_word(rdram, module_words::replay),
                         entry.point ? car::replay::slot::add_camera_point : car::replay::slot::add_camera_zone);
    }
}

// The array reference fixes the count at nine, so a longer list doesn't compile, but a shorter one
// is filled with zeros, which bits_of reads as image offset 0.
void add_volume_light(uint8_t* rdram, trelic_context* ctx, const kit::GuestModule& module, uint32_t volume,
                      const Word (&values)[9]) {
    kit::GuestCall call(rdram, ctx);
    call.word(volume);
    for (const Word& word : values) {
        // Sent as integer words and not as singles, so the call carries ten words in all, the
        // volume first.
        call.word(bits_of(rdram, module, word));
    }
    call.call_export(kit::guest_word(rdram, module_words::scene_lights), world::scene_lights::slot::add_zone_light);
}

} // namespace game::tracks::track_module
