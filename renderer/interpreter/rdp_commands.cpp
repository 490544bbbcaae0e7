#include "interpreter/rdp_commands.h"

namespace Vexo {
namespace {

void noOperation(State*, DisplayList**) {}

} // namespace

void setupRDPCommands(GBI& gbi, bool highLevel) {
    gbi.map[0] = noOperation;
}

} // namespace Vexo
