// The set-up interface: a camera activated for drawing, its projection derived from the
// viewport and the fields of view, its attribute list, its near-plane scale and its matrix.
#include "game/car/camera.h"
#include "game/car/camera_calls.h"
#include "game/engine/render_core/view_channels.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace camera_setup_cpp {

using namespace game::car::camera;
namespace kit = game::kit;
namespace chan_slot = game::engine::view_channels::slot;

constexpr uint32_t split_key = 15;

float tan_of(uint8_t* rdram, trelic_context* ctx, float angle) {
    return misc_angle(rdram, ctx, misc_slot::tan, angle);
}

TRELIC_FUNC void camm_activate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    // Set before the draw call, so the current camera is already this one while the channel draws.
    camera_cells(rdram).set_u32(state::current_camera, address);
    call_word(rdram, ctx, neighbour_words::channels, chan_slot::draw,
              {signed_word(kit::GuestRecord(rdram, address).s16(record::channel))});
}

// Brings the fields of view, the frustum and the channel into line with the viewport and clears
// proj_dirty. The viewport must have a width and a height other than zero, since both end up as
// divisors when fov_x is derived.
TRELIC_FUNC void camm_applyProjection(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord cam(rdram, address);
    const float width = static_cast<float>(cam.s16(record::view_x1) - cam.s16(record::view_x0));
    const float height = static_cast<float>(cam.s16(record::view_y1) - cam.s16(record::view_y0));
    cam.set_s32(record::proj_dirty, 0);
    // Height over width, so 640 by 480 gives 0.75 and not 1.33. The two branches below depend on
    // it being this way round.
    const float aspect = height / width;
    const int32_t mode = cam.s32(record::fov_mode);
    // Mode 0 derives fov_x from fov_y, and mode 1 does the reverse; other modes keep both as
    // stored. The ratio applies to the tangents, not the angles: at 0.75, a vertical field of 60
    // degrees gives 0.577 / 0.75 = 0.770, hence about 75 degrees across.
    if (mode == 0) {
        const float t = tan_of(rdram, ctx, cam.f32(record::fov_y) * 0.5f) / aspect;
        cam.set_f32(record::fov_x, 2.0f * misc_angle(rdram, ctx, misc_slot::atan, t));
    } else if (mode == 1) {
        const float t = aspect * tan_of(rdram, ctx, cam.f32(record::fov_x) * 0.5f);
        cam.set_f32(record::fov_y, 2.0f * misc_angle(rdram, ctx, misc_slot::atan, t));
    }
    // The edges are kept as tangents of the half angles, in the order -x, +x, -y, +y. They have to
    // be computed after the branches above, which may have just changed one of the fields.
    cam.set_f32(record::frustum, -tan_of(rdram, ctx, cam.f32(record::fov_x) * 0.5f));
    cam.set_f32(record::frustum + 4, tan_of(rdram, ctx, 0.5f * cam.f32(record::fov_x)));
    cam.set_f32(record::frustum + 8, -tan_of(rdram, ctx, cam.f32(record::fov_y) * 0.5f));
    cam.set_f32(record::frustum + 12, tan_of(rdram, ctx, 0.5f * cam.f32(record::fov_y)));
    call_word(rdram, ctx, neighbour_words::channels, chan_slot::set_viewport,
              {signed_word(cam.s16(record::channel)), signed_word(cam.s16(record::view_x0)),
               signed_word(cam.s16(record::view_x1)), signed_word(cam.s16(record::view_y0)),
               signed_word(cam.s16(record::view_y1))});
    // The scale passed is the one already stored; the call is made because camm_setNearScale also
    // hands the new frustum to the channel.
    module.call(rdram, ctx, camm_setNearScale_offset, {address, bits(cam.f32(record::near_scale))});
}

