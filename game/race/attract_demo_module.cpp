// The attract demo module's place among the program's modules.
#include "game/kit/four_cc.h"
#include "game/race/attract_demo.h"

namespace game::race::attract_demo {

const kit::GuestModule module(kit::four_cc("demo"), routines(), code_bytes, exports);

} // namespace game::race::attract_demo
