// The pause page drawn on lavapipe during a race: the real race and pause modules, the
// program's menu module reading the scripted controller through the replay's spy, FONT
// with the synthetic image's font and its flush through the program's sprite module. A
// scripted Start pauses the race; the page's title and items stand where the pause and
// menu modules place them, the item under the cursor in the menu's gold and the others in
// its grey, and a press of the D-pad moves the gold to the next item. The dimming box and
// everything else go to spies, so only the texts (and their shadows) stand on the
// background. The texts are rewritten first with the font's glyphs.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "menu_picture.h"
#include "pause_in_race_world.h"

namespace pause_in_race_device_test {
namespace {

using namespace pause_in_race_world;
namespace menu = game::front_end::menu;
namespace mp = menu_picture;

using mp::gold;
using mp::grey;
constexpr mp::Tint title_blue = {30, 227, 255};
/// The page's texts (title, then its four items) as the font can draw them.
const std::string title = "0A";
const std::array<std::string, 4> items = {"A0", "ZA", "0Z", "AZ"};
/// The race pause page's layout in the synthetic image, and its items' centre.
constexpr int32_t layout_y = 143;
constexpr int32_t items_centre = 97;
/// The menu's shadows fall up to four pixels right of and below a text, one more for the edge.
constexpr uint32_t shadow_reach = 5;

class PauseInRaceOnDevice : public PauseInRaceWorld {
protected:
    static std::set<uint32_t> spies() {
        std::set<uint32_t> tags = PauseInRaceWorld::spied();
        for (const uint32_t real :
             {four_cc("FONT"), four_cc("SPRT"), four_cc("menu"), four_cc("QZFT"), four_cc("TEXT"), four_cc("STRG")}) {
            tags.erase(real);
        }
        tags.insert(four_cc("DGEO"));
        return tags;
    }
    PauseInRaceOnDevice() : PauseInRaceWorld(spies()) { mp::acquire_assets_for_real(main_segment_stand_ins_); }

    static void SetUpTestSuite() { mp::Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { mp::Suite::TearDownTestSuite(); }

    std::vector<module_test::AssetFiles> asset_types() const override { return mp::font_assets(); }

    void SetUp() override {
        ASSERT_TRUE(mp::Suite::gpu->ready());
        PauseInRaceWorld::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        const uint32_t dgeo = acquire(four_cc("DGEO"));
        ASSERT_NE(dgeo, 0u);
        ram.write_u32(menu::neighbours::frame_vertices, dgeo);
        picture_.emplace(ram, (alloc(mp::Picture::block_bytes() + 64) + 63) & ~63u);
        picture_->answer_graphics_manager();
        race_in_progress();
        if (HasFatalFailure()) {
            return;
        }
        // The pause module's texts, in place in its image: each as long as the one it replaces.
        write_text(paus_state::pause_title, title);
        const uint32_t page_items = ram.read_u32(pause_list_of_page() + paus::list::items);
        for (uint32_t i = 0; i < items.size(); ++i) {
            write_text_at(ram.read_u32(page_items + paus::item::bytes * i + paus::item::texts), items[i]);
        }
    }

    void TearDown() override {
        PauseInRaceWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    uint32_t pause_list_of_page() { return ram.read_u32(pause_cell(paus_state::race_pause_page) + paus::page::lists); }
    void write_text_at(uint32_t address, const std::string& text) {
        ASSERT_EQ(race_text(rdram(), address).size(), text.size());
        ram.write_string(address, text);
    }
    /// The first language's text of a table of the module's image.
    void write_text(uint32_t table, const std::string& text) { write_text_at(ram.read_u32(pause_cell(table)), text); }

    /// Pauses the race with Start and lets the page take its first frame with the buttons released.
    void pause_the_race() {
        frame();
        frame({.start = true});
        frame();
        ASSERT_TRUE(paused());
        ASSERT_EQ(ram.read_u32(pause_cell(paus_state::current_page)), pause_cell(paus_state::race_pause_page));
    }

    /// One paused frame whose texts alone make the picture.
    void draw_paused_frame() {
        picture_->restart_list();
        frame();
        ASSERT_TRUE(picture_->list_written()) << "the flush wrote the texts";
        picture_->draw(mp::Suite::gpu->device, mp::Suite::library.get());
    }

    /// The title centred on x = 160 two lines above the page's y; the items from the page's
    /// y down, a line apart, centred on the layout's x, the one at `cursor` in gold.
    void expect_page(int16_t selected) {
        const int32_t title_y = layout_y + 2 * mp::line_height();
        {
            SCOPED_TRACE("the title");
            picture_->expect_text(title, 160 - static_cast<int32_t>(mp::width_of(title)) / 2, title_y, title_blue);
        }
        for (uint32_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "item " << i);
            const int32_t left = items_centre - static_cast<int32_t>(mp::width_of(items[i])) / 2;
            const int32_t y = layout_y - static_cast<int32_t>(i) * mp::line_height();
            picture_->expect_text(items[i], left, y, static_cast<int16_t>(i) == selected ? gold : grey);
        }
        // Nothing above the title, nothing below the last item's shadows.
        EXPECT_TRUE(picture_->rows_are_background(0, picture_->top_row(title_y)));
        const int32_t last_y = layout_y - static_cast<int32_t>(items.size() - 1) * mp::line_height();
        EXPECT_TRUE(picture_->rows_are_background(picture_->top_row(last_y) + mp::sr::image_height + shadow_reach,
                                                  mp::menu_height));
    }

    std::optional<mp::Picture> picture_;
};

TEST_F(PauseInRaceOnDevice, StartShowsThePausePageWithTheCursorOnItsFirstItem) {
    pause_the_race();
    // A frame of the page first: the menu's texts leave the font's scale at 1 for the title's measure.
    frame();
    ASSERT_EQ(cursor(), 0);
    draw_paused_frame();
    expect_page(0);
}

TEST_F(PauseInRaceOnDevice, TheDpadMovesTheGoldToTheNextItem) {
    pause_the_race();
    frame({.buttons = menu::button::down});
    frame();
    ASSERT_EQ(cursor(), 1) << "the menu module moved the cursor";
    draw_paused_frame();
    expect_page(1);
}

} // namespace
} // namespace pause_in_race_device_test
