// The bracket: its three two-pixel strips, or the filled rectangle, as pairs of triangles in
// one colour between a pushed and popped render state; and the scene message centred in the
// current camera's view, stepped down by the line height of the font current on entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "game/car/camera.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/ui/font.h"
#include "selection_world.h"

namespace selection_bracket_message_test {

using namespace selection_test;
namespace stat_slot = game::engine::render_state::slot;
namespace dgeo_slot = game::engine::frame_vertices::slot;
namespace font_slot = game::engine::font::slot;
namespace camera_record = game::car::camera::record;

using Vertex = std::pair<int32_t, int32_t>;
// Edges in the order x0, x1, y0, y1, whereas the bracket routine takes its corners as x0, y0, x1,
// y1. The defaulted comparison is what lets whole lists of boxes be compared in one expectation.
struct Box {
    int32_t x0, x1, y0, y1;
    bool operator==(const Box&) const = default;
};

// Turns the recorded engine calls into plain shapes and state lists, so that the tests compare
// geometry and order and leave the split of a box into triangles open to either diagonal.
class SelectionBracketMessage : public SelectionWorld {
protected:
    void SetUp() override {
        SelectionWorld::SetUp();
        load();
        // Calls recorded while loading would otherwise be counted with those of the routine under
        // test.
        spy_calls().clear();
    }

