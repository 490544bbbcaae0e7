// The scene's frame and its atmosphere records: the frame runs the track module and keeps
// an off atmosphere's range at zero; the cameras copy a record, or blend two.
#include <bit>

#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/tracks/track_modules/track_module.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace scene_atmosphere_cpp {

using namespace game::world::scene;
namespace kit = game::kit;

namespace track_slot = game::tracks::track_module::slot;

// Runs the current track's update and maintains atmosphere records, which are handled as runs of
// 4-byte fields. scen_update works on the record inside the scene state, while the copy and the
// blend work on addresses their callers pass and keep nothing between calls.
TRELIC_FUNC void scen_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord scene = module.record(rdram, state::scene_state);
    const uint32_t track = scene.u32(scene_record::track_module);
    if (track != 0) {
        kit::GuestCall(rdram, ctx).call_export(track, track_slot::update);
    }
    // Done after the track's update, so a mode the track sets to 0 takes effect in the same frame.
    const kit::GuestRecord a(rdram, scene.address() + scene_record::atmosphere);
    if (a.s32(atmosphere::mode) == 0) {
        a.set_f32(atmosphere::range0, 0.0f);
        a.set_f32(atmosphere::range1, 0.0f);
    }
}

TRELIC_FUNC void scen_copyAtmosphere(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t dst = args.word(0);
    const uint32_t src = args.word(1);
    for (uint32_t field = 0; field < atmosphere::bytes; field += 4) {
        kit::guest_word(rdram, dst + field) = kit::guest_word(rdram, src + field);
    }
}

TRELIC_FUNC void scen_blendAtmosphere(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord dst(rdram, args.word(0));
    const kit::GuestRecord a(rdram, args.word(1));
    const kit::GuestRecord b(rdram, args.word(2));
    const float t = std::bit_cast<float>(args.word(3));
    // At either end one record is copied whole, its mode included, and the mode choice below is
    // skipped.
    if (t <= 0.0f || t >= 1.0f) {
        const kit::GuestRecord& whole = t <= 0.0f ? a : b;
        for (uint32_t field = 0; field < atmosphere::bytes; field += 4) {
            dst.set_u32(field, whole.u32(field));
        }
        return;
    }
    // Starts at red so that the integer mode is not mixed as a float. With t = 0.25, a = 10 and b
    // = 20 the field becomes 12.5.
    for (uint32_t field = atmosphere::red; field < atmosphere::bytes; field += 4) {
        dst.set_f32(field, b.f32(field) * t + a.f32(field) * (1.0f - t));
    }
    const float range0 = dst.f32(atmosphere::range0);
    const int32_t mode_a = a.s32(atmosphere::mode);
    const int32_t mode_b = b.s32(atmosphere::mode);
    int32_t mode = 0;
    // A blended range of exactly 0 or 1 turns the atmosphere off, whatever the two modes are.
    if (range0 == 0.0f || range0 == 1.0f) {
        mode = 0;
    } else if (mode_a != 0 && mode_b != 0) {
        // At t = 0.5 exactly, a's mode is kept.
        mode = t > 0.5f ? mode_b : mode_a;
    } else {
        // With one mode off the other is taken at any t; with both off the result is 0.
        mode = mode_a != 0 ? mode_a : mode_b;
    }
    dst.set_s32(atmosphere::mode, mode);
}

} // namespace scene_atmosphere_cpp
