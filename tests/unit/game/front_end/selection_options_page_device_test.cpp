// The options page drawn on lavapipe with the validation layer: the selection module (loaded
// from the synthetic image) runs the page's draw handler through its handler table; the
// program's render-state, texture and texture-asset modules draw the three sound gauges with
// the gauge's frame and fill as solid textures of two colours, and the program's menu module
// draws the rows' texts through FONT (the synthetic image's font for every font id) and FONT's
// flush through the sprite module. The graphics manager stands in, answering the list cursor
// and the picture's height; the renderer draws the frame into a 192 x 144 picture written back
// into emulated RAM. With the sound levels at 0, 3 and 8 of 8 each gauge shows its frame's full
// width on its two rows and, on the two rows above, the fill cut to its level's share of the
// texture; the row under the cursor stands in the highlight gold, the next row in the rest
// grey and a label in its blue, where the page's anchor and the font's widths place them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../race/menu_picture.h"
#include "selection_world.h"
#include "synthetic_rom/front_end_assets.h"

namespace selection_options_page_device_test {
namespace {

using namespace selection_test;
namespace mp = menu_picture;
namespace assets = synthetic_rom::front_end;
using sprite_pictures::Rgb5;

constexpr uint32_t picture_width = 192;
constexpr uint32_t picture_height = 144;
/// Where the test puts the page's anchor so that every row stands in the picture.
constexpr int16_t anchor_x = 64;
constexpr int16_t anchor_y = 135;
constexpr uint32_t highest_font = 11;
constexpr mp::Tint label_blue = {30, 227, 255};
constexpr uint32_t gauge_width = assets::texture_width;
/// The levels of the gauge rows 0, 1 and 2, and the fill's columns each shows.
constexpr std::array<int32_t, 3> levels = {0, 3, 8};
constexpr std::array<uint32_t, 3> filled = {0, gauge_width * 3 / 8, gauge_width};

std::set<uint32_t> device_spies() {
    std::set<uint32_t> tags = SelectionWorld::spied();
    for (const uint32_t real :
         {four_cc("STAT"), four_cc("TEXT"), four_cc("FONT"), four_cc("SPRT"), four_cc("STRG"), four_cc("menu")}) {
        tags.erase(real);
    }
    return tags;
}

Rgb5 five_bits(const assets::SolidTexture& t) {
    return {t.red5, t.green5, t.blue5};
}

class SelectionOptionsPageOnDevice : public SelectionWorld {
protected:
    SelectionOptionsPageOnDevice() : SelectionWorld(device_spies()) {}

