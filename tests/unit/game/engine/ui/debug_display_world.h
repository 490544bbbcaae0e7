#pragma once
// A world for the debug display: UDBG from the synthetic image (its odd texts, time
// units, grey and speeds), the real callback lists, and spies in the places of its
// other neighbours: FONT records what it would print (the text, where, in which colour
// and font), STRG's formatter writes its format with the values into the buffer and
// records both, GMGR answers as the stand-in graphics manager (a 320 x 240 screen and a
// display list), the others log. Timer 0 is the test's clock. The main segment's event
// ring is written by the test, frame by frame; every entry past a list's count holds a
// stray event that no search may read.
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine_world.h"
#include "game/engine/ui/debug_display.h"

namespace engine_test {

struct Printed {
    int32_t x;
    int32_t y; // from the top
    std::string text;
    std::array<uint32_t, 4> colour;
    uint32_t font;
};

struct Formatted {
    std::string format;
    std::vector<uint32_t> values;
};

struct RingEventAt {
    double time;
    int32_t code;
};

struct RingFrame {
    double start = 0.0;
    std::vector<RingEventAt> a = {};
    std::vector<RingEventAt> b = {};
};

/// Timer 0 as the test sets it, and the restarts seen.
struct DebugClock {
    double now = 0.0;
    int restarts = 0;
};
DebugClock& debug_clock();

class DebugDisplayWorld : public EngineWorld {
protected:
    /// The neighbours that stand in as spies: all but CBCK, and GEOM too unless `real_geometry`.
    static std::set<uint32_t> spied_neighbours(bool real_geometry);

    explicit DebugDisplayWorld(bool real_geometry = false);
    void SetUp() override;

    uint32_t cell(uint32_t offset) const {
        return image_of(game::engine::debug_display::module.tag(), udbg_) + offset;
    }
    game::kit::CallResult debug_slot(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(udbg_, slot, words);
    }
    /// Calls one of the module's own routines where it stands now.
    game::kit::CallResult routine(uint32_t offset, std::initializer_list<uint32_t> words = {}) {
        return game::kit::GuestCall::call_with_words(rdram(), &ctx_, cell(offset), words);
    }
    float mark(uint32_t k) { return ram.read_f32(cell(game::engine::debug_display::state::marks + 4 * k)); }
    int32_t flag(uint32_t k) {
        return static_cast<int32_t>(ram.read_u32(cell(game::engine::debug_display::state::flags + 4 * k)));
    }
    std::string text_at(uint32_t address);

    /// The ring with `current` as its current frame.
    void set_ring(uint32_t current, const std::array<RingFrame, 5>& frames);

    uint32_t udbg_ = 0;
    int32_t line_height_ = 9;
    std::vector<Printed> printed_;
    std::vector<Formatted> formatted_;
    std::array<uint32_t, 4> colour_{};
    uint32_t font_ = 0xFFFFFFFFu;
};

} // namespace engine_test
