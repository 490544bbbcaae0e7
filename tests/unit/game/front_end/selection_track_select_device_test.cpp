// The track selection page drawn on lavapipe with the validation layer: the real slct from the
// synthetic image, entered on the synthetic track (its number from the scene module's image,
// whose track table the scene spy answers from), and the program's SPRT and QZBT drawing the
// track's pictures: small solid pictures of known colours the test world gives the image's
// picture ids of that track. A frame is the view callback (clear mode 4: the page sprite,
// the full-screen picture) and the module's draw, then the two further pictures' sprites
// drawn one by one; the renderer draws the list into a 320 x 240 picture in emulated RAM,
// where each picture's colour is looked for centred where the page placed it (sprite y
// counts up from the screen's bottom). A step right then shows the next track's pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "../race/menu_picture.h"
#include "game/engine/textures/sprites.h"
#include "game/world/scene.h"
#include "selection_world.h"
#include "synthetic_rom/bitmap_asset_builder.h"
#include "synthetic_rom/track_files.h"

namespace selection_test {
namespace selection_track_select_device_test {
namespace {

namespace mp = menu_picture;
namespace sprt = game::engine::sprites;
namespace scen = game::world::scene;
using sprite_pictures::of_5551;
using sprite_pictures::Rgb5;

constexpr uint32_t track_page = 0x1C400; // the fixture's track selection page
constexpr int32_t track_count = 6;

/// A track's three pictures: the full-screen one and the two further ones (5-bit colours).
struct TrackPictures {
    Rgb5 full, first, second;
};
constexpr TrackPictures synthetic_track_colours = {{28, 6, 10}, {4, 26, 8}, {10, 12, 30}};
constexpr TrackPictures next_track_colours = {{6, 28, 20}, {30, 20, 2}, {16, 2, 24}};
/// Their sizes, all different, so that each centring shows.
constexpr uint32_t full_width = 32, full_height = 24;
constexpr uint32_t first_width = 24, first_height = 8;
constexpr uint32_t second_width = 8, second_height = 4;

struct Rect {
    uint32_t left, top, width, height;
};
/// A sprite of w x h centred on (cx, cy) of the screen (y up from the bottom), in picture rows.
Rect centred(uint32_t w, uint32_t h, int32_t cx, int32_t cy) {
    const auto x = static_cast<uint32_t>(cx - static_cast<int32_t>(w / 2));
    const auto y = static_cast<uint32_t>(cy - static_cast<int32_t>(h / 2));
    return {x, mp::menu_height - y - h, w, h};
}

std::vector<uint8_t> solid_picture(uint32_t w, uint32_t h, Rgb5 c) {
    synthetic_rom::BitmapAsset bitmap =
        synthetic_rom::BitmapAsset::of(0, 16, static_cast<uint16_t>(w), static_cast<uint16_t>(w),
                                       static_cast<uint16_t>(h), static_cast<uint16_t>(w), static_cast<uint16_t>(h));
    const uint16_t texel =
        test::first_picture::rgba5551(static_cast<int>(c.r), static_cast<int>(c.g), static_cast<int>(c.b));
    for (uint32_t k = 0; k < w * h; ++k) {
        bitmap.texels.push_back(static_cast<uint8_t>(texel >> 8));
        bitmap.texels.push_back(static_cast<uint8_t>(texel));
    }
    return synthetic_rom::write_bitmap_file(bitmap);
}

std::set<uint32_t> device_spies() {
    std::set<uint32_t> tags = SelectionWorld::spied();
    tags.erase(four_cc("SPRT"));
    return tags;
}

class SelectionTrackSelectOnDevice : public SelectionWorld {
protected:
    SelectionTrackSelectOnDevice() : SelectionWorld(device_spies()) {}

