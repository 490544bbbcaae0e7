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

#include <array>
#include <functional>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include "../engine/textures/sprite_pictures.h"
#include "../support/guest_frame_device.h"
#include "first_picture_scene.h"
#include "frame_prologue.h"
#include "game/engine/render_core/graphics_manager.h"
#include "library_on_device.h"
#include "race_module_world.h"
#include "race_timeline_world.h"
#include "synthetic_rom/font_file.h"

namespace race_test {
namespace race_panel_device_test {
namespace {

namespace sr = synthetic_rom;
namespace c = test::first_picture::command;
using sprite_pictures::of_5551;
using sprite_pictures::Rgb5;

constexpr uint32_t image_width = 128;
constexpr uint32_t image_height = 64;
constexpr uint32_t half_width = image_width / 2;
constexpr uint16_t background = test::first_picture::rgba5551(2, 4, 8);
constexpr uint32_t list_bytes = 0x8000;
constexpr std::array<uint32_t, 3> gold = {251, 204, 30};
/// The menu's shadows fall up to four pixels right of and below a text.
constexpr uint32_t shadow_reach = 5;

std::set<uint32_t> device_spies() {
    std::set<uint32_t> tags = RaceWorld::spied();
    for (const uint32_t real : {four_cc("FONT"), four_cc("SPRT"), four_cc("menu"), four_cc("QZFT")}) {
        tags.erase(real);
    }
    return tags;
}

const sr::font::Glyph* glyph_of(char ch) {
    for (const sr::font::Glyph& glyph : sr::font::glyphs) {
        if (glyph.character == ch) {
            return &glyph;
        }
    }
    return nullptr;
}

/// A character the font lacks advances by the first glyph's width.
uint32_t glyph_width(char ch) {
    const sr::font::Glyph* g = glyph_of(ch);
    return static_cast<uint32_t>(g != nullptr ? g->width : sr::font::glyphs[0].width);
}

uint32_t width_of(const std::string& text) {
    uint32_t w = 0;
    for (const char ch : text) {
        w += glyph_width(ch);
    }
    return w;
}

/// Where a text stands in the picture, its top row counted downward.
struct TextBox {
    std::string text;
    uint32_t left, top;
    bool holds(uint32_t x, uint32_t y) const {
        return x >= left && x < left + width_of(text) + shadow_reach && y >= top &&
               y < top + sr::font::image_height + shadow_reach;
    }
};

/// The suite's shader library on the lavapipe device.
struct Suite : Vexo::test::LibraryOnDevice {
    using Vexo::test::LibraryOnDevice::gpu;
    using Vexo::test::LibraryOnDevice::library;
    using Vexo::test::LibraryOnDevice::SetUpTestSuite;
    using Vexo::test::LibraryOnDevice::TearDownTestSuite;
};

/// The 128 x 64 picture the race's texts are drawn into: the display list the font's flush
/// writes through the graphics manager's cursor, the frame around it, and the checks of
/// the picture the renderer wrote back.
class PanelPicture {
public:
    PanelPicture(test::EmulatedRam& ram, const std::function<uint32_t(uint32_t)>& alloc) : ram_(ram) {
        namespace gmgr = game::engine::graphics_manager::slot;
        cursor_word_ = alloc(8);
        list_start_ = alloc(list_bytes);
        ram.write_u32(cursor_word_, list_start_);
        const uint32_t cursor = cursor_word_;
        spy_behaviours()[{four_cc("GMGR"), gmgr::get_list_cursor}] = [cursor](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, cursor);
        };
        spy_behaviours()[{four_cc("GMGR"), gmgr::get_screen_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, image_height);
        };
        frame_ = alloc(0x200);
        records_ = alloc(0x100);
        colour_ = (alloc(image_width * image_height * 2 + 64) + 63) & ~63u;
    }

    /// The list starts again, what was written dropped (a frame that is not drawn).
    void rewind() { ram_.write_u32(cursor_word_, list_start_); }

    Rgb5 pixel(uint32_t x, uint32_t y) { return of_5551(ram_.read_u16(colour_ + 2 * (y * image_width + x))); }

    /// The frame around the list the flush wrote, as the font's own device test frames it.
    void draw_frame(uint8_t* rdram) {
        ASSERT_GT(ram_.read_u32(cursor_word_), list_start_) << "the flush wrote the texts";
        const float projection[16] = {
            2.0f / image_width, 0, 0, 0, 0, 2.0f / image_height, 0, 0, 0, 0, -1.0f / 64.0f, 0, 0, 0, 0, 1};
        std::array<double, 16> p{};
        for (uint32_t k = 0; k < 16; ++k) {
            p[k] = projection[k];
        }
        test::frame_prologue::write_matrices(ram_, records_, p, test::frame_prologue::identity());
        const uint32_t end = ram_.read_u32(cursor_word_);
        ram_.write_u32(end, c::op(c::G_RDPFULLSYNC));
        ram_.write_u32(end + 4, 0);
        ram_.write_u32(end + 8, c::op(c::G_ENDDL));
        ram_.write_u32(end + 12, 0);
        const uint32_t at = test::frame_prologue::write(ram_, frame_,
                                                        {.colour_image = colour_,
                                                         .width = image_width,
                                                         .height = image_height,
                                                         .clear = test::frame_prologue::Clear::background,
                                                         .background_5551 = background,
                                                         .records = records_});
        test::frame_prologue::write_list_call(ram_, at, list_start_);
        test::GuestFrameDevice gpu(Suite::gpu->device, Suite::library.get(), rdram);
        gpu.draw(frame_);
    }

