#pragma once
// The stage that closes the frame at the RDP's full-sync command. It is built on its
// own; the command handler reaches it only through the State's method of the same
// name, which hands it on to the stage attached to the RDP. Without an attached
// stage a full sync closes nothing.

namespace Vexo {

struct State;

class FrameStages {
public:
    virtual ~FrameStages() = default;

    virtual void fullSync(State& state) = 0;
};

} // namespace Vexo