    /// The batches the frame vertex buffer was given, checking each vertex's zeros and colour.
    std::vector<std::vector<Vertex>> batches(const std::array<uint32_t, 4>& colour) {
        std::vector<std::vector<Vertex>> all;
        // Tracks whether a strip has been marked and not yet drawn. Marks and draws must
        // alternate, each vertex must fall between the two, and nothing may be left open at the
        // end.
        bool open = false;
        for (const SpyCall& call : calls_to(four_cc("DGEO"))) {
            if (call.slot == dgeo_slot::mark_strip) {
                EXPECT_FALSE(open);
                open = true;
                all.emplace_back();
            } else if (call.slot == dgeo_slot::draw_strip) {
                EXPECT_TRUE(open);
                open = false;
            } else {
                EXPECT_EQ(call.slot, dgeo_slot::add_vertex);
                EXPECT_TRUE(open);
                // Words 0 and 1 are the position, words 2 to 4 must be zero, and words 5 to 8
                // carry the colour in the order the bracket routine was given it.
                EXPECT_EQ((std::array<uint32_t, 7>{call.word(2), call.word(3), call.word(4), call.word(5), call.word(6),
                                                   call.word(7), call.word(8)}),
                          (std::array<uint32_t, 7>{0, 0, 0, colour[0], colour[1], colour[2], colour[3]}));
                // A vertex arriving before the first mark has already failed the check above; the
                // guard keeps back() from being called on an empty list.
                if (!all.empty()) {
                    all.back().push_back({static_cast<int32_t>(call.word(0)), static_cast<int32_t>(call.word(1))});
                }
            }
        }
        EXPECT_FALSE(open);
        return all;
    }
    /// The rectangle two triangles cover: they take the box's four corners and each leaves out
    /// one of two opposite corners, so that they meet along the other diagonal.
    static Box covered(const std::vector<Vertex>& v) {
        EXPECT_EQ(v.size(), 6u);
        // The indexing below needs six vertices, so a batch of another size fails and yields an
        // all-zero box instead of reading past the end.
        if (v.size() != 6) {
            return {};
        }
        const auto [min_x, max_x] =
            std::minmax({v[0].first, v[1].first, v[2].first, v[3].first, v[4].first, v[5].first});
        const auto [min_y, max_y] =
            std::minmax({v[0].second, v[1].second, v[2].second, v[3].second, v[4].second, v[5].second});
        // For a box without width or height these four collapse into fewer entries, and the checks
        // below then fail.
        const std::set<Vertex> corners = {{min_x, min_y}, {min_x, max_y}, {max_x, min_y}, {max_x, max_y}};
        const std::set<Vertex> first(v.begin(), v.begin() + 3), second(v.begin() + 3, v.end());
        // As a set, the six vertices must reduce to the four corners: two are shared by both
        // triangles and none lies elsewhere.
        EXPECT_EQ(std::set<Vertex>(v.begin(), v.end()), corners);
        // Three distinct corners per triangle, since a repeated vertex would make it cover
        // nothing.
        EXPECT_EQ(first.size(), 3u);
        EXPECT_EQ(second.size(), 3u);
        std::vector<Vertex> left_out;
        for (const Vertex& c : corners) {
            if (first.count(c) == 0 || second.count(c) == 0) {
                left_out.push_back(c);
            }
        }
        EXPECT_EQ(left_out.size(), 2u);
        if (left_out.size() == 2) {
            // Opposite corners differ in both x and y. If the two left out were neighbours, such
            // as both top corners, the triangles would overlap and leave part of the box
            // uncovered.
            EXPECT_TRUE(left_out[0].first != left_out[1].first && left_out[0].second != left_out[1].second)
                << "the triangles leave out opposite corners";
        }
        return {min_x, max_x, min_y, max_y};
    }
    /// The render-state calls around the drawing.
    std::vector<std::pair<uint32_t, uint32_t>> render_states() {
        std::vector<std::pair<uint32_t, uint32_t>> states;
        for (const SpyCall& call : spy_calls()) {
            if (call.tag == four_cc("STAT")) {
                // Only the slot matters for push and pop, so their first word is recorded as 0
                // rather than compared. For the flag calls it is the mask.
                states.push_back(
                    {call.slot, call.slot == stat_slot::push || call.slot == stat_slot::pop ? 0 : call.word(0)});
            } else if (call.tag == four_cc("DGEO") && call.slot == dgeo_slot::mark_strip) {
                // No real slot is expected to be ~0u, so this entry places each batch among the
                // state calls and the order of the two can be checked together.
                states.push_back({~0u, 0}); // a batch
            }
        }
        return states;
    }
};

TEST_F(SelectionBracketMessage, BracketIsThreeTwoPixelStripsOrWithNoNotchOneFilledRectangle) {
    const std::array<uint32_t, 4> colour{12, 250, 77, 190};
    // The first argument is the notch, then x0, y0, x1, y1 and the colour. With notch 7 the
    // upright is centred on x = 100 + 7 + 1 = 108, and the horizontal strips reach one pixel
    // either side of y = 400 and y = 200.
    run(slct::slct_drawBracket_offset, {7, 100, 200, 300, 400, colour[0], colour[1], colour[2], colour[3]});
    std::vector<Box> boxes;
    for (const auto& batch : batches(colour)) {
        boxes.push_back(covered(batch));
    }
    // Along the bottom from x0 to the notch, up beside the notch, along the top to x1.
    EXPECT_EQ(boxes, (std::vector<Box>{{100, 107, 399, 401}, {107, 109, 199, 401}, {108, 300, 199, 201}}));
    const std::vector<std::pair<uint32_t, uint32_t>> around = {{stat_slot::push, 0},
                                                               {stat_slot::set_flags, 0x800000},
                                                               {stat_slot::clear_flags, 0xBE7C0000},
                                                               {~0u, 0},
                                                               {~0u, 0},
                                                               {~0u, 0},
                                                               {stat_slot::pop, 0}};
    EXPECT_EQ(render_states(), around);

    spy_calls().clear();
    // A notch of 0 selects the filled form, which uses the given corners exactly, without the
    // one-pixel widening of the strips.
    run(slct::slct_drawBracket_offset, {0, 100, 200, 300, 400, colour[0], colour[1], colour[2], colour[3]});
    const auto filled = batches(colour);
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_EQ(covered(filled[0]), (Box{100, 300, 200, 400}));
    // The same state calls as before, with one batch in place of three.
    EXPECT_EQ(render_states(),
              (std::vector<std::pair<uint32_t, uint32_t>>{around[0], around[1], around[2], around[3], around[6]}));
}

struct MessageCase {
    int16_t left, right, top, bottom;
    int32_t line_height; // of the font current on entry
    int32_t width;
    // x is left + (right - left) / 2 - width / 2, each half truncated by itself. For the second
    // case: 21 + (-21 / 2 = -10) - (9 / 2 = 4) = 7. y is the middle of the view plus two and a
    // half line heights: 5 - 2 + 14 + 3 = 20.
    int32_t x, y;
};

TEST_F(SelectionBracketMessage, MessageIsCentredInTheCameraViewWithTheEntryFontsLineHeight) {
    const uint32_t camera = game::kit::engine_heap_allocate(rdram(), &ctx_, camera_record_bytes);
    ram.write_u32(cell(slct_state::cameras + 4), camera);
    // The slot holds the address of the entry in the camera table, not of the camera itself, so
    // the routine has two pointers to follow.
    ram.write_u32(cell(slct_state::camera_slot), cell(slct_state::cameras + 4));
    const uint32_t text = ram.read_u32(cell(slct_state::scene_message_text));
    ASSERT_EQ(text_at(text), "SCENE NOTE");

    // Static, so that the lambdas below can read them without capturing anything.
    static MessageCase current;
    static bool message_font_selected = false;
    spy_behaviours()[{four_cc("FONT"), font_slot::set}] = [](uint8_t* rdram, trelic_context* ctx) {
        message_font_selected = game::kit::Arguments(rdram, ctx).word(0) == 5;
    };
    spy_behaviours()[{four_cc("FONT"), font_slot::get_line_height}] = [](uint8_t*, trelic_context* ctx) {
        // Once font 5 is selected the height becomes 1000, so a y computed from the later query
        // would land far from the expected value.
        game::kit::return_signed(ctx, message_font_selected ? 1000 : current.line_height);
    };
    spy_behaviours()[{four_cc("FONT"), font_slot::get_text_width}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_signed(ctx, current.width);
    };
    // The halvings truncate toward zero, also of a negative span and an odd height or width.
    const MessageCase cases[] = {
        {20, 300, 30, 210, 10, 50, 135, 145}, {21, 0, 5, 0, 7, 9, 7, 20}, {-40, 41, 100, 101, 3, 51, -25, 107}};
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "view " << c.left << ".." << c.right << " x " << c.top << ".." << c.bottom);
        current = c;
        // The previous case left font 5 selected; without this reset the query on entry would
        // already answer 1000.
        message_font_selected = false;
        // The view edges are 16-bit signed values, so -40 is stored as its bit pattern and must be
        // sign-extended when read.
        ram.write_u16(camera + camera_record::view_x0, static_cast<uint16_t>(c.left));
        ram.write_u16(camera + camera_record::view_x1, static_cast<uint16_t>(c.right));
        ram.write_u16(camera + camera_record::view_y0, static_cast<uint16_t>(c.top));
        ram.write_u16(camera + camera_record::view_y1, static_cast<uint16_t>(c.bottom));
        spy_calls().clear();
        run(slct::slct_drawSceneMessage_offset);
        const auto calls = calls_to(four_cc("FONT"));
        ASSERT_EQ(calls.size(), 5u);
        EXPECT_EQ(calls[0].slot, font_slot::get_line_height);
        EXPECT_EQ(calls[1].slot, font_slot::set);
        EXPECT_EQ(calls[1].word(0), 5u);
        EXPECT_EQ(calls[2].slot, font_slot::get_text_width);
        EXPECT_EQ(calls[2].word(0), text);
        // The height is asked for again under the message font, yet the expected y depends only on
        // the first answer.
        EXPECT_EQ(calls[3].slot, font_slot::get_line_height);
        EXPECT_EQ(calls[4].slot, font_slot::print);
        EXPECT_EQ(static_cast<int32_t>(calls[4].word(0)), c.x);
        EXPECT_EQ(static_cast<int32_t>(calls[4].word(1)), c.y);
        EXPECT_EQ(calls[4].word(2), text);
    }
}

} // namespace selection_bracket_message_test