TRELIC_FUNC void camm_setNearScale(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord cam(rdram, args.word(0));
    const float scale = std::bit_cast<float>(args.word(1));
    cam.set_f32(record::near_scale, scale);
    // The scale is applied only to the value sent, and near_plane keeps its base, so repeated
    // calls do not build up: a base of 0.5 with scale 0.2 sends 0.1, and a later scale of 1 sends
    // 0.5 again. The frustum words pass as raw float bits.
    call_word(rdram, ctx, neighbour_words::channels, chan_slot::set_frustum,
              {signed_word(cam.s16(record::channel)), cam.u32(record::frustum), cam.u32(record::frustum + 4),
               cam.u32(record::frustum + 8), cam.u32(record::frustum + 12),
               bits(cam.f32(record::near_plane) * scale), cam.u32(record::far_plane)});
}

TRELIC_FUNC void camm_setViewMatrix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    // Replaces only the matrix. The shown yaw, pitch and distance stay as they were, so the next
    // camm_buildView overwrites what is set here.
    matrix_copy(rdram, ctx, args.word(0) + record::view_matrix, args.word(1));
}

/// The target set-up of tag 11: the car module found afresh, a default preset, the
/// projection, the snap to the preset and the matrix handed to the channel.
void set_target(uint8_t* rdram, trelic_context* ctx, uint32_t address, uint32_t car) {
    const kit::GuestRecord cam(rdram, address);
    // hit_blocks and excused call the car module through this cell, so it has to be filled before
    // a probe meets a surface or a car.
    camera_cells(rdram).set_u32(state::cara_exports, module_get(rdram, ctx, main_data::car_module_tag));
    cam.set_u32(record::target, car);
    // An index of -1 means that none has been chosen. Two players get preset 9, fewer get 1 and
    // more get 10; an index already chosen is kept.
    if (cam.s32(record::preset_index) == -1) {
        const int32_t players = kit::guest_s32(rdram, main_data::players);
        cam.set_s32(record::preset_index, players == 2 ? 9 : (players < 3 ? 1 : 10));
    }
    module.call(rdram, ctx, camm_applyProjection_offset, {address});
    module.call(rdram, ctx, camm_setView_offset, {address, signed_word(-1)});
    call_word(rdram, ctx, neighbour_words::channels, chan_slot::set_camera,
              {signed_word(cam.s16(record::channel)), address + record::view_matrix});
}

/// A shake request's amplitude and frame count by kind; false when the request is ignored.
bool shake_request(const kit::GuestRecord& cam, const kit::GuestRecord& p, uint8_t kind, float amount) {
    const float m = amount < 0.0f ? -amount : amount;
    const auto clamp = [](float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); };
    // Kind 1 counts only under a preset that does not show the car, and is then handled and stored
    // as kind 2. A refused request leaves the record untouched.
    if (kind == 1) {
        if (p.s32(preset::show_car) != 0) {
            return false;
        }
        kind = 2;
    }
    float s = 1.0f;
    if (kind == 2) {
        // Grows with the size of the amount, whatever its sign: 15 gives 0.5, and 30 or more gives
        // 1.
        s = clamp(m / 30.0f);
        cam.set_s32(record::shake_frames, 7);
    } else if (kind == 3) {
        // Runs the other way, strongest at zero: an amount of 3 gives 0.8, and 15 or more gives 0.
        s = 1.0f - clamp(m / 15.0f);
        cam.set_s32(record::shake_frames, 12);
    }
    const float old = cam.f32(record::shake_amount);
    // A weaker request does not soften a running shake: 0.5 arriving on 0.8 leaves 0.8. The kind
    // is still replaced by the newest, and so is the frame count for kinds 2 and 3.
    cam.set_f32(record::shake_amount, old > s ? old : s);
    cam.set_u8(record::shake_kind, kind);
    return true;
}

