// The race's messages drawn on lavapipe with the validation layer: the race (loaded from
// the synthetic image) draws the countdown and a finishing place through the program's
// menu texts, FONT with the synthetic image's font and FONT's flush through the sprite
// module, and the renderer draws the frame into a 128 x 64 picture written back into
// emulated RAM. Two players share the picture, each view one half. The font has glyphs for
// '0', 'A', 'Z' and '?' only, so the countdown's "III" is written as "A0Z" first. Each
// text's glyphs are looked for where the font's widths place it from the view's centre, in
// the message's gold; outside the texts and their shadows the background stays. The finish
// is drawn a second way too: at the frame the player module places the player in the whole
// race of the timeline world (the program's race, player, car motion, AI and track modules),
// one view over the picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "menu_picture.h"
#include "race_module_world.h"
#include "race_timeline_world.h"

namespace race_test {
namespace race_panel_device_test {
namespace {

namespace mp = menu_picture;
using sprite_pictures::of_5551;

constexpr uint32_t image_width = 128;
constexpr uint32_t image_height = 64;
constexpr uint32_t half_width = image_width / 2;
using mp::gold;
/// The menu's shadows fall up to four pixels right of and below a text.
constexpr uint32_t shadow_reach = 5;

std::set<uint32_t> device_spies() {
    std::set<uint32_t> tags = RaceWorld::spied();
    for (const uint32_t real : {four_cc("FONT"), four_cc("SPRT"), four_cc("menu"), four_cc("QZFT")}) {
        tags.erase(real);
    }
    return tags;
}

/// Where a text stands in the picture: its left, its line's y as the font takes it and its top row.
struct TextBox {
    std::string text;
    int32_t left, y;
    uint32_t top;
    bool holds(uint32_t x, uint32_t row) const {
        const auto x0 = static_cast<uint32_t>(left);
        return x >= x0 && x < x0 + mp::width_of(text) + shadow_reach && row >= top &&
               row < top + mp::sr::image_height + shadow_reach;
    }
};

/// The picture the race's texts are drawn into, and their checks.
class PanelPicture {
public:
    PanelPicture(test::EmulatedRam& ram, uint32_t block) : picture_(ram, block, image_width, image_height) {
        picture_.answer_graphics_manager();
    }
    static constexpr uint32_t block_bytes() { return mp::Picture::block_bytes(image_width, image_height); }

    /// The list starts again, what was written dropped (a frame that is not drawn).
    void rewind() { picture_.restart_list(); }
    /// The frame around the list the flush wrote.
    void draw_frame() {
        ASSERT_TRUE(picture_.list_written()) << "the flush wrote the texts";
        picture_.draw(mp::Suite::gpu->device, mp::Suite::library.get());
    }

    /// Where the font puts a text whose baseline position is (x, y), y growing upward.
    TextBox box_at(const std::string& text, int32_t x, int32_t y) const { return {text, x, y, picture_.top_row(y)}; }
    void expect_text(const TextBox& box, mp::Tint tint) const { picture_.expect_text(box.text, box.left, box.y, tint); }

    /// Everything outside the boxes and their shadows is background.
    void expect_background_outside(const std::vector<TextBox>& boxes) const {
        for (uint32_t y = 0; y < image_height; ++y) {
            for (uint32_t x = 0; x < image_width; ++x) {
                bool inside = false;
                for (const TextBox& b : boxes) {
                    inside = inside || b.holds(x, y);
                }
                if (!inside) {
                    ASSERT_EQ(picture_.pixel(x, y), of_5551(mp::background)) << x << ", " << y;
                }
            }
        }
    }

private:
    mp::Picture picture_;
};

class RacePanelOnDevice : public RaceWorld {
protected:
    RacePanelOnDevice() : RaceWorld(device_spies()) { mp::acquire_assets_for_real(main_segment_stand_ins_); }

