// FONT with its neighbours standing in as spies (STRG answering as the string module,
// SPRT keeping what each draw was given): the module at two addresses and its frame
// callback, fonts selected through the asset directory, widths and line heights, the
// queue's texts and its cap, and the flush into the sprite module.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "font_world.h"
#include "game/kit/guest_record.h"
#include "game/kit/module_exports.h"
#include "trelic/function_lookup.h"

namespace engine_test {
namespace font_test {
namespace {

namespace fnt = game::engine::font;
namespace qzft = game::engine::font_asset;
namespace sprt = game::engine::sprites;
namespace sd = game::engine::sprites::sprite_draw;
namespace sr = synthetic_rom;
using game::kit::GuestRecord;

constexpr uint32_t sprites_tag = four_cc("SPRT");
constexpr uint32_t graphics_tag = four_cc("GMGR");
constexpr uint32_t render_state_tag = four_cc("STAT");
constexpr uint32_t missing_font_id = 7;

/// What SPRT's draw was given.
struct Drawn {
    // Position and size are signed 16-bit values, as the sprite record holds them. The size is in
    // unscaled font pixels, because the scale travels beside it and is not multiplied in.
    int16_t x, y, width, height;
    float scale_x, scale_y;
    std::array<uint8_t, 4> colour;
    int16_t bitmap_count;
    uint8_t format, texel_size;
    uint32_t list_start;
    // Four words of each 16-byte bitmap record, copied out of guest memory during the draw so that
    // the values stay as that draw saw them whatever is written there later.
    std::vector<std::array<uint32_t, 4>> bitmaps;
};

// Markers the sprite spy writes.
constexpr uint32_t begin_marker = 0xB0000000u;
// Combined with the draw's one-based number, so a list word tells which draw wrote it: the second
// draw leaves 0xD0000002.
constexpr uint32_t draw_marker = 0xD0000000u;
constexpr uint32_t finish_marker = 0xF0000000u;
constexpr uint32_t end_of_list = 0xDF000000u;

// Fixture that puts working spies in the sprite module's begin, draw and end slots. They write
// recognisable eight-byte commands into the guest display list and move its cursor as the callers
// need, so a test can check both what FONT passed to each draw (in drawn) and where FONT placed
// each piece of the list.
class Font : public FontWorld {
protected:
    void SetUp() override {
        FontWorld::SetUp();
        namespace slot = game::engine::sprites::slot;
        // Writes one eight-byte command where the cursor points and moves the cursor past it.
        // cursor_word is the address of the guest word that holds the cursor, not the cursor
        // itself, so the caller sees the advance.
        const auto append = [](uint8_t* rdram, uint32_t cursor_word, uint32_t w0) {
            const uint32_t at = game::kit::guest_word(rdram, cursor_word);
            game::kit::guest_word(rdram, at) = w0;
            game::kit::guest_word(rdram, at + 4) = 0;
            game::kit::guest_word(rdram, cursor_word) = at + 8;
        };
        spy_behaviours()[{sprites_tag, slot::begin}] = [append](uint8_t* rdram, trelic_context* ctx) {
            append(rdram, game::kit::Arguments(rdram, ctx).word(0), begin_marker);
        };
        // Writes two commands, so the cursor is left 16 bytes on, past the end of list. FONT has
        // to bring it back by 8 for the next command to overwrite that end.
        spy_behaviours()[{sprites_tag, slot::end}] = [append](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t cursor_word = game::kit::Arguments(rdram, ctx).word(0);
            append(rdram, cursor_word, finish_marker);
            append(rdram, cursor_word, end_of_list);
        };
        // Reads the sprite record whose address is the first argument, keeps a copy, then writes a
        // one-command list at list_start. It captures the fixture because the copies are collected
        // in drawn.
        spy_behaviours()[{sprites_tag, slot::draw}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const GuestRecord t(rdram, game::kit::Arguments(rdram, ctx).word(0));
            Drawn d{t.s16(sd::x), t.s16(sd::y), t.s16(sd::width), t.s16(sd::height), t.f32(sd::scale_x),
                    t.f32(sd::scale_y), {t.u8(sd::red), t.u8(sd::green), t.u8(sd::blue), t.u8(sd::alpha)},
                    t.s16(sd::tile_count), t.u8(sd::format), t.u8(sd::texel_size), t.u32(sd::list_start), {}};
            for (int16_t k = 0; k < d.bitmap_count; ++k) {
                // The record's tiles field is a guest pointer to consecutive 16-byte records, one
                // for each glyph of the text.
                const GuestRecord b(rdram, t.u32(sd::tiles) + 16u * static_cast<uint32_t>(k));
                d.bitmaps.push_back({b.u32(0), b.u32(4), b.u32(8), b.u32(12)});
            }
            // list_next is the draw's output. Finding it zero here shows that the value left by
            // the preceding draw was cleared before the record was used again.
            EXPECT_EQ(t.u32(sd::list_next), 0u) << "cleared before the draw";
            // Stored before the marker is written, so that drawn.size() below is already this
            // draw's one-based number.
            drawn.push_back(d);
            const uint32_t start = t.u32(sd::list_start);
            game::kit::guest_word(rdram, start) = draw_marker | static_cast<uint32_t>(drawn.size());
            game::kit::guest_word(rdram, start + 8) = end_of_list;
            // The next free address lies past the end of list: for a start at L, the marker is at
            // L, the end at L + 8 and list_next is L + 16. A caller that continues the list must
            // step back 8, or the list would stop at this end.
            t.set_u32(sd::list_next, start + 16);
            game::kit::return_unsigned(ctx, start);
        };
        ASSERT_NE(load_font_module(), 0u);
    }

