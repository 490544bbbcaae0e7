// qzTexAnimSet: a scroll record's fields, or the global pause, from a key list in the
// guest's variadic convention (integers as words, reals as 8-aligned doubles).
#include <algorithm>

#include "game/engine/textures/texture_scrolling_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace texture_scrolling_keys_cpp {

using namespace game::engine::texture_scrolling;
namespace kit = game::kit;

/// The next two doubles, as the record's two floats at `s_field` and `s_field + 4`.
void store_pair(kit::ArgumentList& args, const kit::GuestRecord& scroll_record, uint32_t s_field, bool clamped) {
    for (const uint32_t field : {s_field, s_field + 4}) {
        float value = static_cast<float>(args.double_precision());
        if (clamped) {
            value = std::min(std::max(value, 0.0f), 1.0f);
        }
        scroll_record.set_f32(field, value);
    }
}

TRELIC_FUNC void qzTexAnimSet(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx, kit::ArgumentList::Prototype::variadic);
    const kit::GuestRecord scroll_record(rdram, args.word());
    for (;;) {
        const auto which = static_cast<int16_t>(args.word() & 0xFFFFu);
        switch (which) {
        case key::pause: module.cells(rdram).set_u8(state::paused, static_cast<uint8_t>(args.word())); break;
        case key::scale: store_pair(args, scroll_record, scroll::scale_s, false); break;
        case key::speed: store_pair(args, scroll_record, scroll::speed_s, false); break;
        case key::enabled: scroll_record.set_u8(scroll::enabled, static_cast<uint8_t>(args.word())); break;
        case key::offset: store_pair(args, scroll_record, scroll::offset_s, true); break;
        case key::mode:
            scroll_record.set_u8(scroll::mode_s, static_cast<uint8_t>(args.word()));
            scroll_record.set_u8(scroll::mode_t, static_cast<uint8_t>(args.word()));
            break;
        default: // 0, a negative key or one past the last ends the list
            return;
        }
    }
}

} // namespace texture_scrolling_keys_cpp
