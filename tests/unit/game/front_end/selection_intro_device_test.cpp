// The intro picture sequence drawn on lavapipe with the validation layer: the real slct from
// the synthetic image, the program's sprite module drawing the intro's ten 'QZBT' pictures
// (solid pictures of the test's, each of its own size and colour, under the image's ten ids)
// and the program's bitmap loader. The intro page is opened as the title page's item opens
// it, then the module's update and draw run frame after frame at one second a frame: each
// step's gate fires, the fade reaches black, the item's action moves the step on, steps 3
// and 4 start the attract run; coming back from it (the page entered again with the run
// on) resumes at the last step. The first frame of each step is drawn at the game's
// 320 x 240 screen, and every pixel is the background except the step's pictures, where the
// sprite module places them (its y counted up from the screen's bottom edge).
//
// The graphics manager hands out the test's list and the screen height; the render state,
// menu, font, sound and the other neighbours are spies and draw nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../support/guest_frame_device.h"
#include "first_picture_scene.h"
#include "frame_prologue.h"
#include "game/engine/render_core/graphics_manager.h"
#include "selection_world.h"
#include "synthetic_rom/bitmap_asset_builder.h"

namespace selection_test {
namespace selection_intro_device_test {
namespace {

namespace st = slct::state;
namespace gm = game::engine::graphics_manager;

constexpr uint32_t screen_width = 320, screen_height = 240;
constexpr uint32_t pictures = 10;
constexpr uint32_t list_bytes = 0x4000;
constexpr uint16_t background = test::first_picture::rgba5551(2, 4, 8);
/// Each picture's size and colour (5-bit channels), none the background's.
struct Picture {
    uint16_t width, height;
    int r, g, b;
};
constexpr Picture looks[pictures] = {{10, 6, 31, 0, 0},  {7, 5, 0, 31, 0},   {12, 8, 0, 0, 31},  {9, 7, 31, 31, 0},
                                     {14, 6, 0, 31, 31}, {11, 9, 31, 0, 31}, {6, 5, 20, 10, 0},  {13, 6, 10, 20, 30},
                                     {5, 4, 16, 16, 16}, {16, 7, 28, 12, 4}};
constexpr int32_t text_variant = 1; // step 1 puts picture 5 on top

struct Rgb5 {
    uint32_t r, g, b;
    bool operator==(const Rgb5&) const = default;
};
Rgb5 of_5551(uint16_t p) {
    return {static_cast<uint32_t>(p >> 11) & 31, static_cast<uint32_t>(p >> 6) & 31, static_cast<uint32_t>(p >> 1) & 31};
}

/// A solid picture: one tile, its stored rows a whole number of 8-byte lines.
std::vector<uint8_t> picture_file(const Picture& p) {
    const auto stored = static_cast<uint16_t>((p.width + 3) & ~3);
    synthetic_rom::BitmapAsset bitmap = synthetic_rom::BitmapAsset::of(0, 16, p.width, stored, p.height, stored, p.height);
    const uint16_t texel = test::first_picture::rgba5551(p.r, p.g, p.b);
    for (uint32_t k = 0; k < uint32_t{stored} * p.height; ++k) {
        bitmap.texels.push_back(static_cast<uint8_t>(texel >> 8));
        bitmap.texels.push_back(static_cast<uint8_t>(texel));
    }
    return synthetic_rom::write_bitmap_file(bitmap);
}

/// Picture k at the sprite position (x, y).
struct Placed {
    uint32_t k;
    int32_t x, y;
};

std::set<uint32_t> spies_but_sprites() {
    std::set<uint32_t> spies = SelectionWorld::spied();
    spies.erase(four_cc("SPRT"));
    return spies;
}

class SelectionIntroOnDevice : public SelectionWorld {
protected:
    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    SelectionIntroOnDevice() : SelectionWorld(spies_but_sprites()) {}

    std::vector<module_test::AssetFiles> asset_types() const override {
        // The image's own ids: read from its data, as the module reads them.
        module_test::AssetFiles files{four_cc("QZBT"), {}};
        const uint32_t ids = st::intro_images;
        for (uint32_t k = 0; k < pictures; ++k) {
            const uint32_t word = image_word(slct::module.tag(), (ids + 2 * k) & ~3u);
            const auto id = static_cast<uint16_t>(((ids + 2 * k) & 2) != 0 ? word : word >> 16);
            if (files.files.size() <= id) {
                files.files.resize(id + 1u);
            }
            files.files[id] = picture_file(looks[k]);
        }
        return {files};
    }

