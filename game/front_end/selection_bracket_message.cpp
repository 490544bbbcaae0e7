// Two drawings the module's data reaches by address: a one-colour bracket (a short strip at
// the bottom left, a vertical strip and a long strip along the top, each two pixels thick) or
// a filled rectangle, drawn as triangle pairs through the frame vertex buffer; and one line
// of text centred in the current camera's view, under a 3D scene.
#include "game/car/camera.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/ui/font.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_scenes.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace selection_bracket_message_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace stat_slot = game::engine::render_state::slot;
namespace dgeo_slot = game::engine::frame_vertices::slot;
namespace font_slot = game::engine::font::slot;
namespace camera_record = game::car::camera::record;

constexpr uint32_t bracket_set_bits = 0x800000;
constexpr uint32_t bracket_clear_bits = 0xBE7C0000;
constexpr uint32_t message_font = 5;
/// The message stands two and a half lines below the view's centre.
constexpr int32_t message_lines_down = 5;

struct Colour {
    uint32_t r, g, b, a;
};
struct Point {
    int32_t x, y;
};

void stat_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    slot_call(rdram, ctx, slot_words::render_state, slot, words);
}
/// One batch of two triangles.
void draw_triangles(uint8_t* rdram, trelic_context* ctx, const Point (&corners)[6], const Colour& c) {
    slot_call(rdram, ctx, slot_words::frame_vertices, dgeo_slot::mark_strip);
    for (const Point& p : corners) {
        slot_call(rdram, ctx, slot_words::frame_vertices, dgeo_slot::add_vertex,
                  {static_cast<uint32_t>(p.x), static_cast<uint32_t>(p.y), 0, 0, 0, c.r, c.g, c.b, c.a});
    }
    slot_call(rdram, ctx, slot_words::frame_vertices, dgeo_slot::draw_strip);
}

TRELIC_FUNC void slct_drawBracket(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const int32_t notch = args.signed_word(0);
    const int32_t x0 = args.signed_word(1);
    const int32_t y0 = args.signed_word(2);
    const int32_t x1 = args.signed_word(3);
    const int32_t y1 = args.signed_word(4);
    const Colour colour{args.word(5), args.word(6), args.word(7), args.word(8)};
    stat_call(rdram, ctx, stat_slot::push);
    stat_call(rdram, ctx, stat_slot::set_flags, {bracket_set_bits});
    stat_call(rdram, ctx, stat_slot::clear_flags, {bracket_clear_bits});
    if (notch == 0) {
        draw_triangles(rdram, ctx, {{x0, y0}, {x0, y1}, {x1, y0}, {x1, y0}, {x0, y1}, {x1, y1}}, colour);
    } else {
        const int32_t xd = x0 + notch;
        // Along y1 from x0 to the notch, up from y1 to y0 beside it, then along y0 to x1.
        draw_triangles(rdram, ctx, {{x0, y1 - 1}, {x0, y1 + 1}, {xd, y1 - 1}, {xd, y1 - 1}, {x0, y1 + 1}, {xd, y1 + 1}},
                       colour);
        draw_triangles(rdram, ctx,
                       {{xd, y1 + 1}, {xd, y0 - 1}, {xd + 2, y1 + 1}, {xd + 2, y1 + 1}, {xd, y0 - 1}, {xd + 2, y0 - 1}},
                       colour);
        draw_triangles(rdram, ctx,
                       {{xd + 1, y0 - 1}, {x1, y0 - 1}, {xd + 1, y0 + 1}, {xd + 1, y0 + 1}, {x1, y0 - 1}, {x1, y0 + 1}},
                       colour);
    }
    stat_call(rdram, ctx, stat_slot::pop);
}

int32_t font_answer(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    return static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, slot, words).v0);
}

TRELIC_FUNC void slct_drawSceneMessage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t camera = scenes::current_camera(rdram);
    const int32_t left = kit::guest_s16(rdram, camera + camera_record::view_x0);
    const int32_t right = kit::guest_s16(rdram, camera + camera_record::view_x1);
    const int32_t top = kit::guest_s16(rdram, camera + camera_record::view_y0);
    const int32_t bottom = kit::guest_s16(rdram, camera + camera_record::view_y1);
    const int32_t cx = left + (right - left) / 2;
    const int32_t cy = top + (bottom - top) / 2;
    // QUIRK: the line height is that of the font current on entry; the message's font comes after.
    const int32_t line = font_answer(rdram, ctx, font_slot::get_line_height);
    font_answer(rdram, ctx, font_slot::set, {message_font});
    const int32_t base = cy + (message_lines_down * line) / 2;
    const uint32_t text = module.cells(rdram).u32(state::scene_message_text);
    const int32_t width = font_answer(rdram, ctx, font_slot::get_text_width, {text});
    // The game's line loop asks the next line's height; there is no next line.
    font_answer(rdram, ctx, font_slot::get_line_height);
    font_answer(rdram, ctx, font_slot::print,
                {static_cast<uint32_t>(cx - width / 2), static_cast<uint32_t>(base), text});
}

static_assert(stat_slot::push == 20 && stat_slot::pop == 21 && stat_slot::set_flags == 3 &&
              stat_slot::clear_flags == 4);
static_assert(dgeo_slot::add_vertex == 1 && dgeo_slot::mark_strip == 5 && dgeo_slot::draw_strip == 6);
static_assert(font_slot::set == 1 && font_slot::get_text_width == 6 && font_slot::get_line_height == 7 &&
              font_slot::print == 9);

} // namespace selection_bracket_message_cpp
