// The end of a frame at the RDP's full-sync command, closed by the frame stages
// attached to the RDP.
#include "interpreter/frame_stages.h"
#include "interpreter/rdp.h"
#include "interpreter/state.h"

namespace Vexo {

void State::fullSync() {
    if (rdp->frameStages != nullptr) {
        rdp->frameStages->fullSync(*this);
    }
}

} // namespace Vexo
