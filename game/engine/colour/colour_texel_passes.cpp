// Tint and modulate of a packed texel block in place: 16-bit RGBA 5551 texels by their
// three colour fields, intensity and intensity-alpha texels by their intensity fields.
// Alpha bits are kept; there is no per-texel flag and so no cubed factor.
#include <optional>

#include "game/engine/colour/colour_grading_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace colour_texel_passes_cpp {

using namespace game::engine::colour_grading;
namespace kit = game::kit;

// Recolours a block of texels where it lies in guest memory. Each entry point reads the block's
// description and its floats, then picks a path by format: 5551 texels go through rgba_pass,
// directly or wrapped in an HSV round trip, and intensity formats go through intensity_pass with a
// layout from intensity_layout. The passes do the unpacking and repacking, while the entry points
// supply only the arithmetic as a lambda. A format or size without a layout leaves the block
// untouched.
struct TexelCall {
    int32_t format;
    int32_t bits;
    int32_t bytes;
    uint32_t texels;
    // A tint fills all six, the tint colour first and then the factors; a modulate fills only the
    // first three with factors and the rest stay zero.
    float v[6];
};

// The caller's count of floats must not exceed the six that v holds, since the loop does not check
// it.
TexelCall read_call(uint8_t* rdram, const trelic_context* ctx, int floats) {
    kit::ArgumentList args(rdram, ctx);
    TexelCall call{};
    call.format = args.signed_word();
    call.bits = args.signed_word();
    call.bytes = args.signed_word();
    call.texels = args.word();
    for (int k = 0; k < floats; ++k) {
        call.v[k] = args.single();
    }
    return call;
}

/// How an intensity field's new value is stored.
enum class Store { field, trunc8, trunc16 };

/// An intensity layout: the unit walked, its intensity fields (low one first) and their
/// largest value.
struct IntensityLayout {
    // Selects 16-bit or 8-bit access; a 4-bit format still walks bytes and finds two texels in
    // each.
    bool halfword;
    int field_count;
    uint32_t shifts[2];
    uint32_t masks[2]; // of the field, before shifting
    Store store;
    float maximum; // 0 for the 16-bit intensity, whose scale is the module's constant
};

// An empty result means the format and size pair has no intensity layout, and callers must test
// for it before dereferencing.
std::optional<IntensityLayout> intensity_layout(int32_t format, int32_t bits) {
    if (format == texel_format::intensity_alpha) {
        switch (bits) {
        // Each nibble is three bits of intensity above one alpha bit. The byte 0xB6 holds
        // intensities 3 (shift 1) and 5 (shift 5), and the bits outside both masks, 0x11, are the
        // two alphas.
        case 4: return IntensityLayout{false, 2, {1, 5}, {0x7, 0x7}, Store::field, 7.0f};
        case 8: return IntensityLayout{false, 1, {4, 0}, {0xF, 0}, Store::field, 15.0f};
        case 16: return IntensityLayout{true, 1, {8, 0}, {0xFF, 0}, Store::field, 255.0f};
        default: return std::nullopt;
        }
    }
    if (format == texel_format::intensity) {
        switch (bits) {
        case 4: return IntensityLayout{false, 2, {0, 4}, {0xF, 0xF}, Store::field, 15.0f};
        case 8: return IntensityLayout{false, 1, {0, 0}, {0xFF, 0}, Store::trunc8, 255.0f};
        case 16: return IntensityLayout{true, 1, {0, 0}, {0xFFFF, 0}, Store::trunc16, 0.0f};
        default: return std::nullopt;
        }
    }
    return std::nullopt;
}

// The full-width intensity texels, 8 and 16 bits, have their own conversions; narrower fields and
// the intensity-alpha ones share field().
uint32_t stored(Store store, float value) {
    switch (store) {
    case Store::trunc8: return trunc8(value);
    case Store::trunc16: return trunc16(value);
    case Store::field: break;
    }
    return field(value);
}

