// Tint and modulate of the colour bytes of a console vertex array, in RGB or in HSV. A
// vertex whose flag is 0 takes the cube of the factor (in HSV only on the value), which
// pulls it harder; position, flag, texture coordinates and alpha stay as they are.
// QUIRK: a lit vertex's colour bytes hold its normal, so a tint moves the normal and the shading, not a colour.
#include "game/engine/colour/colour_grading_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace colour_vertex_passes_cpp {

using namespace game::engine::colour_grading;
namespace kit = game::kit;

// Recolours an array of vertices in place, touching only their three colour bytes. The RGB entry
// points work channel by channel in their own loops, while the HSV ones hand a lambda to hsv_pass,
// which converts each vertex's colour, shades it and converts it back. In both, flagged picks
// between the plain factor and its cube for each vertex, so one call can mix the two. What does
// not vary by vertex is mostly worked out before the loop.
constexpr uint32_t channels[3] = {vertex::red, vertex::green, vertex::blue};

struct VertexCall {
    uint32_t vertices;
    int32_t count;
    // Tints pass the colour in 0 to 2 and the factors in 3 to 5; modulates pass factors in 0 to 2.
    float v[6];
};

VertexCall read_call(uint8_t* rdram, const trelic_context* ctx, int floats) {
    kit::ArgumentList args(rdram, ctx);
    VertexCall call{};
    call.vertices = args.word();
    call.count = args.signed_word();
    for (int k = 0; k < floats; ++k) {
        call.v[k] = args.single();
    }
    return call;
}

// True selects the plain, linear factor; callers name the result linear for that reason.
bool flagged(const kit::GuestRecord& v) {
    return v.u16(vertex::flag) != 0;
}

/// Runs `shade` on each vertex's HSV colour and stores what it gives back.
template <typename Shade>
void hsv_pass(uint8_t* rdram, trelic_context* ctx, const VertexCall& call, Shade shade) {
    // Read once and used both ways: it brings bytes into the converter's range and the results
    // back to byte range.
    const float scale = scale_of(rdram, state::byte_scale);
    Converter convert(rdram, ctx);
    for (int32_t i = 0; i < call.count; ++i) {
        const kit::GuestRecord v(rdram, call.vertices + vertex::bytes * static_cast<uint32_t>(i));
        const Triple hsv = convert.to_hsv(static_cast<float>(v.u8(vertex::red)) / scale,
                                          static_cast<float>(v.u8(vertex::green)) / scale,
                                          static_cast<float>(v.u8(vertex::blue)) / scale);
        // The flag goes to the lambda because only the value channel depends on it; hue and
        // saturation are treated alike for every vertex.
        const Triple shaded = shade(hsv, flagged(v));
        const Triple rgb = convert.to_rgb(shaded[0], shaded[1], shaded[2]);
        for (int k = 0; k < 3; ++k) {
            v.set_u8(channels[k], trunc8(rgb[k] * scale));
        }
    }
}

TRELIC_FUNC void qzColorTintVtxRgb(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const VertexCall call = read_call(rdram, ctx, 6);
    float cube[3];
    float linear_offset[3];
    float cubed_offset[3];
    for (int k = 0; k < 3; ++k) {
        const float t = call.v[k];
        const float f = call.v[3 + k];
        // For factors between 0 and 1 the cube is smaller, so more of the tint shows. With factor
        // 0.5, tint 1.0 and a byte of 200, the linear result is 100 + 127.5 = 227.5 and the cubed
        // one 25 + 223.125 = 248.125.
        cube[k] = f * f * f;
        linear_offset[k] = (1.0f - f) * 255.0f * t;
        // The offset must use the same cube as the multiplier, so that the two weights add up to
        // one.
        cubed_offset[k] = (1.0f - cube[k]) * 255.0f * t;
    }
    for (int32_t i = 0; i < call.count; ++i) {
        const kit::GuestRecord v(rdram, call.vertices + vertex::bytes * static_cast<uint32_t>(i));
        const bool linear = flagged(v);
        for (int k = 0; k < 3; ++k) {
            const float c = static_cast<float>(v.u8(channels[k]));
            v.set_u8(channels[k],
                     trunc8(linear ? c * call.v[3 + k] + linear_offset[k] : c * cube[k] + cubed_offset[k]));
        }
    }
}

TRELIC_FUNC void qzColorModulateVtxRgb(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const VertexCall call = read_call(rdram, ctx, 3);
    // A zero or negative count runs no iterations, so no separate test is needed.
    for (int32_t i = 0; i < call.count; ++i) {
        const kit::GuestRecord v(rdram, call.vertices + vertex::bytes * static_cast<uint32_t>(i));
        const bool linear = flagged(v);
        for (int k = 0; k < 3; ++k) {
            const float c = static_cast<float>(v.u8(channels[k]));
            const float f = call.v[k];
            // Only the factor is cubed, not the colour: factor 0.5 turns 200 into 100 on a flagged
            // vertex and 25 on the others.
            v.set_u8(channels[k], trunc8(linear ? c * f : f * f * f * c));
        }
    }
}

TRELIC_FUNC void qzColorTintVtxHsv(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const VertexCall call = read_call(rdram, ctx, 6);
    // Leaves before hsv_pass reads the scale and sets up a converter for an empty array.
    if (call.count < 1) {
        return;
    }
    const float th = call.v[0], ts = call.v[1], tv = call.v[2];
    const float fh = call.v[3], fs = call.v[4], fv = call.v[5];
    const float oh = th * (1.0f - fh);
    const float os = ts * (1.0f - fs);
    const float ov = (1.0f - fv) * tv;
    const float cube = fv * fv * fv;
    // The value's offset for unflagged vertices, paired with cube as ov is with fv; swapping them
    // would shift the brightness even where vertex and tint agree.
    const float ov3 = (1.0f - cube) * tv;
    hsv_pass(rdram, ctx, call, [&](const Triple& hsv, bool linear) {
        return Triple{hsv[0] * fh + oh, hsv[1] * fs + os, linear ? hsv[2] * fv + ov : hsv[2] * cube + ov3};
    });
}

TRELIC_FUNC void qzColorModulateVtxHsv(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const VertexCall call = read_call(rdram, ctx, 3);
    if (call.count < 1) {
        return;
    }
    const float fh = call.v[0], fs = call.v[1], fv = call.v[2];
    // Computed once here, as the factor is the same for the whole array; the lambda only chooses
    // between it and fv.
    const float cube = fv * fv * fv;
    hsv_pass(rdram, ctx, call, [&](const Triple& hsv, bool linear) {
        return Triple{hsv[0] * fh, hsv[1] * fs, linear ? hsv[2] * fv : hsv[2] * cube};
    });
}

} // namespace colour_vertex_passes_cpp
