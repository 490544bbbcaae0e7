// tk03's update on the engine world: after the triggers, the two particle effects start
// on the first frame in which any player's view is inside volume 0x1B, at the image's
// positions, each left out when no effect is free, and never again during that load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/tracks/track_modules/track_03.h"
#include "track_setup_world.h"

namespace engine_test {
namespace track_03_volume_effects_test {

namespace {

namespace tk03 = game::tracks::track_03;
namespace globals = game::main_segment::game_globals;

class Track03Effects : public TrackSetUpWorld {
protected:
    Track03Effects() : TrackSetUpWorld(four_cc("tk03"), tk03::module) {}

    std::vector<std::string> frame() {
        track_setup::trace().clear();
        call_slot(table_, tk03::slot::update);
        return track_setup::trace();
    }
};

const std::string effect_1 = "UPFX.5 70 4112:3062.25d,3063.25d,3064.25d 4117:-1 4134:1 0";
const std::string effect_2 = "UPFX.5 71 4112:3065.25d,3066.25d,3067.25d 4117:1 4134:1 0";

TEST_F(Track03Effects, TheEffectsStartOnceWhenAnyPlayersViewIsInsideVolume1B) {
    struct Case {
        const char* name;
        int32_t players;
        std::vector<bool> inside;  // by player
        std::vector<int32_t> free; // what each allocation answers
        std::vector<std::string> calls;
        bool started;
    };
    const Case cases[] = {
        {"nobody inside",
         4,
         {false, false, false, false},
         {70, 71},
         {"trig.2", "volt.3 V1B 0 0", "volt.3 V1B 0 1", "volt.3 V1B 0 2", "volt.3 V1B 0 3"},
         false},
        {"one player: only view 0 is asked", 1, {false, true}, {70, 71}, {"trig.2", "volt.3 V1B 0 0"}, false},
        {"the third of four starts them for all",
         4,
         {false, false, true, true},
         {70, 71},
         {"trig.2", "volt.3 V1B 0 0", "volt.3 V1B 0 1", "volt.3 V1B 0 2", "UPFX.2 8", effect_1, "UPFX.10 70",
          "UPFX.2 8", effect_2, "UPFX.10 71"},
         true},
        {"no free effect for the first",
         1,
         {true},
         {-1, 71},
         {"trig.2", "volt.3 V1B 0 0", "UPFX.2 8", "UPFX.2 8", effect_2, "UPFX.10 71"},
         true},
        {"none free at all", 1, {true}, {-1, -1}, {"trig.2", "volt.3 V1B 0 0", "UPFX.2 8", "UPFX.2 8"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_global(globals::players, c.players);
        set_global(globals::current_game_state, 4); // no markers
        load_track();
        inside_ = [&c](uint32_t p) { return p < c.inside.size() && c.inside[p]; };
        size_t allocation = 0;
        effect_answer_ = [&](uint32_t) { return c.free.at(allocation++); };
        EXPECT_EQ(frame(), c.calls);
        EXPECT_EQ(cell(tk03::state::effects_started), c.started ? 1u : 0u);
        if (c.started) {
            EXPECT_EQ(frame(), std::vector<std::string>{"trig.2"}) << "once a load";
        }
        release(four_cc("tk03"));
    }
}

} // namespace
} // namespace track_03_volume_effects_test
} // namespace engine_test
