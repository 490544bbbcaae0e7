// Conversions between red, green, blue and hue, saturation, value, in single precision
// in the game's order of operations (the passes truncate what comes back, so the order
// shows). A grey colour has the hue -1.0.
#include "game/engine/colour/colour_grading_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace colour_space_cpp {

using namespace game::engine::colour_grading;
namespace kit = game::kit;

// Converts one colour per call between the two forms, with hue held as a fraction of a full turn
// rather than in degrees. Each entry point unpacks three floats and three destination addresses
// from the guest call, works in locals and stores its three results through those addresses in one
// go. Both directions share one scheme: the hue circle is cut into six sectors, and the largest
// channel decides which sectors apply.
struct Outputs {
    uint32_t a;
    uint32_t b;
    uint32_t c;
};

struct Call {
    float x;
    float y;
    float z;
    Outputs out;
};

// Each read takes the next argument, so the reads must stay separate statements in this order:
// three values, then three addresses.
Call read_call(uint8_t* rdram, const trelic_context* ctx) {
    kit::ArgumentList args(rdram, ctx);
    Call call{};
    call.x = args.single();
    call.y = args.single();
    call.z = args.single();
    call.out.a = args.word();
    call.out.b = args.word();
    call.out.c = args.word();
    return call;
}

void write(uint8_t* rdram, const Outputs& out, float a, float b, float c) {
    kit::guest_put_f32(rdram, out.a, a);
    kit::guest_put_f32(rdram, out.b, b);
    kit::guest_put_f32(rdram, out.c, c);
}

TRELIC_FUNC void qzColorRgbToHsv(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Call call = read_call(rdram, ctx);
    const float r = call.x;
    const float g = call.y;
    const float b = call.z;
    float max = r;
    if (g > r) {
        max = g;
    }
    float min = r;
    if (r > g) {
        min = g;
    }
    if (b > max) {
        max = b;
    }
    if (b < min) {
        min = b;
    }
    // Equal extremes mean no spread: d would be zero and the divisions below would break, so
    // greys, black included, leave here.
    if (max == min) {
        write(rdram, call.out, -1.0f, 0.0f, max);
        return;
    }
    const float d = max - min;
    float h;
    // Ties go to red, then green. For 0.2, 0.4, 0.6 blue leads: d is 0.4, h is 0.5 - 1.0 + 4.0 =
    // 3.5, then 210 degrees, stored as about 0.583.
    if (max == r) {
        h = (max - b) / d - (max - g) / d;
    } else if (max == g) {
        h = ((max - r) / d - (max - b) / d) + 2.0f;
    } else {
        h = ((max - g) / d - (max - r) / d) + 4.0f;
    }
    h = h * 60.0f;
    // Only the red case can go negative, when blue exceeds green: 1.0, 0.0, 0.5 gives -30, which
    // wraps to 330.
    if (h < 0.0f) {
        h = h + 360.0f;
    }
    write(rdram, call.out, h / 360.0f, d / max, max);
}

TRELIC_FUNC void qzColorHsvToRgb(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Call call = read_call(rdram, ctx);
    const float s = call.y;
    const float v = call.z;
    if (s <= module.cells(rdram).f32(state::grey_threshold)) {
        write(rdram, call.out, v, v, v);
        return;
    }
    float h = call.x;
    if (h < 0.0f) {
        h = h + 1.0f;
    }
    // A full turn is the same red as 0.0, but times six it would give sector 6, which the switch
    // has no case for.
    if (h == 1.0f) {
        h = 0.0f;
    } else {
        h = h * 6.0f;
    }
    const int32_t i = game::engine::truncate_to_word(h);
    const float f = h - static_cast<float>(i);
    const float p = (1.0f - s) * v;
    const float q = (1.0f - s * f) * v;
    // Both forms equal 1 - f on paper, but sector 4 subtracts in another order and can round
    // differently, so they must not be merged.
    const float rest = i == 4 ? (static_cast<float>(i) - h) + 1.0f : 1.0f - f;
    const float t = (1.0f - s * rest) * v;
    switch (i) {
    case 0: write(rdram, call.out, v, t, p); break;
    case 1: write(rdram, call.out, q, v, p); break;
    case 2: write(rdram, call.out, p, v, t); break;
    case 3: write(rdram, call.out, p, q, v); break;
    case 4: write(rdram, call.out, t, p, v); break;
    case 5: write(rdram, call.out, v, p, q); break;
    default:
        // A hue outside -1.0 to 1.0: no sector, the outputs stay as they were.
        break;
    }
}

} // namespace colour_space_cpp
