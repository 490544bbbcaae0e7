#pragma once
// What COLR's routines share: its cells, the conversions between RGB and HSV called at
// their own routines through a guest temporary for their three results, and the stores
// of truncated channel values.
#include <array>
#include <cstdint>

#include "game/engine/colour/colour_grading.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/engine/render_core/console_float.h"

namespace game::engine::colour_grading {

using Triple = std::array<float, 3>;

/// A scale of the module's data, an f64, as the single-precision passes use it.
inline float scale_of(uint8_t* rdram, uint32_t cell) {
    return static_cast<float>(kit::guest_f64(rdram, module.address_of(cell)));
}

/// Calls qzColorRgbToHsv and qzColorHsvToRgb for a pass; the results land in a
/// temporary of the guest stack that lives as long as the converter.
class Converter {
public:
    Converter(uint8_t* rdram, trelic_context* ctx)
        : rdram_(rdram), ctx_(ctx), frame_(ctx, 12), out_(frame_.reserve(12)) {}

    Triple to_hsv(float r, float g, float b) { return convert(qzColorRgbToHsv_offset, r, g, b); }
    Triple to_rgb(float h, float s, float v) { return convert(qzColorHsvToRgb_offset, h, s, v); }

private:
    Triple convert(uint32_t routine, float a, float b, float c) {
        kit::GuestCall(rdram_, ctx_)
            .single(a)
            .single(b)
            .single(c)
            .word(out_)
            .word(out_ + 4)
            .word(out_ + 8)
            .call(module.address_of(routine));
        const kit::GuestRecord out(rdram_, out_);
        return {out.f32(0), out.f32(4), out.f32(8)};
    }

    uint8_t* rdram_;
    trelic_context* ctx_;
    kit::GuestStackFrame frame_;
    uint32_t out_;
};

/// The truncated value as a full-width store takes it: a negative (or invalid) result
/// stores all ones, otherwise its low bits.
inline uint32_t truncate_or_all_ones(float value, uint32_t all_ones) {
    const int32_t v = engine::truncate_to_word(value);
    return v < 0 ? all_ones : static_cast<uint32_t>(v) & all_ones;
}

/// A colour byte's new value.
inline uint8_t trunc8(float value) {
    return static_cast<uint8_t>(truncate_or_all_ones(value, 0xFFu));
}

inline uint16_t trunc16(float value) {
    return static_cast<uint16_t>(truncate_or_all_ones(value, 0xFFFFu));
}

/// A packed field's new value: truncated, shifted into place by the caller unmasked.
inline uint32_t field(float value) {
    return static_cast<uint32_t>(engine::truncate_to_word(value));
}

} // namespace game::engine::colour_grading