    // Answers the font's guest address, or 0 when the id has no font.
    uint32_t select(uint32_t id) { return font_slot(fnt::slot::set, {id}).v0; }
    // The result register is read as signed because a negative scale gives a negative width.
    int32_t width_of(const std::string& text) {
        return static_cast<int32_t>(font_slot(fnt::slot::get_text_width, {guest_text(text)}).v0);
    }
    int32_t line_height() { return static_cast<int32_t>(font_slot(fnt::slot::get_line_height).v0); }
    // Coordinates go through the argument words as two's complement, so a negative x such as -4
    // arrives unchanged.
    void print(int32_t x, int32_t y, uint32_t text) {
        font_slot(fnt::slot::print, {static_cast<uint32_t>(x), static_cast<uint32_t>(y), text});
    }
    // Reads the whole fixed-size glyph array of queue entry k, including whatever lies behind an
    // end marker. Compare just the leading entries when the text is shorter than the array.
    std::vector<int16_t> glyphs_of(uint32_t k) {
        std::vector<int16_t> glyphs;
        for (uint32_t i = 0; i < fnt::max_glyphs; ++i) {
            glyphs.push_back(queued(k).s16(fnt::text::glyphs + 2 * i));
        }
        return glyphs;
    }
    uint32_t image_font() { return call(qzAssetGet, {font_asset_tag, image_font_id}); }
    // The 16-byte bitmap record of glyph g as the loaded font holds it, for comparison with what a
    // draw was handed.
    std::array<uint32_t, 4> glyph_record(uint32_t g) {
        const GuestRecord b(rdram(), GuestRecord(rdram(), image_font()).u32(qzft::font::bitmaps) + 16 * g);
        return {b.u32(0), b.u32(4), b.u32(8), b.u32(12)};
    }
    // Looks at the first four entries of the frame callback list, which are 8 bytes apart with the
    // function word of the first at offset 4. A callback registered further down would be reported
    // as absent.
    bool frame_list_holds(uint32_t function) {
        for (uint32_t k = 0; k < 4; ++k) {
            if (ram.read_u32(frame_list_ + 4 + 8 * k) == function) {
                return true;
            }
        }
        return false;
    }

