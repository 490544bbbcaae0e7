/*
 * Lets a test set a pad, call a menu slot through the module's table and look at what came of it,
 * either in emulated memory or in the list of drawn strings. Setup builds the engine world,
 * publishes a handle for each neighbour, installs the spies' answers and loads the menu last. The
 * answers read the fixture's fields at the moment of each call, so a test can change a pad between
 * two calls without installing anything again. Lists, pages and texts are written into emulated
 * memory by builders that return addresses, which go to the slots as plain words.
 */
#pragma once
// A world for the menu module: the engine world with menu loaded from the synthetic image
// (its odd thresholds, pulse start and running countdown in its data), and spies in the
// places of the modules it calls, published in their words of the main data's module
// slot table: rply answers from a pad the test sets per player, ggui says whether its
// menu is shown, FONT records each string it would draw (text, place, colour, font) and
// measures 7 pixels a character and 11 a line; STAT, GMGR, FMTX and DGEO log.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine_world.h"
#include "game/car/replay.h"
#include "game/engine/ui/font.h"
#include "game/front_end/menu.h"
#include "game/kit/guest_arguments.h"
#include "game/race/developer_menu.h"

namespace front_end_test {

using engine_test::bits;
using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
using engine_test::SpyCall;
namespace menu = game::front_end::menu;
namespace menu_slot = game::front_end::menu::slot;
namespace menu_state = game::front_end::menu::state;

/// One player's input as the pad hub reports it.
struct Pad {
    // Negative is left and positive is right; on the other axis positive is up. A default pad is
    // centred with no buttons down.
    float x = 0.0f;
    float y = 0.0f;
    // A mask of button bits, so several buttons can be combined with |.
    uint32_t held = 0;
    uint32_t pressed = 0; // held now and not in the frame before
};

/// A string FONT was given to draw.
struct Drawn {
    int32_t x;
    int32_t y;
    std::string text;
    std::array<uint32_t, 4> colour;
    uint32_t font;
    // Whole records can be compared, so a test can check text, place, colour and font in one
    // expectation.
    bool operator==(const Drawn&) const = default;
};

// GoogleTest uses this to print a record when a comparison fails; without it the message would
// show raw bytes.
inline std::ostream& operator<<(std::ostream& out, const Drawn& d) {
    return out << "'" << d.text << "' at (" << d.x << ", " << d.y << ") in (" << d.colour[0] << ", " << d.colour[1]
               << ", " << d.colour[2] << ", " << d.colour[3] << ") font " << d.font;
}

class MenuWorld : public engine_test::EngineWorld {
protected:
    // Fixed sizes make layouts easy to work out by hand: "a0" is 14 wide, whatever the font.
    static constexpr int32_t character_width = 7;
    static constexpr int32_t line_height = 11;

    MenuWorld()
        : EngineWorld(
              {four_cc("FONT"), four_cc("STAT"), four_cc("GMGR"), four_cc("DGEO"), four_cc("ggui"), four_cc("rply")}) {}

    // The order matters: the base world must exist before anything is acquired or written to
    // memory, and the neighbours are published and answering before the menu is loaded. The fields
    // are reset first, so the menu starts with centred pads and the developer menu hidden.
    void SetUp() override {
        EngineWorld::SetUp();
        pads_ = {};
        gui_shown_ = false;
        drawn_.clear();
        publish_neighbours();
        answer_as_neighbours();
        load();
    }