/// Rewrites every intensity field of the block with `shade` (old intensity -> new value).
template <typename Shade>
void intensity_pass(uint8_t* rdram, const TexelCall& call, const IntensityLayout& layout, Shade shade) {
    const uint32_t unit_bytes = layout.halfword ? 2u : 1u;
    // A negative size counts as zero; without that the cast would turn it into a huge unit count.
    // The division drops an odd last byte of a halfword block.
    const uint32_t units = static_cast<uint32_t>(call.bytes < 0 ? 0 : call.bytes) / unit_bytes;
    for (uint32_t u = 0; u < units; ++u) {
        const uint32_t at = call.texels + unit_bytes * u;
        const uint32_t old = layout.halfword ? kit::guest_u16(rdram, at) : kit::guest_u8(rdram, at);
        uint32_t value = old;
        // Every field is extracted from old, not from value, so the first field's result cannot
        // influence the second. Bits outside the masks, such as alpha, carry over from old.
        for (int k = 0; k < layout.field_count; ++k) {
            const uint32_t intensity = (old >> layout.shifts[k]) & layout.masks[k];
            const uint32_t updated = stored(layout.store, shade(static_cast<float>(intensity)));
            value = (value & ~(layout.masks[k] << layout.shifts[k])) | (updated << layout.shifts[k]);
        }
        if (layout.halfword) {
            kit::guest_put_u16(rdram, at, static_cast<uint16_t>(value));
        } else {
            kit::guest_put_u8(rdram, at, static_cast<uint8_t>(value));
        }
    }
}

// Red, green and blue from the top down, five bits each, with alpha in bit 0: 0xF801 unpacks to
// 31, 0, 0 with alpha set.
constexpr uint32_t rgba_shifts[3] = {11, 6, 1};
constexpr uint32_t rgba_field_mask = 0x1F;
constexpr uint32_t rgba_alpha = 0x1;

/// Rewrites every RGBA 5551 texel's three fields with `shade` (old fields -> new values).
template <typename Shade>
void rgba_pass(uint8_t* rdram, const TexelCall& call, Shade shade) {
    // The size in bytes alone sets the texel count here; the call's bits value plays no part for
    // this format.
    const uint32_t units = static_cast<uint32_t>(call.bytes < 0 ? 0 : call.bytes) / 2u;
    for (uint32_t u = 0; u < units; ++u) {
        const uint32_t at = call.texels + 2 * u;
        const uint32_t old = kit::guest_u16(rdram, at);
        const Triple fields = {static_cast<float>((old >> rgba_shifts[0]) & rgba_field_mask),
                               static_cast<float>((old >> rgba_shifts[1]) & rgba_field_mask),
                               static_cast<float>((old >> rgba_shifts[2]) & rgba_field_mask)};
        // All three fields are handed over together because the HSV round needs the whole colour
        // at once, not channel by channel.
        const Triple updated = shade(fields);
        uint32_t value = old & rgba_alpha;
        for (int k = 0; k < 3; ++k) {
            value |= field(updated[k]) << rgba_shifts[k];
        }
        kit::guest_put_u16(rdram, at, static_cast<uint16_t>(value));
    }
}

/// The HSV round of an RGBA texel: scaled to 0..1 by the field scale, shaded, and back.
template <typename Shade>
void rgba_hsv_pass(uint8_t* rdram, trelic_context* ctx, const TexelCall& call, Shade shade) {
    // The same scale divides on the way in and multiplies on the way out, so an unchanged colour
    // returns to its field range apart from rounding. It is read once for the whole block.
    const float scale = scale_of(rdram, state::field_scale);
    Converter convert(rdram, ctx);
    rgba_pass(rdram, call, [&](const Triple& f) {
        const Triple hsv = convert.to_hsv(f[0] / scale, f[1] / scale, f[2] / scale);
        const Triple shaded = shade(hsv);
        const Triple rgb = convert.to_rgb(shaded[0], shaded[1], shaded[2]);
        return Triple{rgb[0] * scale, rgb[1] * scale, rgb[2] * scale};
    });
}

