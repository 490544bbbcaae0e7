#pragma once
// The selection world as a frame benchmark's world (bench_support::run_world_frames): it
// starts loaded on its title page, then either with no page current (the baseline: the
// two exports' dispatch, the yaw and the flush alone) or on what the benchmark enters.
// Each frame is the world's, with the menu answering a cursor move every eighth frame, as
// a player's input does.
#include "selection_world.h"

namespace selection_bench {

/// `Shown` is the benchmark's variants, `Shown::nothing` the baseline's.
template <typename Shown>
class SelectionFrames : public selection_test::SelectionWorld {
public:
    void TestBody() override {}

    bool start(Shown shown) {
        namespace slct_state = selection_test::slct_state;
        SetUp();
        load();
        if (block_ == 0 || current_page() != cell(slct_state::main_page)) {
            return false;
        }
        if (shown == Shown::nothing) {
            ram.write_u32(cell(slct_state::current_page), 0);
        } else if (!enter(shown)) {
            return false;
        }
        selection_test::spy_calls().clear();
        return true;
    }
    void stop() { TearDown(); }

    void frame() {
        selection_test::answers().navigation = (frame_ % 8 == 0) ? selection_test::slct::action::down : 0;
        SelectionWorld::frame();
        ++frame_;
        selection_test::spy_calls().clear(); // the spies' log would grow frame by frame
    }

protected:
    /// From the title page to what `shown` names; false if the world did not get there.
    virtual bool enter(Shown shown) = 0;

private:
    int frame_ = 0;
};

} // namespace selection_bench