    void SetUp() override {
        ASSERT_TRUE(Suite::gpu->ready());
        SelectionWorld::SetUp();
        list_ = alloc(list_bytes);
        cursor_ = alloc(8);
        colour_ = (alloc(screen_width * screen_height * 2 + 64) + 63) & ~63u;
        frame_ = alloc(0x400);
        records_ = alloc(0x100);
        auto& behave = spy_behaviours();
        behave[{four_cc("GMGR"), gm::slot::get_list_cursor}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, cursor_);
        };
        behave[{four_cc("GMGR"), gm::slot::get_screen_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, screen_height);
        };
        ram.write_f32(slct_globals::frame_time, 1.0f);
        ram.write_u32(slct_globals::text_variant, static_cast<uint32_t>(text_variant));
        load();
    }
    void TearDown() override {
        SelectionWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    int16_t step() { return static_cast<int16_t>(ram.read_u16(cell(st::intro_step))); }
    /// One frame of the module into an empty list.
    void module_frame() {
        ram.write_u32(cursor_, list_);
        frame();
    }
    /// The last frame's list drawn on the device; its picture.
    std::vector<Rgb5> picture() {
        namespace fp = test::frame_prologue;
        fp::end_list(ram, ram.read_u32(cursor_));
        fp::write_frame_around(ram, frame_,
                               fp::background_frame(colour_, screen_width, screen_height, background, records_),
                               fp::pixel_projection(screen_width, screen_height), fp::identity(), list_);
        {
            test::GuestFrameDevice gpu(Suite::gpu->device, Suite::library.get(), rdram());
            gpu.draw(frame_);
        }
        std::vector<Rgb5> seen;
        for (uint32_t k = 0; k < screen_width * screen_height; ++k) {
            seen.push_back(of_5551(ram.read_u16(colour_ + 2 * k)));
        }
        return seen;
    }

    /// Every pixel: the background, or the colour of the picture placed over it. The renderer
    /// lays a rectangle's edges half a pixel in, so a picture's first column and row and the
    /// column and row past its end lie half over what is around them and are not compared.
    void expect_only(const std::vector<Rgb5>& seen, const std::vector<Placed>& placed) {
        std::vector<std::optional<Rgb5>> want(screen_width * screen_height, of_5551(background));
        for (const Placed& p : placed) {
            const Picture& look = looks[p.k];
            const int32_t top = static_cast<int32_t>(screen_height) - p.y - look.height;
            ASSERT_GE(top, 0);
            ASSERT_GE(p.x, 0);
            for (int32_t y = 0; y <= look.height; ++y) {
                for (int32_t x = 0; x <= look.width; ++x) {
                    if (top + y >= static_cast<int32_t>(screen_height) || p.x + x >= static_cast<int32_t>(screen_width)) {
                        continue; // the edge past the screen's
                    }
                    const auto at = static_cast<uint32_t>(top + y) * screen_width + static_cast<uint32_t>(p.x + x);
                    const bool edge = x == 0 || y == 0 || x == look.width || y == look.height;
                    want[at] = edge ? std::nullopt
                                                : std::optional<Rgb5>(of_5551(test::first_picture::rgba5551(
                                                      look.r, look.g, look.b)));
                }
            }
        }
        uint32_t wrong = 0, pictured = 0;
        for (uint32_t at = 0; at < want.size(); ++at) {
            if (!want[at]) {
                continue;
            }
            pictured += *want[at] == of_5551(background) ? 0 : 1;
            if (seen[at] != *want[at] && wrong++ < 5) {
                ADD_FAILURE() << "pixel " << at % screen_width << ", " << at / screen_width << ": saw " << seen[at].r
                              << " " << seen[at].g << " " << seen[at].b << ", want " << want[at]->r << " "
                              << want[at]->g << " " << want[at]->b;
            }
        }
        EXPECT_EQ(wrong, 0u) << "of " << pictured << " picture pixels";
    }

    static int32_t centred(uint32_t k) { return 160 - looks[k].width / 2; }

    uint32_t list_ = 0, cursor_ = 0, colour_ = 0, frame_ = 0, records_ = 0;

private:
    struct Suite : Vexo::test::LibraryOnDevice {
        using Vexo::test::LibraryOnDevice::gpu;
        using Vexo::test::LibraryOnDevice::library;
        using Vexo::test::LibraryOnDevice::SetUpTestSuite;
        using Vexo::test::LibraryOnDevice::TearDownTestSuite;
    };
};

TEST_F(SelectionIntroOnDevice, EachStepShowsItsPicturesWhereTheyArePlaced) {
    const int32_t list_second = static_cast<int32_t>(ram.read_u32(cell(st::intro_draw_list + 4)));
    ASSERT_EQ(list_second, 5) << "the image's list ends on picture 5, which step 1 placed";
    const std::map<int16_t, std::vector<Placed>> expected = {
        {0, {{0, centred(0), 100}, {1, centred(1), 50}}},
        {1, {{5, centred(5), 0}, {2, centred(2), looks[5].height}}},
        {2, {{6, 17, 135}, {7, 100, 50}}},
        {3, {{5, centred(5), 0}}}, // the image's list: picture 8 was never placed
        {4, {{5, centred(5), 0}}},
    };

    ram.write_u8(slct_globals::intro_sequence, 1);
    ram.write_u32(slct_globals::run_mode, 0);
    run(slct::slct_switchToPage1F770_offset);
    ASSERT_EQ(current_page(), cell(st::title_sequence_page));
    ASSERT_EQ(step(), 0);

    // Frame after frame until step 4, which waits for the attract run. A step's first frame
    // centres its pictures before they have a width (the fade-in hides it): its second frame
    // is drawn.
    std::set<int16_t> drawn;
    std::map<int16_t, int> frames_in;
    for (int frame_count = 0; frame_count < 4000 && drawn.size() < expected.size(); ++frame_count) {
        module_frame();
        const int16_t now = step();
        ASSERT_TRUE(expected.count(now)) << "step " << now;
        if (++frames_in[now] == 2 && drawn.insert(now).second) {
            SCOPED_TRACE("step " + std::to_string(now));
            expect_only(picture(), expected.at(now));
        }
    }
    ASSERT_EQ(drawn.size(), expected.size()) << "the sequence stopped before step 4";
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(slct_globals::run_mode)), 1) << "steps 3 and 4 start the attract run";

    // Back from the attract run: the page entered again resumes at the last step.
    run(slct::slct_switchToPage1F770_offset);
    ASSERT_EQ(step(), 5);
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(slct_globals::run_mode)), 0);
    module_frame();
    module_frame();
    SCOPED_TRACE("step 5");
    // The list's second entry still names picture 5: its sprite record, taken again, keeps
    // the picture and the place step 1 gave it.
    expect_only(picture(), {{9, 0, 0}, {5, centred(5), 0}});
}

} // namespace
} // namespace selection_intro_device_test
} // namespace selection_test
