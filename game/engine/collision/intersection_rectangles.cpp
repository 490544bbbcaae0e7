// Segments and axis-aligned rectangles in the plane: whether a segment's box meets a
// rectangle, and the clipping of a segment's end points onto the part of its line inside
// one (the third component carried along); and a matrix row as a signed axis.
#include "game/engine/collision/intersection_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace intersection_rectangles_cpp {

using namespace game::engine::intersection;
using game::kit::ArgumentList;

struct Rectangle {
    float x_min;
    float x_max;
    float y_min;
    float y_max;
};

Rectangle read_rectangle(ArgumentList& args) {
    Rectangle r;
    r.x_min = args.single();
    r.x_max = args.single();
    r.y_min = args.single();
    r.y_max = args.single();
    return r;
}

/// Touching intervals overlap.
bool apart(float a0, float a1, float low, float high) {
    if (a1 > a0) {
        return low > a1 || a0 > high;
    }
    return low > a0 || high < a1;
}

TRELIC_FUNC void qzIsctSegmentRectOverlap(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    ArgumentList args(rdram, ctx);
    const float x0 = args.single();
    const float y0 = args.single();
    const float x1 = args.single();
    const float y1 = args.single();
    const Rectangle r = read_rectangle(args);
    const bool disjoint = apart(x0, x1, r.x_min, r.x_max) || apart(y0, y1, r.y_min, r.y_max);
    game::kit::return_signed(ctx, disjoint ? 0 : 1);
}

struct Segment {
    float x0;
    float y0;
    float x1;
    float y1;
};

/// Moves one end point onto the line y = b + k x inside the rectangle: x first, then y,
/// each clamp deriving the other coordinate from the line.
void clip_end(float& x, float& y, float k, float b, const Rectangle& r) {
    if (x < r.x_min) {
        x = r.x_min;
        y = b + k * r.x_min;
    } else if (x > r.x_max) {
        x = r.x_max;
        y = b + k * r.x_max;
    }
    if (y < r.y_min) {
        y = r.y_min;
        if (k != 0.0f) {
            x = (r.y_min - b) / k;
        }
    } else if (y > r.y_max) {
        y = r.y_max;
        if (k != 0.0f) {
            x = (r.y_max - b) / k;
        }
    }
}

float clamp_to(float v, float low, float high) {
    if (v < low) {
        return low;
    }
    if (v > high) {
        return high;
    }
    return v;
}

/// The clipped segment; `vertical` tells the caller that x0 equalled x1.
Segment clip(Segment s, const Rectangle& r, bool& vertical) {
    vertical = s.x0 == s.x1;
    if (vertical) {
        if (s.x0 < r.x_min) {
            s.x0 = s.x1 = r.x_min;
        } else if (s.x0 > r.x_max) {
            s.x0 = s.x1 = r.x_max;
        }
        s.y0 = clamp_to(s.y0, r.y_min, r.y_max);
        s.y1 = clamp_to(s.y1, r.y_min, r.y_max);
        return s;
    }
    const float k = (s.y1 - s.y0) / (s.x1 - s.x0);
    const float b = s.y1 - s.x1 * k;
    clip_end(s.x0, s.y0, k, b, r);
    clip_end(s.x1, s.y1, k, b, r);
    return s;
}

float f32_at(uint8_t* rdram, uint32_t address) {
    return game::kit::guest_f32(rdram, address);
}

TRELIC_FUNC void qzIsctClipSegment2d(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    ArgumentList args(rdram, ctx);
    uint32_t places[4];
    for (uint32_t& place : places) {
        place = args.word();
    }
    const Rectangle r = read_rectangle(args);
    bool vertical = false;
    const Segment s =
        clip({f32_at(rdram, places[0]), f32_at(rdram, places[1]), f32_at(rdram, places[2]), f32_at(rdram, places[3])},
             r, vertical);
    game::kit::guest_put_f32(rdram, places[0], s.x0);
    game::kit::guest_put_f32(rdram, places[1], s.y0);
    game::kit::guest_put_f32(rdram, places[2], s.x1);
    game::kit::guest_put_f32(rdram, places[3], s.y1);
}

TRELIC_FUNC void qzIsctClipSegment3d(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    ArgumentList args(rdram, ctx);
    uint32_t places[6]; // x0, y0, z0, x1, y1, z1
    for (uint32_t& place : places) {
        place = args.word();
    }
    const Rectangle r = read_rectangle(args);
    const Segment before = {f32_at(rdram, places[0]), f32_at(rdram, places[1]), f32_at(rdram, places[3]),
                            f32_at(rdram, places[4])};
    const float z0 = f32_at(rdram, places[2]);
    const float z1 = f32_at(rdram, places[5]);
    bool vertical = false;
    const Segment after = clip(before, r, vertical);
    game::kit::guest_put_f32(rdram, places[0], after.x0);
    game::kit::guest_put_f32(rdram, places[1], after.y0);
    game::kit::guest_put_f32(rdram, places[3], after.x1);
    game::kit::guest_put_f32(rdram, places[4], after.y1);
    if (vertical) {
        return;
    }
    // Each end's third component follows the fraction of the segment it moved by.
    const float dx = before.x1 - before.x0;
    const float dy = before.y1 - before.y0;
    const float dz = z1 - z0;
    float new_z0 = z0;
    if (after.x0 != before.x0 && dx != 0.0f) {
        new_z0 = z0 + ((after.x0 - before.x0) / dx) * dz;
    } else if (after.y0 != before.y0 && dy != 0.0f) {
        new_z0 = z0 + ((after.y0 - before.y0) / dy) * dz;
    }
    float new_z1 = z1;
    if (after.x1 != before.x1 && dx != 0.0f) {
        new_z1 = z1 + ((after.x1 - before.x1) / dx) * dz;
    } else if (after.y1 != before.y1 && dy != 0.0f) {
        new_z1 = z1 + ((after.y1 - before.y1) / dy) * dz;
    }
    game::kit::guest_put_f32(rdram, places[2], new_z0);
    game::kit::guest_put_f32(rdram, places[5], new_z1);
}

TRELIC_FUNC void qzIsctMatrixAxis(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t matrix = args.word(0);
    const auto code = static_cast<int16_t>(args.word(1));
    const uint32_t out = args.word(2);
    if (code == 0 || code < -3 || code > 3) {
        return;
    }
    const uint32_t row = matrix + 16 * static_cast<uint32_t>((code < 0 ? -code : code) - 1);
    // Bit for bit; a negative code flips each word's sign bit.
    const uint32_t sign = code < 0 ? 0x80000000u : 0u;
    for (uint32_t i = 0; i < 3; ++i) {
        game::kit::guest_word(rdram, out + 4 * i) = game::kit::guest_word(rdram, row + 4 * i) ^ sign;
    }
}

} // namespace intersection_rectangles_cpp
