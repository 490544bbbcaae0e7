// The backdrop page's enter and leave handlers: every step in order (sound flags, the banner,
// picture 99 held, a new sprite for it centred by its size, the cursor on item 0), the centring
// truncating toward zero, and the leave giving back the picture and the sprite and stopping
// the emitter voice while the sprite word keeps the freed index.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/audio/sound_manager.h"
#include "game/kit/guest_arguments.h"
#include "selection_scene_trace.h"

namespace selection_backdrop_page_test {
namespace {

using namespace selection_scene_trace;
using Steps = std::vector<std::string>;
namespace sndm_slot = game::engine::sound_manager::slot;

constexpr uint32_t backdrop_page = 0x1D024; // the fixture's backdrop page, cursor on item 1
constexpr uint32_t sprite = 0x1234;

struct Size {
    int32_t width, height;
};
Size& size() {
    static Size s{100, 80};
    return s;
}
void stop_emitter(uint8_t*, trelic_context*) {
    note("stop emitter");
}

class SelectionBackdropPage : public SelectionSceneWorld {
protected:
    SelectionBackdropPage() {
        module_stand_ins_.push_back({slct::module.tag(), slct::slct_stopEmitter_offset, stop_emitter});
    }
    void SetUp() override {
        SelectionSceneWorld::SetUp();
        size() = {100, 80};
        answers().next_handle = sprite;
        auto& behave = spy_behaviours();
        behave[{four_cc("SPRT"), sprt_slot::get_width}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, size().width);
        };
        behave[{four_cc("SPRT"), sprt_slot::get_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, size().height);
        };
        ram.write_u16(cell(slct_state::clear_mode), 3);
        ram.write_u32(cell(slct_state::banner_index), 2);
        // Another page's sprite: the enter handler makes a new one all the same.
        ram.write_u16(cell(slct_state::page_sprite), 5);
    }
    std::vector<uint32_t> sprite_words(size_t call, size_t count) {
        const auto sets = calls_to(four_cc("SPRT"), sprt_slot::set);
        std::vector<uint32_t> words;
        for (size_t k = 0; k < count; ++k) {
            words.push_back(sets.at(call).word(k));
        }
        return words;
    }
    static uint32_t word(int32_t value) { return static_cast<uint32_t>(value); }
};

TEST_F(SelectionBackdropPage, EnterHoldsPicture99InANewCentredSpriteWithTheCursorOnTheFirstItem) {
    // Through the page record, as a page change runs it.
    run(slct::slct_enterPage_offset, {cell(backdrop_page)});

    const Steps expected = {"sound options",
                            "sndm " + std::to_string(sndm_slot::suppress_cue),
                            "acquire QZBT 99",
                            "SPRT " + std::to_string(sprt_slot::alloc),
                            "SPRT " + std::to_string(sprt_slot::set),
                            "SPRT " + std::to_string(sprt_slot::get_width),
                            "SPRT " + std::to_string(sprt_slot::get_height),
                            "SPRT " + std::to_string(sprt_slot::set)};
    EXPECT_EQ(trace(), expected);
    EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::suppress_cue, 0), std::vector<uint32_t>{171});
    EXPECT_EQ(sprite_words(0, 4), (std::vector<uint32_t>{sprite, 9, 99, 0}));
    EXPECT_EQ(sprite_words(1, 7), (std::vector<uint32_t>{sprite, 2, 110, 80, 3, 1, 0}));
    EXPECT_EQ(ram.read_u16(cell(slct_state::page_sprite)), sprite);
    EXPECT_EQ(ram.read_u16(cell(slct_state::clear_mode)), 0);
    EXPECT_EQ(ram.read_u32(cell(slct_state::banner_index)), 12u);
    EXPECT_EQ(current_item(backdrop_page), 0);
}

TEST_F(SelectionBackdropPage, TheCentringHalvesTheSizeTowardZero) {
    struct Case {
        Size size;
        int32_t x, y;
    };
    const Case cases[] = {{{100, 80}, 110, 80}, {{101, 81}, 110, 80}, {{-3, -5}, 161, 122}, {{0, 241}, 160, 0}};
    show(backdrop_page);
    for (const Case& c : cases) {
        size() = c.size;
        spy_calls().clear();
        run(slct::slct_enterBackdropPage_offset);
        EXPECT_EQ(sprite_words(1, 4),
                  (std::vector<uint32_t>{word(static_cast<int16_t>(ram.read_u16(cell(slct_state::page_sprite)))), 2,
                                         word(c.x), word(c.y)}))
            << c.size.width << " x " << c.size.height;
    }
}

TEST_F(SelectionBackdropPage, LeaveGivesPictureAndSpriteBackAndStopsTheEmitterKeepingTheSpriteWord) {
    ram.write_u16(cell(slct_state::page_sprite), static_cast<uint16_t>(-7 & 0xFFFF));
    run(slct::slct_leaveBackdropPage_offset);
    EXPECT_EQ(trace(), (Steps{"release QZBT 99", "SPRT " + std::to_string(sprt_slot::free), "stop emitter"}));
    EXPECT_EQ(calls_to(four_cc("SPRT"), sprt_slot::free).at(0).word(0), word(-7));
    EXPECT_EQ(static_cast<int16_t>(ram.read_u16(cell(slct_state::page_sprite))), -7);
}

} // namespace
} // namespace selection_backdrop_page_test