    static void SetUpTestSuite() { mp::Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { mp::Suite::TearDownTestSuite(); }

    std::vector<module_test::AssetFiles> asset_types() const override {
        std::vector<module_test::ModuleSlot> fonts;
        for (uint32_t id = 0; id <= highest_font; ++id) {
            fonts.push_back(synthetic_rom::font::write_font_file());
        }
        // Only the gauge's textures: the page's other textures are not in the directory.
        std::vector<module_test::ModuleSlot> textures(assets::gauge_fill.id + 1);
        textures[assets::gauge_frame.id] = assets::texture_file(assets::gauge_frame);
        textures[assets::gauge_fill.id] = assets::texture_file(assets::gauge_fill);
        return {{four_cc("QZFT"), fonts}, {four_cc("QZTX"), textures}};
    }

    void SetUp() override {
        ASSERT_TRUE(mp::Suite::gpu->ready());
        SelectionWorld::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        picture_.emplace(ram, (alloc(mp::Picture::block_bytes(picture_width, picture_height) + 64) + 63) & ~63u,
                         picture_width, picture_height);
        picture_->answer_graphics_manager();
        load(); // slct_init takes the gauge's textures with the others
        if (HasFatalFailure()) {
            return;
        }
        show(slct_state::page_1f904);
        const uint32_t anchor = ram.read_u32(cell(slct_state::page_1f904) + slct::page::positions);
        ram.write_u16(anchor, static_cast<uint16_t>(anchor_x));
        ram.write_u16(anchor + 2, static_cast<uint16_t>(anchor_y));
        ram.write_u16(cell(slct_state::page_sprite), static_cast<uint16_t>(-1)); // no picture
        ram.write_u32(cell(slct_state::controller_count), 1);
        ram.write_u32(slct_globals::text_variant, 0);
        ram.write_u32(slct_globals::emitter_group1_level, static_cast<uint32_t>(levels[0]));
        ram.write_u32(slct_globals::emitter_group0_level, static_cast<uint32_t>(levels[1]));
        ram.write_u32(slct_globals::music_level, static_cast<uint32_t>(levels[2]));
        ram.write_u8(slct_globals::option_178, 1); // row 3 shows its first text
        ram.write_u8(slct_globals::option_17c, 0); // row 4 its second
        set_current_item(slct_state::page_1f904, 3);
    }

    void TearDown() override {
        SelectionWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    /// The image's text at a table word rewritten with the font's glyphs, as long as before.
    std::string rewrite(uint32_t table_word, const std::string& text) {
        const uint32_t address = ram.read_u32(cell(table_word));
        EXPECT_EQ(text_at(address).size(), text.size());
        ram.write_string(address, text);
        return text;
    }

    /// The page's draw handler, as slct_draw runs it, and the picture of what it drew.
    void draw_page() {
        const auto index = static_cast<int16_t>(ram.read_u16(cell(slct_state::page_1f904) + slct::page::draw_handler));
        ASSERT_EQ(handler(index), cell(slct::slct_drawOptionsPage_offset));
        picture_->restart_list();
        game::kit::GuestCall::call_with_words(rdram(), &ctx_, handler(index), {});
        ASSERT_TRUE(picture_->list_written());
        picture_->draw(mp::Suite::gpu->device, mp::Suite::library.get());
    }

    /// The columns of a picture row showing `colour`.
    std::vector<uint32_t> columns_of(uint32_t row, Rgb5 colour) const {
        std::vector<uint32_t> columns;
        for (uint32_t x = 0; x < picture_width; ++x) {
            if (sprite_pictures::blended_as(picture_->pixel(x, row), colour)) {
                columns.push_back(x);
            }
        }
        return columns;
    }
    /// The columns from a little left of the gauges to a little right of them where a row is not
    /// the background.
    std::vector<uint32_t> drawn_near_gauges(uint32_t row, uint32_t gauge_x) const {
        std::vector<uint32_t> columns;
        for (uint32_t x = gauge_x - 8; x < gauge_x + gauge_width + 8; ++x) {
            if (!(picture_->pixel(x, row) == sprite_pictures::of_5551(mp::background))) {
                columns.push_back(x);
            }
        }
        return columns;
    }
    /// Pixels of a text's box showing `tint` at a brightness of at least 0.4 of it.
    uint32_t tinted_pixels(const std::string& text, int32_t left, int32_t text_y, mp::Tint tint) const {
        uint32_t found = 0;
        const uint32_t top = picture_->top_row(text_y);
        const double want[3] = {tint[0] / 8.0, tint[1] / 8.0, tint[2] / 8.0};
        for (uint32_t y = top; y < top + static_cast<uint32_t>(mp::line_height()); ++y) {
            for (uint32_t x = static_cast<uint32_t>(left); x < static_cast<uint32_t>(left) + mp::width_of(text); ++x) {
                const Rgb5 p = picture_->pixel(x, y);
                const double k = (p.r + p.g + p.b) / (want[0] + want[1] + want[2]);
                const bool near = std::abs(p.r - k * want[0]) <= 2.0 && std::abs(p.g - k * want[1]) <= 2.0 &&
                                  std::abs(p.b - k * want[2]) <= 2.0;
                found += k >= 0.4 && near ? 1 : 0;
            }
        }
        return found;
    }
    static std::vector<uint32_t> span(uint32_t first, uint32_t count) {
        std::vector<uint32_t> columns;
        for (uint32_t k = 0; k < count; ++k) {
            columns.push_back(first + k);
        }
        return columns;
    }

    std::optional<mp::Picture> picture_;
};

TEST_F(SelectionOptionsPageOnDevice, TheGaugesShowTheirLevelsAndTheRowsTheirColours) {
    const std::string row3 = rewrite(slct_state::options_pair_texts + 0, "AZ0A");     // row 3, on
    const std::string row4 = rewrite(slct_state::options_pair_texts + 8 + 4, "Z0AZ"); // row 4, off
    const std::string label = rewrite(slct_state::options_labels, "A0ZZA0A");
    draw_page();

    const int32_t step = mp::line_height() + 4;
    const int32_t value_x =
        anchor_x + static_cast<int32_t>(mp::width_of(text_at(cell(slct_state::options_value_column))));
    const Rgb5 frame = five_bits(assets::gauge_frame);
    const Rgb5 fill = five_bits(assets::gauge_fill);
    // Each gauge's rectangles, seen in the columns around the gauges: what is drawn there, and
    // where the colour stands whole. A rectangle covers the columns it starts on whole, as the
    // RDP's do: w wide, it shows w whole columns from its left edge.
    const auto x0 = static_cast<uint32_t>(value_x);
    const auto expect_rect = [&](uint32_t whole_row, uint32_t width, Rgb5 colour, const char* what) {
        EXPECT_EQ(drawn_near_gauges(whole_row, x0), width == 0 ? span(0, 0) : span(x0, width))
            << what << " row " << whole_row;
        EXPECT_EQ(columns_of(whole_row, colour), width == 0 ? span(0, 0) : span(x0, width))
            << what << " row " << whole_row;
    };
    std::set<uint32_t> gauge_rows;
    for (uint32_t r = 0; r < levels.size(); ++r) {
        SCOPED_TRACE(testing::Message() << "gauge " << r << " at level " << levels[r]);
        // The gauge's first row one below its text row; y counts up from the picture's bottom,
        // and the fill's two rows lie just above the frame's: they share a mixed row.
        const int32_t y = anchor_y - static_cast<int32_t>(r) * step - 1;
        const auto frame_top = static_cast<uint32_t>(static_cast<int32_t>(picture_height) - y - 1);
        expect_rect(frame_top + 1, gauge_width, frame, "frame");
        expect_rect(frame_top - 1, filled[r], fill, "fill");
        for (uint32_t row = frame_top - 2; row <= frame_top + 2; ++row) {
            gauge_rows.insert(row);
        }
    }
    for (uint32_t row = 0; row <= *gauge_rows.rbegin() + 1; ++row) {
        if (gauge_rows.count(row) == 0) {
            EXPECT_TRUE(drawn_near_gauges(row, x0).empty()) << "no gauge on row " << row;
        }
    }

    // The row under the cursor in gold, the next in grey; the first label left of the anchor
    // in blue. Drawn after the program's render state has set its modes for the gauges, the
    // glyphs' texels do not come out one a pixel, so a text is known by its colour's hue at
    // each pixel's brightness rather than texel by texel.
    const auto label_row = static_cast<int32_t>(ram.read_u32(cell(slct_state::options_label_rows)));
    const int32_t label_x = anchor_x - static_cast<int32_t>(mp::width_of(label)) - 10;
    const struct {
        std::string text;
        int32_t x, y;
        mp::Tint tint;
    } texts[] = {{row3, value_x, anchor_y - 3 * step, mp::gold},
                 {row4, value_x, anchor_y - 4 * step, mp::grey},
                 {label, label_x, anchor_y - label_row * step, label_blue}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.text);
        for (const mp::Tint other : {mp::gold, mp::grey, label_blue}) {
            const uint32_t found = tinted_pixels(t.text, t.x, t.y, other);
            if (other == t.tint) {
                EXPECT_GE(found, 20u) << "the text's own colour";
            } else {
                EXPECT_EQ(found, 0u) << "another text colour";
            }
        }
    }
}

} // namespace
} // namespace selection_options_page_device_test