    void publish_neighbours() {
        const std::pair<uint32_t, uint32_t> published[] = {{four_cc("FONT"), menu::neighbours::font},
                                                           {four_cc("STAT"), menu::neighbours::render_state},
                                                           {four_cc("GMGR"), menu::neighbours::graphics_manager},
                                                           {four_cc("FMTX"), menu::neighbours::float_matrices},
                                                           {four_cc("DGEO"), menu::neighbours::frame_vertices},
                                                           {four_cc("ggui"), menu::neighbours::developer_menu},
                                                           {four_cc("rply"), menu::neighbours::replay}};
        // Each neighbour is acquired and its handle stored in the word assigned to it. A zero
        // handle stops the loop, so no null is published.
        for (const auto& [tag, word] : published) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u);
            ram.write_u32(word, handle);
        }
    }

    void answer_as_neighbours() {
        namespace rply = game::car::replay::slot;
        namespace font = game::engine::font::slot;
        // Answers are keyed by module tag and slot.
        auto& behave = spy_behaviours();
        behave[{four_cc("ggui"), game::race::developer_menu::slot::is_menu_visible}] =
            [this](uint8_t*, trelic_context* ctx) { game::kit::return_unsigned(ctx, gui_shown_ ? 1 : 0); };
        behave[{four_cc("rply"), rply::stick_axis}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            // Word 0 is the player. at() throws for a player beyond 3, so a wrong index ends the
            // test and does not read another pad. Axis 0 gives x, any other gives y.
            const Pad& pad = pads_.at(args.word(0));
            game::kit::return_single(ctx, args.word(1) == 0 ? pad.x : pad.y);
        };
        behave[{four_cc("rply"), rply::button_held}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            // One matching bit is enough: a mask of A and START answers 1 when only START is down.
            game::kit::return_unsigned(ctx, (pads_.at(args.word(0)).held & args.word(1)) != 0 ? 1 : 0);
        };
        behave[{four_cc("rply"), rply::button_pressed}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            // Here every bit of the mask must be pressed, unlike the held question: a mask of up
            // and down with only up pressed answers 0.
            game::kit::return_unsigned(ctx, (pads_.at(args.word(0)).pressed & args.word(1)) == args.word(1) ? 1 : 0);
        };
        behave[{four_cc("FONT"), font::set}] = [this](uint8_t* rdram, trelic_context* ctx) {
            // Font and colour are remembered as the latest set, and print copies them into its
            // record. A string is therefore recorded with what was in force when it was drawn, not
            // with later changes.
            font_ = game::kit::Arguments(rdram, ctx).word(0);
        };
        behave[{four_cc("FONT"), font::set_colour}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            colour_ = {args.word(0), args.word(1), args.word(2), args.word(3)};
        };
        behave[{four_cc("FONT"), font::get_line_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, line_height);
        };
        behave[{four_cc("FONT"), font::get_text_width}] = [this](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_signed(
                ctx, character_width * static_cast<int32_t>(text_at(game::kit::Arguments(rdram, ctx).word(0)).size()));
        };
        behave[{four_cc("FONT"), font::print}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            drawn_.push_back({args.signed_word(0), args.signed_word(1), text_at(args.word(2)), colour_, font_});
        };
    }

    // Also used to load the menu again after a release; block_ then moves to the new copy, and
    // addresses taken from the old one no longer apply.
    void load() {
        block_ = acquire(menu::module.tag());
        ASSERT_NE(block_, 0u);
    }
    // Worked out from block_ on each call and not stored, so it stays right after a reload.
    uint32_t image() const { return image_of(menu::module.tag(), block_); }

    game::kit::CallResult menu_call(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(block_, slot, words);
    }

    std::string text_at(uint32_t address) {
        std::string text;
        // Stops at the zero byte and leaves it out, so the size is the number of characters that
        // the width answer multiplies.
        for (uint8_t c = ram.read_u8(address); c != 0; c = ram.read_u8(++address)) {
            text += static_cast<char>(c);
        }
        return text;
    }
    uint32_t text(const std::string& t) {
        const uint32_t at = alloc(static_cast<uint32_t>(t.size() + 8));
        for (size_t i = 0; i < t.size(); ++i) {
            ram.write_u8(at + static_cast<uint32_t>(i), static_cast<uint8_t>(t[i]));
        }
        // The end mark is written explicitly, so the text does not depend on what the allocated
        // memory held before.
        ram.write_u8(at + static_cast<uint32_t>(t.size()), 0);
        return at;
    }

    /// A list of items of the given kinds whose texts are "<language><index>" ("a0", "b0", "c0" ...).
    uint32_t list(std::initializer_list<int16_t> kinds, int16_t cursor, int16_t alignment = 1) {
        // The extra 8 bytes keep the request above zero when the list has no items.
        const uint32_t items = alloc(static_cast<uint32_t>(menu::item::bytes * kinds.size() + 8));
        uint32_t i = 0;
        for (const int16_t k : kinds) {
            const uint32_t it = items + menu::item::bytes * i;
            ram.write_u16(it, 0xBEEF);
            ram.write_u16(it + menu::item::kind, static_cast<uint16_t>(k));
            // Each item has three text pointers, one per language: item 1 gets "a1", "b1" and
            // "c1". A drawn text thus shows both which item and which language was picked.
            for (uint32_t language = 0; language < 3; ++language) {
                ram.write_u32(it + menu::item::texts + 4 * language,
                              text(std::string(1, static_cast<char>('a' + language)) + std::to_string(i)));
            }
            ++i;
        }
        return list_record(static_cast<int16_t>(kinds.size()), alignment, cursor, items);
    }
    uint32_t list_record(int16_t count, int16_t alignment, int16_t cursor, uint32_t items) {
        // Room for four records, one per player, but only the first is filled. A test for another
        // player writes that record itself with write_list.
        const uint32_t l = alloc(menu::list::bytes * 4);
        write_list(l, count, alignment, cursor, items);
        return l;
    }
    // Fills a record in place and only stores the items' address, so several players' records can
    // share one set of items with separate cursors.
    void write_list(uint32_t l, int16_t count, int16_t alignment, int16_t cursor, uint32_t items) {
        ram.write_u16(l + menu::list::count, static_cast<uint16_t>(count));
        ram.write_u16(l + menu::list::alignment, static_cast<uint16_t>(alignment));
        ram.write_u16(l + menu::list::cursor, static_cast<uint16_t>(cursor));
        ram.write_u16(l + 6, 0x7777);
        ram.write_u32(l + menu::list::items, items);
    }
    // The cast back to signed matters: an inactive list's 0xFFFF must read as -1, not 65535.
    int16_t cursor_of(uint32_t l) { return static_cast<int16_t>(ram.read_u16(l + menu::list::cursor)); }

    /// A page over `lists`, with positions {x, y} entries.
    uint32_t page(int16_t layout, uint32_t lists, std::initializer_list<std::pair<int16_t, int16_t>> positions,
                  int32_t font = 5, int32_t spacing = 3) {
        const uint32_t p = alloc(0x30);
        const uint32_t table = alloc(static_cast<uint32_t>(4 * positions.size() + 8));
        uint32_t k = 0;
        for (const auto& [x, y] : positions) {
            // An entry is 4 bytes, x then y: the second one has its x at offset 4 and its y at
            // offset 6.
            ram.write_u16(table + 4 * k, static_cast<uint16_t>(x));
            ram.write_u16(table + 4 * k + 2, static_cast<uint16_t>(y));
            ++k;
        }
        ram.write_u16(p + menu::page::layout, static_cast<uint16_t>(layout));
        ram.write_u32(p + menu::page::lists, lists);
        ram.write_u32(p + menu::page::positions, table);
        ram.write_u32(p + menu::page::font, static_cast<uint32_t>(font));
        ram.write_u32(p + menu::page::line_spacing, static_cast<uint32_t>(spacing));
        ram.write_u32(p + menu::page::visible, 1);
        return p;
    }

    // The cell is an offset into the loaded image, so this reads the live value, including any
    // change the module has made.
    float data_float(uint32_t cell) { return float_at(image() + cell); }

    uint32_t block_ = 0;
    std::array<Pad, 4> pads_{};
    bool gui_shown_ = false;
    std::vector<Drawn> drawn_;

private:
    // Starts at a value that stands out, so text drawn before any font was set shows up in its
    // record.
    uint32_t font_ = 0xFFFFFFFF;
    std::array<uint32_t, 4> colour_{};
};

} // namespace front_end_test