    /// Where the font puts a text whose baseline position is (x, y), y growing upward.
    static TextBox box_at(const std::string& text, int32_t x, int32_t y) {
        return {text, static_cast<uint32_t>(x),
                image_height - static_cast<uint32_t>(y + sr::font::glyphs[0].height)};
    }

    /// Checks a text's glyphs, texel by texel, in `tint` (0..255 per channel).
    void expect_text(const TextBox& box, std::array<uint32_t, 3> tint) {
        const Rgb5 back = of_5551(background);
        uint32_t x0 = box.left;
        for (const char ch : box.text) {
            SCOPED_TRACE(testing::Message() << "'" << ch << "' of \"" << box.text << "\" from pixel " << x0);
            const sr::font::Glyph* g = glyph_of(ch);
            const uint32_t width = glyph_width(ch);
            // Inside each glyph's first column and row the renderer mixes with what lies before.
            for (uint32_t y = 1; y < sr::font::image_height; ++y) {
                for (uint32_t x = 1; x < width; ++x) {
                    const Rgb5 seen = pixel(x0 + x, box.top + y);
                    if (g == nullptr) {
                        // Only the shadows of the glyphs beside it may reach here.
                        EXPECT_LE(seen.r, back.r) << "a missing character draws nothing, at " << x << ", " << y;
                        continue;
                    }
                    const uint8_t texel =
                        sr::font::texel(g->image, y * sr::font::image_width + static_cast<uint32_t>(g->column) + x);
                    const uint32_t i = texel >> 4;
                    const uint32_t intensity = (i << 4) | i;
                    const uint32_t want[3] = {(intensity * tint[0] / 255) >> 3, (intensity * tint[1] / 255) >> 3,
                                              (intensity * tint[2] / 255) >> 3};
                    const uint32_t got[3] = {seen.r, seen.g, seen.b};
                    for (uint32_t k = 0; k < 3; ++k) {
                        EXPECT_NEAR(got[k], want[k], 1u) << "texel " << x << ", " << y << " channel " << k;
                    }
                }
            }
            x0 += width;
        }
    }

    /// Everything outside the boxes and their shadows is background.
    void expect_background_outside(const std::vector<TextBox>& boxes) {
        for (uint32_t y = 0; y < image_height; ++y) {
            for (uint32_t x = 0; x < image_width; ++x) {
                bool inside = false;
                for (const TextBox& b : boxes) {
                    inside = inside || b.holds(x, y);
                }
                if (!inside) {
                    ASSERT_EQ(pixel(x, y), of_5551(background)) << x << ", " << y;
                }
            }
        }
    }

private:
    test::EmulatedRam& ram_;
    uint32_t cursor_word_ = 0, list_start_ = 0, frame_ = 0, records_ = 0, colour_ = 0;
};

/// Fonts 0 to 3: the synthetic image's font.
std::vector<module_test::AssetFiles> font_assets() {
    std::vector<module_test::ModuleSlot> fonts;
    for (uint32_t id = 0; id <= 3; ++id) {
        fonts.push_back(sr::font::write_font_file());
    }
    return {{four_cc("QZFT"), fonts}};
}

class RacePanelOnDevice : public RaceWorld {
protected:
    RacePanelOnDevice() : RaceWorld(device_spies()) {
        // The font's selection acquires its font from the asset directory, which answers for real.
        std::erase_if(main_segment_stand_ins_, [](const game::sections::PlacedFunction& f) {
            namespace ms = game::main_segment;
            return f.address == ms::qzAssetAcquire_address || f.address == ms::qzAssetRelease_address;
        });
    }

    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    std::vector<module_test::AssetFiles> asset_types() const override { return font_assets(); }

    void SetUp() override {
        ASSERT_TRUE(Suite::gpu->ready());
        RaceWorld::SetUp();
        picture_.emplace(ram, [this](uint32_t bytes) { return alloc(bytes); });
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
        picture_.reset();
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
    picture_->draw_frame(rdram());
    // Centred on each view's centre (32 or 96, 32), half a line below it.
    const int32_t w = static_cast<int32_t>(width_of(digits));
    const int32_t h = static_cast<int32_t>(sr::font::glyphs[0].height);
    std::vector<TextBox> boxes;
    for (int32_t centre_x : {32, 96}) {
        boxes.push_back(PanelPicture::box_at(digits, centre_x - w / 2, 32 - h / 2));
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
    picture_->draw_frame(rdram());
    // Centred on the second view's centre (96, 32), a line above it.
    const TextBox box = PanelPicture::box_at(place, 96 - w / 2, 32 + h);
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

    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    std::vector<module_test::AssetFiles> asset_types() const override {
        std::vector<module_test::AssetFiles> types = RaceTimelineWorld::asset_types();
        for (module_test::AssetFiles& fonts : font_assets()) {
            types.push_back(std::move(fonts));
        }
        return types;
    }

    void SetUp() override {
        ASSERT_TRUE(Suite::gpu->ready());
        RaceTimelineWorld::SetUp();
        picture_.emplace(ram, [this](uint32_t bytes) { return alloc(bytes); });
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
    picture_->draw_frame(rdram());
    // Centred on the view's centre (64, 32), a line above it; nothing else is drawn.
    const TextBox box = PanelPicture::box_at(place, 64 - w / 2, 32 + h);
    picture_->expect_text(box, gold);
    picture_->expect_background_outside({box});
}

} // namespace
} // namespace race_panel_device_test
} // namespace race_test