TRELIC_FUNC void qzColorTintTexRgb(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const TexelCall call = read_call(rdram, ctx, 6);
    const float* t = call.v;
    const float* f = call.v + 3;
    if (call.format == texel_format::rgba5551) {
        float offset[3];
        for (int k = 0; k < 3; ++k) {
            // The constant half of a blend between texel and tint: factor 1 keeps the texel,
            // factor 0 gives the tint scaled to 31. A field of 20 with factor 0.75 and tint 1.0
            // becomes 15 + 7.75 = 22.75 before packing.
            offset[k] = (1.0f - f[k]) * 31.0f * t[k];
        }
        rgba_pass(rdram, call, [&](const Triple& c) {
            return Triple{c[0] * f[0] + offset[0], c[1] * f[1] + offset[1], c[2] * f[2] + offset[2]};
        });
        return;
    }
    const std::optional<IntensityLayout> layout = intensity_layout(call.format, call.bits);
    if (!layout) {
        return;
    }
    // One channel stands for all: red only when it leads, else the later of green and blue on a tie.
    const int m = (t[0] > t[1] && t[0] > t[2]) ? 0 : (t[1] > t[2] ? 1 : 2);
    // A maximum of zero marks the 16-bit intensity layout, whose scale is read from the module's
    // cells instead. The factor comes from the same channel m as the tint, so the two always
    // belong together.
    const float offset = layout->maximum == 0.0f
                             ? module.cells(rdram).f32(state::intensity16_scale) * (1.0f - f[m]) * t[m]
                             : (1.0f - f[m]) * layout->maximum * t[m];
    intensity_pass(rdram, call, *layout, [&](float i) { return i * f[m] + offset; });
}

TRELIC_FUNC void qzColorTintTexHsv(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const TexelCall call = read_call(rdram, ctx, 6);
    const float th = call.v[0], ts = call.v[1], tv = call.v[2];
    const float fh = call.v[3], fs = call.v[4], fv = call.v[5];
    if (call.format == texel_format::rgba5551) {
        // Hue is blended as a plain number, not the short way round the circle: halfway between
        // 0.9 and 0.1 is 0.5, not 0.0.
        const float oh = th * (1.0f - fh);
        const float os = ts * (1.0f - fs);
        const float ov = (1.0f - fv) * tv;
        rgba_hsv_pass(rdram, ctx, call, [&](const Triple& hsv) {
            return Triple{hsv[0] * fh + oh, hsv[1] * fs + os, hsv[2] * fv + ov};
        });
        return;
    }
    // Only intensity-alpha texels take an HSV tint, on their value.
    if (call.format != texel_format::intensity_alpha) {
        return;
    }
    const std::optional<IntensityLayout> layout = intensity_layout(call.format, call.bits);
    if (!layout) {
        return;
    }
    // The format test above leaves only intensity-alpha layouts, whose maximum is never zero, so
    // the module's 16-bit scale is not needed here.
    const float offset = tv * (1.0f - fv) * layout->maximum;
    intensity_pass(rdram, call, *layout, [&](float i) { return i * fv + offset; });
}

TRELIC_FUNC void qzColorModulateTexRgb(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const TexelCall call = read_call(rdram, ctx, 3);
    const float* f = call.v;
    if (call.format == texel_format::rgba5551) {
        rgba_pass(rdram, call, [&](const Triple& c) { return Triple{c[0] * f[0], c[1] * f[1], c[2] * f[2]}; });
        return;
    }
    const std::optional<IntensityLayout> layout = intensity_layout(call.format, call.bits);
    if (!layout) {
        return;
    }
    // An intensity texel has a single value, so the largest of the three factors stands for all:
    // 0.2, 0.8, 0.5 scales an intensity of 200 to 160.
    float largest = f[0];
    if (f[1] > largest) {
        largest = f[1];
    }
    if (f[2] > largest) {
        largest = f[2];
    }
    intensity_pass(rdram, call, *layout, [&](float i) { return i * largest; });
}

TRELIC_FUNC void qzColorModulateTexHsv(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const TexelCall call = read_call(rdram, ctx, 3);
    const float fh = call.v[0], fs = call.v[1], fv = call.v[2];
    if (call.format == texel_format::rgba5551) {
        rgba_hsv_pass(rdram, ctx, call, [&](const Triple& hsv) {
            return Triple{hsv[0] * fh, hsv[1] * fs, hsv[2] * fv};
        });
        return;
    }
    // Unlike the HSV tint, this accepts both intensity formats. Hue and saturation have no
    // counterpart in a single intensity, so only the value factor is applied.
    const std::optional<IntensityLayout> layout = intensity_layout(call.format, call.bits);
    if (!layout) {
        return;
    }
    intensity_pass(rdram, call, *layout, [&](float i) { return i * fv; });
}

} // namespace colour_texel_passes_cpp
