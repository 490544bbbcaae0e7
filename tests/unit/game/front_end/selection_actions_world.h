#pragma once
// The selection world for the routines that act on a menu choice: the page routines, the cue
// routines (unless a test hears the real ones), the steppers, the sound options and the
// multi-controller items they call stand in as logging routines at their offsets, so a test reads which of them an action ran, in which
// order, with which arguments, and what main data and the roll direction held at each call.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/kit/guest_arguments.h"
#include "selection_world.h"

namespace selection_test {

/// One call of a stood-in routine of the module, with what it saw.
struct RoutineCall {
    uint32_t offset;
    uint32_t a0, a1, a2;
    int32_t game_mode, players, play_mode, roll_direction;
};
inline std::vector<RoutineCall>& routine_calls() {
    static std::vector<RoutineCall> calls;
    return calls;
}
template <uint32_t Offset>
void logged_routine(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    const auto word = [rdram](uint32_t address) { return static_cast<int32_t>(game::kit::guest_word(rdram, address)); };
    routine_calls().push_back({Offset, a.word(0), a.word(1), a.word(2), word(slct_globals::game_mode),
                               word(slct_globals::players), word(slct_globals::play_mode),
                               slct::module.cells(rdram).s32(slct_state::roll_direction)});
}

class SelectionActionsWorld : public SelectionWorld {
protected:
    static constexpr int32_t roll_unset = 7; // neither direction: shows an action left it alone

    /// With `real_cues` the module's own cue routines play through the sound manager's spy.
    explicit SelectionActionsWorld(bool real_cues = false) {
        const uint32_t tag = slct::module.tag();
        module_stand_ins_ = {
            {tag, slct::slct_leavePage_offset, logged_routine<slct::slct_leavePage_offset>},
            {tag, slct::slct_enterPage_offset, logged_routine<slct::slct_enterPage_offset>},
            {tag, slct::slct_applySoundOptions_offset, logged_routine<slct::slct_applySoundOptions_offset>},
            {tag, slct::slct_disableMultiPadItems_offset, logged_routine<slct::slct_disableMultiPadItems_offset>},
            {tag, slct::slct_stepValueFromInput_offset, logged_routine<slct::slct_stepValueFromInput_offset>},
            {tag, slct::slct_stepByteFromInput_offset, logged_routine<slct::slct_stepByteFromInput_offset>},
            {tag, slct::slct_toggleFromInput_offset, logged_routine<slct::slct_toggleFromInput_offset>},
        };
        if (!real_cues) {
            module_stand_ins_.insert(
                module_stand_ins_.end(),
                {{tag, slct::func_selection_00415CA0_offset, logged_routine<slct::func_selection_00415CA0_offset>},
                 {tag, slct::slct_playCue5_offset, logged_routine<slct::slct_playCue5_offset>},
                 {tag, slct::slct_playCue6_offset, logged_routine<slct::slct_playCue6_offset>},
                 {tag, slct::slct_playCue8_offset, logged_routine<slct::slct_playCue8_offset>},
                 {tag, slct::slct_playCue9_offset, logged_routine<slct::slct_playCue9_offset>},
                 {tag, slct::slct_playCue10_offset, logged_routine<slct::slct_playCue10_offset>}});
        }
    }
    void SetUp() override {
        SelectionWorld::SetUp();
        load();
        routine_calls().clear();
        spy_calls().clear();
        ram.write_u32(cell(slct_state::roll_direction), static_cast<uint32_t>(roll_unset));
    }

    /// The stood-in routines run, by offset, in order.
    static std::vector<uint32_t> routines_run() {
        std::vector<uint32_t> offsets;
        for (const RoutineCall& call : routine_calls()) {
            offsets.push_back(call.offset);
        }
        return offsets;
    }
    /// The one call of the routine at `offset` (fails the test when there is not exactly one).
    static RoutineCall only_call_of(uint32_t offset) {
        std::vector<RoutineCall> found;
        for (const RoutineCall& call : routine_calls()) {
            if (call.offset == offset) {
                found.push_back(call);
            }
        }
        EXPECT_EQ(found.size(), 1u) << "calls of the routine at 0x" << std::hex << offset;
        return found.empty() ? RoutineCall{} : found.front();
    }
    int32_t main_word(uint32_t address) { return static_cast<int32_t>(ram.read_u32(address)); }
    int32_t roll_direction() { return static_cast<int32_t>(ram.read_u32(cell(slct_state::roll_direction))); }
};

} // namespace selection_test