    static void SetUpTestSuite() { mp::Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { mp::Suite::TearDownTestSuite(); }

    /// The picture ids of a track index, as the image's three tables hold them.
    std::array<uint32_t, 3> picture_ids(int32_t index) const {
        const auto half = [&](uint32_t table) {
            const uint32_t offset = table + 2 * static_cast<uint32_t>(index);
            const uint32_t word = image_word(slct::module.tag(), offset & ~3u);
            return (offset & 2) != 0 ? word & 0xFFFF : word >> 16;
        };
        return {half(slct_state::record_pictures), half(slct_state::record_first_pictures),
                half(slct_state::record_second_pictures)};
    }
    /// The synthetic track's index in the scene module's table.
    int32_t synthetic_index() const {
        for (int32_t i = 0; i < track_count; ++i) {
            if (image_word(four_cc("scen"), scen::state::track_numbers + 4 * static_cast<uint32_t>(i)) ==
                synthetic_rom::track::synthetic_track_id) {
                return i;
            }
        }
        return -1;
    }

    std::vector<module_test::AssetFiles> asset_types() const override {
        module_test::AssetFiles files{four_cc("QZBT"), {}};
        const auto put = [&](int32_t index, const TrackPictures& colours) {
            const std::array<uint32_t, 3> ids = picture_ids(index);
            files.files.resize(std::max<size_t>(files.files.size(), *std::max_element(ids.begin(), ids.end()) + 1));
            files.files[ids[0]] = solid_picture(full_width, full_height, colours.full);
            files.files[ids[1]] = solid_picture(first_width, first_height, colours.first);
            files.files[ids[2]] = solid_picture(second_width, second_height, colours.second);
        };
        put(synthetic_index(), synthetic_track_colours);
        put(synthetic_index() + 1, next_track_colours);
        return {files};
    }

    void SetUp() override {
        ASSERT_TRUE(mp::Suite::gpu->ready());
        SelectionWorld::SetUp();
        ASSERT_GE(synthetic_index(), 0) << "the scene's table holds the synthetic track";
        ASSERT_LT(synthetic_index() + 1, track_count);
        picture_.emplace(ram, (alloc(mp::Picture::block_bytes() + 64) + 63) & ~63u);
        picture_->answer_graphics_manager();
        // The scene module's answers from its image's track table.
        spy_behaviours()[{four_cc("scen"), scen::slot::track_for_index}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const auto i = std::clamp(static_cast<int32_t>(game::kit::Arguments(rdram, ctx).word(0)), 0, 5);
            game::kit::return_unsigned(
                ctx, image_word(four_cc("scen"), scen::state::track_numbers + 4 * static_cast<uint32_t>(i)));
        };
        load();
        sprites_ = ram.read_u32(slct_words::sprites);
        ram.write_u32(slct_globals::tracks_available, track_count);
        ram.write_u8(slct_globals::last_race_track, 0);
        ram.write_u32(slct_globals::current_track, synthetic_rom::track::synthetic_track_id);
    }
    void TearDown() override {
        SelectionWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    int16_t s16(uint32_t offset) { return static_cast<int16_t>(ram.read_u16(cell(offset))); }

    /// One frame of the page: the view's background, the module's draw, the further pictures.
    void draw_frame() {
        picture_->restart_list();
        run(slct::func_selection_004015D4_offset);
        slct_call(slct::slot::draw);
        for (const uint32_t sprite_cell : {slct_state::record_sprites, slct_state::record_sprites + 2}) {
            call_slot(sprites_, sprt::slot::draw_one, {static_cast<uint32_t>(s16(sprite_cell))});
        }
        picture_->draw(mp::Suite::gpu->device, mp::Suite::library.get());
    }

    Rgb5 pixel(uint32_t x, uint32_t y) const { return picture_->pixel(x, y); }
    /// Every pixel inside `r` but its first column and row (where the renderer mixes with what
    /// lies before) shows `colour`, but those inside `over`.
    void expect_filled(const Rect& r, Rgb5 colour, std::optional<Rect> over = std::nullopt) {
        const auto inside = [](const Rect& o, uint32_t x, uint32_t y) {
            return x + 1 >= o.left && x <= o.left + o.width && y + 1 >= o.top && y <= o.top + o.height;
        };
        uint32_t wrong = 0;
        for (uint32_t y = r.top + 1; y < r.top + r.height; ++y) {
            for (uint32_t x = r.left + 1; x < r.left + r.width; ++x) {
                if (over && inside(*over, x, y)) {
                    continue;
                }
                if (!(pixel(x, y) == colour)) {
                    ++wrong;
                }
            }
        }
        EXPECT_EQ(wrong, 0u) << "pixels of the picture at " << r.left << ", " << r.top;
    }
    /// Two pixels past each edge the background shows.
    void expect_edges(const Rect& r) {
        const Rgb5 back = of_5551(mp::background);
        for (uint32_t y = r.top; y < r.top + r.height; ++y) {
            EXPECT_EQ(pixel(r.left - 2, y), back) << "left of " << r.left << ", row " << y;
            EXPECT_EQ(pixel(r.left + r.width + 1, y), back) << "right, row " << y;
        }
        for (uint32_t x = r.left; x < r.left + r.width; ++x) {
            EXPECT_EQ(pixel(x, r.top - 2), back) << "above, column " << x;
            EXPECT_EQ(pixel(x, r.top + r.height + 1), back) << "below, column " << x;
        }
    }
    void expect_track(const TrackPictures& colours) {
        const Rect full = centred(full_width, full_height, 160, 120);
        const Rect first = centred(first_width, first_height, 160, 208);
        const Rect second = centred(second_width, second_height, 160, 208);
        {
            SCOPED_TRACE("the full-screen picture, centred on the screen");
            expect_filled(full, colours.full);
            expect_edges(full);
        }
        {
            SCOPED_TRACE("the first further picture, under the second");
            expect_filled(first, colours.first, second);
            expect_edges(first);
        }
        {
            SCOPED_TRACE("the second further picture, centred on it");
            expect_filled(second, colours.second);
        }
        EXPECT_TRUE(picture_->rows_are_background(first.top + first.height + 2, full.top - 2))
            << "nothing between the pictures";
    }

    std::optional<mp::Picture> picture_;
    uint32_t sprites_ = 0;
};

TEST_F(SelectionTrackSelectOnDevice, TheSyntheticTracksPicturesStandWhereThePagePlacesThemAndAStepSwapsThem) {
    run(slct::slct_enterPage_offset, {cell(track_page)});
    ASSERT_EQ(current_page(), cell(track_page));
    ASSERT_EQ(static_cast<int32_t>(ram.read_u32(cell(slct_state::picture_index))), synthetic_index());
    ASSERT_EQ(ram.read_u16(cell(slct_state::clear_mode)), 4u) << "the view paints the page sprite";
    ASSERT_NE(s16(slct_state::page_sprite), -1);
    draw_frame();
    {
        SCOPED_TRACE("the synthetic track");
        expect_track(synthetic_track_colours);
    }

    // One push right: the next track's pictures in sprites made anew.
    ram.write_u32(cell(slct_state::last_direction_int), 0);
    answers().direction = 2;
    run(slct::slct_updateTrackSelect_offset);
    ASSERT_EQ(static_cast<int32_t>(ram.read_u32(cell(slct_state::picture_index))), synthetic_index() + 1);
    draw_frame();
    {
        SCOPED_TRACE("the next track");
        expect_track(next_track_colours);
    }
}

} // namespace
} // namespace selection_track_select_device_test
} // namespace selection_test
