#pragma once
// What the interpreter needs of the application above it when a display list ends: a
// frame that drew the framebuffer the VI shows is presented at once, without waiting
// for the next VI tick. The application's present queue implements it.

namespace Vexo {

struct State;
struct VI;

struct EarlyPresenter {
    /// Hands the frame that `vi` shows to the present thread.
    virtual void presentNow(State& state, const VI& vi) = 0;
    /// Whether the present side shows frames without their framebuffers (the F3
    /// toggle): then no frame is presented early.
    virtual bool framebuffersIgnored() const = 0;

protected:
    ~EarlyPresenter() = default;
};

} // namespace Vexo