// Walks a variable argument list of tags, each followed by its value, until a tag outside the
// known range ends it. The values must be read with the right width, because one misread word
// would shift everything after it.
TRELIC_FUNC void camm_setAttributes(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const kit::GuestRecord cam(rdram, address);
    // The preset is resolved once, before the list is read. The frozen and shake tags judge by
    // this preset even if a target tag earlier in the same list has chosen another.
    const int32_t index = static_cast<int32_t>(module.call(rdram, ctx, camm_resolvePreset_offset, {address}).v0);
    const kit::GuestRecord p(rdram, preset_address(index));
    const uint32_t channel = signed_word(cam.s16(record::channel));
    int k = 1;
    const auto next_word = [&] { return args.word(k++); };
    const auto next_double = [&] {
        // With a tag in word 1, k is 2 and the double fills words 2 and 3. If the next tag is in
        // word 4, k is 5, so word 5 is skipped and the double is read from 6.
        k += k & 1; // a double starts at the next 8-byte-aligned word
        const double v = std::bit_cast<double>(args.doubleword(k));
        k += 2;
        return static_cast<float>(v);
    };
    for (;;) {
        // Only the low 16 bits count, taken as signed, so zero and negative tags both end the
        // list.
        const int32_t tag = static_cast<int16_t>(next_word() & 0xFFFF);
        if (tag <= 0 || tag >= attribute::first_past) {
            return;
        }
        // Marks the projection as out of date without recomputing it. A target tag later in the
        // list applies the projection and clears the mark; otherwise it stays set when the list
        // ends.
        const auto dirty = [&cam] { cam.set_s32(record::proj_dirty, 1); };
        switch (static_cast<uint32_t>(tag)) {
        case attribute::split: {
            const uint32_t v = next_word();
            call_word(rdram, ctx, neighbour_words::channels, chan_slot::set_flags, {channel, 2});
            call_word(rdram, ctx, neighbour_words::channels, chan_slot::set, {channel, split_key, v != 0 ? 1u : 2u, 0});
            break;
        }
        case attribute::view_x0: dirty(); cam.set_u16(record::view_x0, static_cast<uint16_t>(next_word())); break;
        case attribute::view_x1: dirty(); cam.set_u16(record::view_x1, static_cast<uint16_t>(next_word())); break;
        case attribute::view_y1: dirty(); cam.set_u16(record::view_y1, static_cast<uint16_t>(next_word())); break;
        case attribute::view_y0: dirty(); cam.set_u16(record::view_y0, static_cast<uint16_t>(next_word())); break;
        case attribute::near_plane: dirty(); cam.set_f32(record::near_plane, next_double()); break;
        case attribute::far_plane: dirty(); cam.set_f32(record::far_plane, next_double()); break;
        case attribute::fov_x: dirty(); cam.set_f32(record::fov_x, next_double()); break;
        case attribute::fov_y: dirty(); cam.set_f32(record::fov_y, next_double()); break;
        case attribute::fov_mode: dirty(); cam.set_s32(record::fov_mode, static_cast<int32_t>(next_word())); break;
        case attribute::target: set_target(rdram, ctx, address, next_word()); break;
        case attribute::player: cam.set_u16(record::player_index, static_cast<uint16_t>(next_word())); break;
        case attribute::environment:
            module.call(rdram, ctx, camm_bindEnvironment_offset, {address, next_word()});
            break;
        case attribute::frozen:
            cam.set_u8(record::frozen, static_cast<uint8_t>(next_word()));
            // Freezing from a preset that does not show the car switches to preset 13, the one the
            // orbit uses. Clearing the flag does not switch back here.
            if (cam.u8(record::frozen) != 0 && p.s32(preset::show_car) == 0) {
                module.call(rdram, ctx, camm_setView_offset, {address, 13});
            }
            break;
        case attribute::probe_sight_line: cam.set_u8(record::probe_sight_line, static_cast<uint8_t>(next_word())); break;
        case attribute::probe_clearance: cam.set_u8(record::probe_clearance, static_cast<uint8_t>(next_word())); break;
        case attribute::explosion_check: cam.set_u8(record::explosion_check, static_cast<uint8_t>(next_word())); break;
        case attribute::shake: {
            // Kind and amount are read in separate statements because both move k, and C++ does
            // not fix the order in which function arguments are evaluated. Both are consumed even
            // when the request is refused, so the list stays in step.
            const uint8_t kind = static_cast<uint8_t>(next_word());
            shake_request(cam, p, kind, next_double());
            break;
        }
        case attribute::track_cursor: cam.set_u32(record::track_cursor, next_word()); break;
        // Nothing tells how many words an unhandled tag's value takes, so reading cannot go on
        // past it.
        default: return;
        }
    }
}

} // namespace camera_setup_cpp
