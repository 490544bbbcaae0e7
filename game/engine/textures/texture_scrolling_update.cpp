// The per-frame update on the frame-opening callback list: each enabled listed record's
// offsets move by speed times the frame time, axis S then axis T, each by its mode.
#include "game/engine/textures/texture_scrolling_calls.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace texture_scrolling_update_cpp {

using namespace game::engine::texture_scrolling;
namespace kit = game::kit;

struct Axis {
    uint32_t mode;
    uint32_t speed;
    uint32_t offset;
};
constexpr Axis axes[] = {{scroll::mode_s, scroll::speed_s, scroll::offset_s},
                         {scroll::mode_t, scroll::speed_t, scroll::offset_t}};

void advance(const kit::GuestRecord& record, const Axis& axis, float dt, float low_end, float high_end) {
    const uint8_t mode = record.u8(axis.mode);
    const float speed = record.f32(axis.speed);
    float offset = record.f32(axis.offset);
    if (mode != mode::hold) {
        offset = offset + speed * dt;
    }
    switch (mode) {
    case mode::wrap:
        if (speed > 0.0f && offset >= 1.0f) {
            offset = offset - 1.0f;
        } else if (speed < 0.0f && offset <= 0.0f) {
            offset = offset + 1.0f;
        }
        break;
    case mode::once:
        if (speed > 0.0f && offset >= 1.0f) {
            offset = 1.0f;
            record.set_u8(scroll::enabled, 0);
        } else if (speed < 0.0f && offset <= 0.0f) {
            offset = 0.0f;
            record.set_u8(scroll::enabled, 0);
        }
        break;
    case mode::bounce:
        if (offset >= 1.0f) {
            offset = high_end;
            record.set_f32(axis.speed, -speed);
        } else if (offset <= 0.0f) {
            offset = low_end;
            record.set_f32(axis.speed, -speed);
        }
        break;
    default: // hold keeps the offset; other modes leave it unbounded
        break;
    }
    record.set_f32(axis.offset, offset);
}

TRELIC_FUNC void qzTexAnimUpdate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float dt =
        neighbours.call(rdram, ctx, state::graphics, game::engine::graphics_manager::slot::get_frame_time).f0;
    const kit::GuestRecord s = module.cells(rdram);
    if (s.u8(state::paused) == 1) {
        return;
    }
    const uint32_t list = s.u32(state::list);
    const int32_t length = s.s32(state::length);
    for (int32_t i = 0; i < length; ++i) {
        const kit::GuestRecord record(rdram, kit::guest_word(rdram, list + 4 * static_cast<uint32_t>(i)));
        if (record.u8(scroll::enabled) == 0) {
            continue;
        }
        // Read at every record: the constants live in the module's data image.
        for (const Axis& axis : axes) {
            advance(record, axis, dt, s.f32(state::bounce_low), s.f32(state::bounce_high));
        }
    }
}

} // namespace texture_scrolling_update_cpp