    std::vector<Drawn> drawn;
};

TEST_F(Font, LoadsAtTwoAddressesWithItsNeighboursAndFrameCallbackAndFreshData) {
    // SetUp has already loaded the module, so that load is dropped first and the loop begins from
    // a real acquire.
    release(font_tag);
    uint32_t previous = 0;
    for (int load_number = 0; load_number < 2; ++load_number) {
        // Leaves just this round's acquisitions in the record, which is compared as a complete
        // ordered list below.
        test::spies::spy_loads().clear();
        const uint32_t block = acquire(font_tag);
        ASSERT_NE(block, 0u);
        EXPECT_NE(block, previous);
        previous = block;
        font_ = block;
        const uint32_t image = image_of(font_tag, block);
        // Exports and routines are stored as offsets, so both checks add the image's address. They
        // would fail in the second round if anything kept an address from the first.
        EXPECT_EQ(fnt::module.base(), image);
        for (uint32_t slot = 0; slot < fnt::slot::count; ++slot) {
            EXPECT_EQ(game::kit::export_slot(rdram(), block, slot), image + fnt::module.exports()[slot]) << slot;
        }
        for (const game::kit::Routine& routine : fnt::module.routines()) {
            EXPECT_EQ(LOOKUP_FUNC(image + routine.position), routine.function) << std::hex << routine.position;
        }
        EXPECT_EQ(spy_loads(), (std::vector<uint32_t>{strings_tag, graphics_tag, render_state_tag, sprites_tag}))
            << "acquired in the game's order (CBCK is the program's)";
        const GuestRecord s = cells();
        EXPECT_EQ(s.u32(fnt::state::strings_module), get(strings_tag));
        EXPECT_EQ(s.u32(fnt::state::graphics_manager), get(graphics_tag));
        EXPECT_EQ(s.u32(fnt::state::callback_lists), get(four_cc("CBCK")));
        EXPECT_EQ(s.u32(fnt::state::render_state), get(render_state_tag));
        EXPECT_EQ(s.u32(fnt::state::sprites), get(sprites_tag));
        EXPECT_TRUE(frame_list_holds(image + fnt::qzFontFrameCallback_offset));
        // The data image's values, and the template pointing at the list in this load's data.
        for (const uint32_t offset : {fnt::state::colour_red, fnt::state::scale_x, fnt::state::scale_y,
                                      fnt::state::frame_toggle, fnt::state::sprite_template + sd::attributes}) {
            // The scale changed at the end of the first round makes this check count in the
            // second: a load that reused old memory without copying the data image again would
            // show 9.0 in scale_x.
            EXPECT_EQ(ram.read_u32(image + offset), image_word(font_tag, offset)) << std::hex << offset;
        }
        EXPECT_EQ(s.u32(fnt::state::sprite_template + sd::tiles), image + fnt::state::bitmap_list);
        EXPECT_EQ(s.s32(fnt::state::queued_count), 0);
        EXPECT_EQ(s.s32(fnt::state::emitted_total), 0);
        // Changed state, which the next load must not see.
        select(image_font_id);
        print(1, 2, guest_text("A"));
        s.set_f32(fnt::state::scale_x, 9.0f);

        // The callback goes before any neighbour is released; each goes once.
        bool callback_gone_first = false;
        // Slot 0 of the string module runs when that module is released, so this samples the
        // callback list at that very moment. The lambda refers to locals of this loop round and
        // must be erased before they go out of scope.
        spy_behaviours()[{strings_tag, 0}] = [&](uint8_t*, trelic_context*) {
            callback_gone_first = !frame_list_holds(image + fnt::qzFontFrameCallback_offset);
        };
        release(font_tag);
        EXPECT_TRUE(callback_gone_first);
        EXPECT_FALSE(frame_list_holds(image + fnt::qzFontFrameCallback_offset));
        for (const uint32_t tag : {strings_tag, graphics_tag, render_state_tag, sprites_tag}) {
            // The fixture's own load was the first.
            EXPECT_EQ(calls_to(tag, 0).size(), static_cast<size_t>(load_number + 2)) << std::hex << tag;
            EXPECT_EQ(get(tag), 0u) << "released";
        }
        spy_behaviours().erase({strings_tag, 0});
        // The font that select loaded outlives the module's release, so the test gives up the
        // reference itself and the next round starts without it.
        call(qzAssetRelease, {font_asset_tag, image_font_id});
        // Takes up room in the freed memory, so the second acquire returns a different block, as
        // the comparison with previous demands.
        ASSERT_NE(alloc(0x400), 0u); // the next load lies elsewhere
    }
}

TEST_F(Font, ASelectedFontIsAcquiredOnceAndAMissingOneLeavesNone) {
    const uint32_t font = select(image_font_id);
    ASSERT_NE(font, 0u);
    EXPECT_EQ(font, image_font());
    EXPECT_EQ(cells().u32(fnt::state::current_font), font);
    // The advance used for characters the font lacks is taken from glyph 0 at the moment of
    // selection.
    EXPECT_EQ(cells().s32(fnt::state::default_advance), sr::font::glyphs[0].width);
    // Selecting the same id again finds the font already loaded. The count of 1 checked next also
    // shows that the plain lookup in image_font adds no reference.
    EXPECT_EQ(select(image_font_id), font);
    EXPECT_EQ(call(qzAssetGetRefCount, {font_asset_tag, image_font_id}), 1u) << "a loaded font gains no reference";

    // A failed selection replaces the current font with none; it does not fall back to the one
    // selected before.
    EXPECT_EQ(select(missing_font_id), 0u);
    EXPECT_EQ(cells().u32(fnt::state::current_font), 0u);
    // Without a font nothing is measured or queued.
    EXPECT_EQ(width_of("0A"), 0);
    EXPECT_EQ(line_height(), 0);
    print(5, 5, guest_text("0A"));
    EXPECT_EQ(cells().s32(fnt::state::queued_count), 0);
}

TEST_F(Font, WidthsSumTheGlyphsTimesTheScaleTruncatedTowardZero) {
    ASSERT_NE(select(image_font_id), 0u);
    struct Case {
        const char* text;
        float scale;
        int32_t width;
    };
    // Glyph widths: '0' 7, 'A' 9, 'Z' 6, '?' 5; the default advance is glyph 0's, 7.
    const Case cases[] = {
        {"0AZ?", 1.0f, 27},         {"0AZ?", 1.5f, 40},  // 40.5
        {"x", 1.0f, 7},             {"A\nA", 1.0f, 18},  // a missing character; a line feed adds nothing
        {"", 1.5f, 0},              {"0", 10.9f / 7.0f, 10},
        {"0", -10.9f / 7.0f, -10},  {"!", 1.0f, 7}, // cut from the file's string
    };
    // The scale is applied to the sum, not to each glyph: 7 + 9 + 6 + 5 = 27, times 1.5 is 40.5,
    // cut to 40. The pair at 10.9 and -10.9 tells truncation from rounding down, which would give
    // -11 for the second.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" at " << c.scale);
        set_scale(c.scale, 1.0f);
        EXPECT_EQ(width_of(c.text), c.width);
    }
    // Line heights are truncated as well: 16.5 becomes 16 and 8.25 becomes 8.
    set_scale(1.0f, 1.5f);
    EXPECT_EQ(line_height(), 16) << "11 x 1.5";
    set_scale(1.0f, 0.75f);
    EXPECT_EQ(line_height(), 8) << "11 x 0.75";
}

TEST_F(Font, UntilACallerSetsAScaleTextsAreMeasuredAtTheFontsOwnSize) {
    // The menu measures a centred item before its draw sets the scale, and the attract demo
    // its prompt without setting one: the module's first scales must be the ones they draw at.
    ASSERT_NE(select(image_font_id), 0u);
    // No scale may be set before these lines. The sum 27 and the height 11 are the unscaled
    // values, so they hold only while both initial scales are 1.
    EXPECT_EQ(width_of("0AZ?"), 27);
    EXPECT_EQ(line_height(), 11);
    print(0, 30, guest_text("0"));
    EXPECT_EQ(queued(0).f32(fnt::text::scale_x), 1.0f);
    EXPECT_EQ(queued(0).f32(fnt::text::scale_y), 1.0f);
}

TEST_F(Font, APrintQueuesTheTextsGlyphsWithTheCurrentSettings) {
    ASSERT_NE(select(image_font_id), 0u);
    const uint32_t font = image_font();
    const GuestRecord s = cells();
    // The data image's colour and scales until they are set.
    print(12, 30, guest_text("Z0?x"));
    GuestRecord e = queued(0);
    EXPECT_EQ(e.s32(fnt::text::x), 12);
    EXPECT_EQ(e.s32(fnt::text::y), 240 - (30 + 11)) << "bottom edge, upward: line height 11";
    EXPECT_EQ(e.f32(fnt::text::scale_x), s.f32(fnt::state::scale_x));
    EXPECT_EQ(e.f32(fnt::text::scale_y), s.f32(fnt::state::scale_y));
    // The entry packs its colour into one word, red in the top byte and alpha in the lowest. In
    // the data image each component has a word of its own with the value in the top byte, hence
    // the shifts by 24 before packing.
    EXPECT_EQ(e.u32(fnt::text::red), (image_word(font_tag, fnt::state::colour_red) & 0xFF000000u) |
                                         (image_word(font_tag, fnt::state::colour_green) >> 24) << 16 |
                                         (image_word(font_tag, fnt::state::colour_blue) >> 24) << 8 |
                                         image_word(font_tag, fnt::state::colour_alpha) >> 24);
    EXPECT_EQ(e.u32(fnt::text::font), font);
    // Glyph indices in the font's order: 'Z' is 2, '0' is 0 and '?' is 3. A character the font
    // lacks is stored as -2, and -1 ends the text.
    std::vector<int16_t> want = {2, 0, 3, -2, -1};
    std::vector<int16_t> seen = glyphs_of(0);
    EXPECT_EQ(std::vector<int16_t>(seen.begin(), seen.begin() + 5), want);

    // Each argument is wider than a byte, so the packed word shows that 0x1FF, 0x280, 0x3C1 and
    // 0x47F are reduced to FF, 80, C1 and 7F.
    font_slot(fnt::slot::set_colour, {0x1FF, 0x280, 0x3C1, 0x47F});
    set_scale(2.0f, 1.5f);
    // Changed between prints to show that the height is asked for at each print: 200 - (0 + 16)
    // gives 184 here, and the print after it gives 224 with 240 lines.
    screen_height_ = 200;
    print(-4, 0, guest_text(""));
    e = queued(1);
    EXPECT_EQ(e.s32(fnt::text::x), -4);
    EXPECT_EQ(e.s32(fnt::text::y), 200 - 16);
    EXPECT_EQ(e.u32(fnt::text::red), 0xFF80C17Fu) << "the low bytes";
    EXPECT_EQ(e.f32(fnt::text::scale_x), 2.0f);
    EXPECT_EQ(glyphs_of(1)[0], -1) << "an empty text is its end marker";
    screen_height_ = 240;
    print(0, 0, guest_text(""));
    EXPECT_EQ(queued(2).s32(fnt::text::y), 224) << "y 0, line height 16, 240 lines";
    EXPECT_EQ(s.s32(fnt::state::queued_count), 3);
}

TEST_F(Font, LongTextsKeepFiftyGlyphsAndLongerOnesAreCutInTheCallersBuffer) {
    ASSERT_NE(select(image_font_id), 0u);
    const std::string fifty(50, 'A');
    const uint32_t fifty_text = guest_text(fifty);
    print(0, 0, fifty_text);
    // Fifty glyphs fill the array completely, so no -1 follows them. Code that walks an entry has
    // to stop at the array's length as well as at the marker.
    EXPECT_EQ(glyphs_of(0), std::vector<int16_t>(50, 1)) << "no end marker";
    EXPECT_EQ(ram.read_u8(fifty_text + 49), 'A') << "a 50-byte text is not cut";

    const uint32_t sixty = guest_text(std::string(60, 'Z'));
    print(0, 0, sixty);
    // The cut writes a zero at byte 49, leaving 49 letters. The 50th glyph is then the lookup of
    // that zero byte, which is stored as a missing character and not as the end marker.
    std::vector<int16_t> want(49, 2);
    want.push_back(-2); // the written terminator, which no font has
    EXPECT_EQ(glyphs_of(1), want);
    EXPECT_EQ(ram.read_u8(sixty + 49), 0) << "cut to 49 bytes in place";
    // Only the one byte is overwritten; the rest of the caller's text stays in place behind it.
    EXPECT_EQ(ram.read_u8(sixty + 50), 'Z');
}

TEST_F(Font, TheQueueCountsFortyNineTextsAndTheFiftiethIsLost) {
    ASSERT_NE(select(image_font_id), 0u);
    for (int32_t k = 0; k < 49; ++k) {
        print(k, 0, guest_text("0"));
    }
    EXPECT_EQ(cells().s32(fnt::state::queued_count), 49);
    // With 49 texts counted, a further print still fills entry 49 but the count does not move. The
    // text at x 100 is therefore replaced by the one at x 101, and the flush, which goes by the
    // count, draws neither.
    print(100, 0, guest_text("A"));
    print(101, 0, guest_text("Z"));
    EXPECT_EQ(cells().s32(fnt::state::queued_count), 49);
    EXPECT_EQ(queued(49).s32(fnt::text::x), 101) << "later prints overwrite the 50th entry";
    EXPECT_EQ(queued(48).s32(fnt::text::x), 48);
    font_slot(fnt::slot::flush);
    ASSERT_EQ(drawn.size(), 49u);
    EXPECT_EQ(drawn.back().x, 48);
    EXPECT_EQ(cells().s32(fnt::state::emitted_total), 49);
}

TEST_F(Font, AFlushWithNothingQueuedWritesNothing) {
    ASSERT_NE(select(image_font_id), 0u);
    spy_calls().clear();
    font_slot(fnt::slot::flush);
    // Not even the graphics manager is asked for the list cursor, and no set-up command is
    // written.
    EXPECT_TRUE(spy_calls().empty());
    EXPECT_EQ(ram.read_u32(cursor_word_), list_start_);
}

TEST_F(Font, AFlushDrawsEachTextAsOneSpriteOfItsGlyphs) {
    ASSERT_NE(select(image_font_id), 0u);
    set_scale(1.25f, 1.5f);
    font_slot(fnt::slot::set_colour, {10, 20, 30, 40});
    // The colour changes between the two prints, so the draws below show that an entry keeps the
    // settings of its own print and not those in force at the flush.
    print(7, 100, guest_text("A0x"));
    font_slot(fnt::slot::set_colour, {50, 60, 70, 80});
    // An empty text is still queued and still drawn, as a sprite with no bitmaps and no width.
    print(-3, 0, guest_text(""));
    // Drops the calls made while printing, so that the order compared below is the flush's alone.
    spy_calls().clear();
    font_slot(fnt::slot::flush);

    std::vector<std::pair<uint32_t, uint32_t>> order;
    for (const SpyCall& c : spy_calls()) {
        order.emplace_back(c.tag, c.slot);
    }
    namespace slot = game::engine::sprites::slot;
    const std::vector<std::pair<uint32_t, uint32_t>> want = {
        {graphics_tag, game::engine::graphics_manager::slot::get_list_cursor},
        {sprites_tag, slot::begin}, {sprites_tag, slot::draw}, {sprites_tag, slot::draw}, {sprites_tag, slot::end},
        {render_state_tag, game::engine::render_state::slot::reset_combiner}};
    EXPECT_EQ(order, want);
    EXPECT_EQ(calls_to(sprites_tag, slot::begin)[0].word(0), cursor_word_);

    ASSERT_EQ(drawn.size(), 2u);
    const Drawn& a = drawn[0];
    EXPECT_EQ(a.x, 7);
    // The line height is 11 x 1.5 = 16.5, cut to 16, so y is 240 - 116 = 124.
    EXPECT_EQ(a.y, 240 - (100 + 16));
    // Glyph widths of 'A' and '0' plus the default advance for the missing 'x', 23 in all. Neither
    // this nor the height is multiplied by the scale, which the sprite module receives separately.
    EXPECT_EQ(a.width, 9 + 7 + 7);
    EXPECT_EQ(a.height, 11);
    EXPECT_EQ(a.scale_x, 1.25f);
    EXPECT_EQ(a.scale_y, 1.5f);
    EXPECT_EQ(a.colour, (std::array<uint8_t, 4>{10, 20, 30, 40}));
    EXPECT_EQ(a.format, sr::font::texel_format);
    EXPECT_EQ(a.texel_size, sr::font::texel_size);
    EXPECT_EQ(a.list_start, list_start_ + 8) << "after the pass's set-up";
    ASSERT_EQ(a.bitmap_count, 3);
    EXPECT_EQ(a.bitmaps[0], glyph_record(1));
    EXPECT_EQ(a.bitmaps[1], glyph_record(0));
    std::array<uint32_t, 4> blank = glyph_record(0);
    // Word 2 of a bitmap record is its image pointer. Zero there keeps glyph 0's width in the line
    // without supplying texels.
    blank[2] = 0;
    EXPECT_EQ(a.bitmaps[2], blank) << "a missing character: glyph 0 without its image";

    const Drawn& b = drawn[1];
    EXPECT_EQ(b.bitmap_count, 0);
    EXPECT_EQ(b.width, 0);
    EXPECT_EQ(b.colour, (std::array<uint8_t, 4>{50, 60, 70, 80}));
    // The first draw starts at list_start_ + 8 and reports list_start_ + 24 as next. Stepping back
    // 8 gives list_start_ + 16, where its end of list stood.
    EXPECT_EQ(b.list_start, a.list_start + 8) << "the first draw's end of list overwritten";

    // The pass: set-up, two draws each over the one before's end, the close, the cursor on its end.
    const uint32_t at = list_start_;
    EXPECT_EQ(ram.read_u32(at), begin_marker);
    EXPECT_EQ(ram.read_u32(at + 8), draw_marker | 1);
    EXPECT_EQ(ram.read_u32(at + 16), draw_marker | 2);
    EXPECT_EQ(ram.read_u32(at + 24), finish_marker) << "over the second draw's end";
    EXPECT_EQ(ram.read_u32(at + 32), end_of_list);
    // The closing call leaves the cursor at offset 40, behind the end of list at 32. The flush
    // moves it back so that later commands replace that end and the list carries on.
    EXPECT_EQ(ram.read_u32(cursor_word_), at + 32) << "on the pass's end, for the next command";
    EXPECT_EQ(cells().s32(fnt::state::queued_count), 0);
    EXPECT_EQ(cells().s32(fnt::state::emitted_total), 2);
}

TEST_F(Font, TheFrameCallbackClearsTheDrawnTotalEverySecondFrame) {
    ASSERT_NE(select(image_font_id), 0u);
    const int32_t toggle = cells().s32(fnt::state::frame_toggle);
    // The starting phase matters: from -1 the first frame keeps the total and the second clears
    // it, whereas from 0 the order would be reversed.
    ASSERT_EQ(toggle, -1) << "the data image's";
    print(0, 0, guest_text("0"));
    font_slot(fnt::slot::flush);
    start_frame();
    EXPECT_EQ(cells().s32(fnt::state::frame_toggle), 0);
    EXPECT_EQ(cells().s32(fnt::state::emitted_total), 1) << "kept";
    start_frame();
    EXPECT_EQ(cells().s32(fnt::state::frame_toggle), -1);
    EXPECT_EQ(cells().s32(fnt::state::emitted_total), 0) << "cleared";
}

TEST_F(Font, SlotsFourFiveAndEightAnswerZeroAndChangeNothing) {
    ASSERT_NE(select(image_font_id), 0u);
    print(3, 3, guest_text("0"));
    std::vector<uint8_t> before;
    // Takes a snapshot of the module's memory from the sprite template up to bss_end, with a text
    // queued beforehand, so a write anywhere in that range by one of the three slots shows up as a
    // difference.
    for (uint32_t at = fnt::state::sprite_template; at < fnt::state::bss_end; ++at) {
        before.push_back(ram.read_u8(fnt::module.address_of(at)));
    }
    for (const uint32_t slot : {fnt::slot::unused_4, fnt::slot::unused_5, fnt::slot::unused_8}) {
        // The arguments are deliberately varied, with all bits set, a small number and an
        // address-like value, so that a slot which used one of them would be likely to answer or
        // store something other than zero.
        EXPECT_EQ(font_slot(slot, {0xFFFFFFFFu, 7, 0x80000000u, 1}).v0, 0u) << slot;
    }
    std::vector<uint8_t> after;
    for (uint32_t at = fnt::state::sprite_template; at < fnt::state::bss_end; ++at) {
        after.push_back(ram.read_u8(fnt::module.address_of(at)));
    }
    EXPECT_EQ(after, before);
}

} // namespace
} // namespace font_test
} // namespace engine_test