    static void SetUpTestSuite() { mp::Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { mp::Suite::TearDownTestSuite(); }

    std::vector<module_test::AssetFiles> asset_types() const override { return mp::font_assets(); }

    void SetUp() override {
        ASSERT_TRUE(mp::Suite::gpu->ready());
        RaceWorld::SetUp();
        picture_.emplace(ram, (alloc(PanelPicture::block_bytes() + 64) + 63) & ~63u);
        load(2);
        // Each player's view is one half of the picture.
        for (uint32_t i = 0; i < 2; ++i) {
            const uint32_t view = players_[i].view;
            ram.write_u16(view + rc::player_view::x0, static_cast<uint16_t>(i * half_width));
            ram.write_u16(view + rc::player_view::x1, static_cast<uint16_t>(i * half_width + half_width - 1));
            ram.write_u16(view + rc::player_view::y0, 0);
            ram.write_u16(view + rc::player_view::y1, static_cast<uint16_t>(image_height - 1));
        }
    }

    void TearDown() override {
        RaceWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    void flush_font() { call_slot(ram.read_u32(rc_words::font), game::engine::font::slot::flush); }

    std::optional<PanelPicture> picture_;
};

TEST_F(RacePanelOnDevice, TheCountdownStandsAtTheCentreOfEachViewInGold) {
    const char digits[] = "A0Z";
    for (uint32_t k = 0; k < sizeof digits; ++k) {
        ram.write_u8(cell(rc_state::countdown_three) + k, static_cast<uint8_t>(digits[k]));
    }
    set_phase(rc::phase::countdown);
    set_timer(4.5f);
    race_call(rc::slot::draw);
    picture_->draw_frame();
    // Centred on each view's centre (32 or 96, 32), half a line below it.
    const int32_t w = static_cast<int32_t>(mp::width_of(digits));
    const int32_t h = mp::line_height();
    std::vector<TextBox> boxes;
    for (int32_t centre_x : {32, 96}) {
        boxes.push_back(picture_->box_at(digits, centre_x - w / 2, 32 - h / 2));
        SCOPED_TRACE(centre_x);
        picture_->expect_text(boxes.back(), gold);
    }
    picture_->expect_background_outside(boxes);
}

TEST_F(RacePanelOnDevice, TheFinishingPlaceStandsAboveTheCentreOfItsPlayersViewOnly) {
    // The second player has finished second; the first is still racing.
    ram.write_u32(players_[1].record + rc::player_record::place, 2);
    put_floats(players_[1].record + rc::player_record::finish_timer, {5.0f});
    set_phase(rc::phase::racing);
    set_timer(0.0f);
    const uint32_t place_text = ram.read_u32(cell(rc_state::place_texts + 4 * 2));
    const std::string place = race_text(rdram(), place_text);
    ASSERT_EQ(place, "PLACE");
    // The place is measured at the font's scale as it stands, lacking characters at its
    // default advance, so the font's own answers place it.
    namespace font_slot = game::engine::font::slot;
    const uint32_t font = ram.read_u32(rc_words::font);
    call_slot(font, font_slot::set, {0});
    const auto w = static_cast<int32_t>(call_slot(font, font_slot::get_text_width, {place_text}).v0);
    const auto h = static_cast<int32_t>(call_slot(font, font_slot::get_line_height).v0);
    race_call(rc::slot::draw);
    flush_font();
    picture_->draw_frame();
    // Centred on the second view's centre (96, 32), a line above it.
    const TextBox box = picture_->box_at(place, 96 - w / 2, 32 + h);
    picture_->expect_text(box, gold);
    picture_->expect_background_outside({box});
}


/// The timeline world with the program's font, sprites and menu drawing the race's texts.
std::set<uint32_t> timeline_device_spies() {
    std::set<uint32_t> tags = race_timeline_world::RaceTimelineWorld::spies();
    for (const uint32_t real : {four_cc("FONT"), four_cc("SPRT"), four_cc("menu")}) {
        tags.erase(real);
    }
    return tags;
}

class RaceFinishOnDevice : public race_timeline_world::RaceTimelineWorld {
protected:
    RaceFinishOnDevice() : RaceTimelineWorld(timeline_device_spies()) {}

    static void SetUpTestSuite() { mp::Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { mp::Suite::TearDownTestSuite(); }

    std::vector<module_test::AssetFiles> asset_types() const override {
        std::vector<module_test::AssetFiles> types = RaceTimelineWorld::asset_types();
        for (module_test::AssetFiles& fonts : mp::font_assets()) {
            types.push_back(std::move(fonts));
        }
        return types;
    }

    void SetUp() override {
        ASSERT_TRUE(mp::Suite::gpu->ready());
        RaceTimelineWorld::SetUp();
        picture_.emplace(ram, (alloc(PanelPicture::block_bytes() + 64) + 63) & ~63u);
    }
    void TearDown() override {
        picture_.reset();
        RaceTimelineWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    /// A frame of the race with the font's texts flushed into the list, as the game's frame
    /// ends; the list is dropped unless `keep`.
    void drawn_frame(bool keep) {
        frame();
        call_slot(ram.read_u32(race_timeline_world::rc::slot_words::font), game::engine::font::slot::flush);
        if (!keep) {
            picture_->rewind();
        }
    }

    std::optional<PanelPicture> picture_;
};

TEST_F(RaceFinishOnDevice, AtTheFinishThePlayersPlaceStandsAboveTheCentreOfTheView) {
    namespace rc = race_timeline_world::rc;
    load_race();
    // The one view is the whole picture.
    const uint32_t view = views_.at(0);
    ram.write_u16(view + rc::player_view::x0, 0);
    ram.write_u16(view + rc::player_view::x1, static_cast<uint16_t>(image_width - 1));
    ram.write_u16(view + rc::player_view::y0, 0);
    ram.write_u16(view + rc::player_view::y1, static_cast<uint16_t>(image_height - 1));
    int frames = 0;
    for (; frames < 2000 && phase() != rc::phase::ready; ++frames) {
        drawn_frame(false);
    }
    ram.write_u32(view + rc::player_view::camera_phase, 0); // the view settles
    for (; frames < 2000 && finish_place() == 0; ++frames) {
        drawn_frame(false);
    }
    ASSERT_NE(finish_place(), 0) << "the player did not finish";
    // The frame after the player module placed the player: the race draws the place.
    drawn_frame(true);
    const uint32_t place_text =
        ram.read_u32(rc::module.address_of(rc::state::place_texts) + 4 * static_cast<uint32_t>(finish_place()));
    const std::string place = race_text(rdram(), place_text);
    ASSERT_NE(place.find_first_of("0AZ?"), std::string::npos) << "the text has glyphs of the font: " << place;
    namespace font_slot = game::engine::font::slot;
    const uint32_t font = ram.read_u32(race_timeline_world::rc::slot_words::font);
    call_slot(font, font_slot::set, {0});
    const auto w = static_cast<int32_t>(call_slot(font, font_slot::get_text_width, {place_text}).v0);
    const auto h = static_cast<int32_t>(call_slot(font, font_slot::get_line_height).v0);
    picture_->draw_frame();
    // Centred on the view's centre (64, 32), a line above it; nothing else is drawn.
    const TextBox box = picture_->box_at(place, 64 - w / 2, 32 + h);
    picture_->expect_text(box, gold);
    picture_->expect_background_outside({box});
}

} // namespace
} // namespace race_panel_device_test
} // namespace race_test
