// The loop-sound menu update: after the shared menu step, sound 171 is flagged beside every
// item but those of handlers 9 and 11, and sound 219 beside handler 11's alone, on every
// frame, by the item the cursor stands on once the step has run.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "game/engine/audio/sound_manager.h"
#include "selection_world.h"

namespace selection_menu_loop_sounds_test {

using namespace selection_test;
namespace sndm_slot = game::engine::sound_manager::slot;

constexpr uint32_t loop_page = 0x1C480; // the fixture's page: items of handlers 9, 11 and 14
constexpr uint32_t flagged = 1, cleared = 0;

/// The sound manager's flag calls in order: (sound, 1 flagged or 0 cleared).
std::vector<std::pair<uint32_t, uint32_t>> flag_calls() {
    std::vector<std::pair<uint32_t, uint32_t>> calls;
    for (const SpyCall& c : spy_calls()) {
        if (c.tag == four_cc("sndm") && (c.slot == sndm_slot::suppress_cue || c.slot == sndm_slot::allow_cue)) {
            calls.emplace_back(c.word(0), c.slot == sndm_slot::suppress_cue ? flagged : cleared);
        }
    }
    return calls;
}

/// Where the menu step leaves the cursor, when a test moves it.
int16_t& moved_to() {
    static int16_t item = -1;
    return item;
}

class SelectionMenuLoopSounds : public SelectionWorld {
protected:
    void SetUp() override {
        SelectionWorld::SetUp();
        load();
        show(loop_page);
        free_latches();
        spy_calls().clear();
    }
    void update() { run(slct::slct_updateMenuLoopSounds_offset); }
};

TEST_F(SelectionMenuLoopSounds, TheHighlightedItemsHandlerSetsBothFlagsOnEveryFrame) {
    struct Case {
        int16_t item;
        std::vector<std::pair<uint32_t, uint32_t>> flags;
    };
    const Case cases[] = {{0, {{171, cleared}, {219, cleared}}},  // handler 9
                          {1, {{171, cleared}, {219, flagged}}},  // handler 11
                          {2, {{171, flagged}, {219, cleared}}}}; // handler 14
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item);
        set_current_item(loop_page, c.item);
        for (int frame = 0; frame < 2; ++frame) {
            spy_calls().clear();
            update();
            EXPECT_EQ(flag_calls(), c.flags) << "frame " << frame;
        }
    }
}

TEST_F(SelectionMenuLoopSounds, TheFlagsFollowTheItemTheMenuStepLeftCurrent) {
    // The menu step stands in: it moves the cursor from item 2 to item 1 (handler 11).
    spy_calls().clear();
    set_current_item(loop_page, 2);
    moved_to() = 1;
    const uint32_t entry = page_entry(loop_page);
    spy_behaviours()[{four_cc("menu"), menu_slot::navigate_vertical}] = [this, entry](uint8_t*, trelic_context*) {
        ram.write_u16(entry + slct::entry::current_item, static_cast<uint16_t>(moved_to()));
    };
    update();
    ASSERT_EQ(current_item(loop_page), 1);
    EXPECT_EQ(flag_calls(), (std::vector<std::pair<uint32_t, uint32_t>>{{171, cleared}, {219, flagged}}));
}

static_assert(sndm_slot::suppress_cue == 56 && sndm_slot::allow_cue == 54);

} // namespace selection_menu_loop_sounds_test
