#pragma once
// Two trace points keyed by the name of a translated function, for captures of
// one scene; nothing calls them at present.
#include <cstdint>

namespace qev {

/// With QEV_BURST_ON_ROLL ("folder:count[:function]", the function by default
/// "func_filmroll_00400170") requests one screenshot burst the first time it is
/// called with the watched function's name. Under QEV_DBG_SLIDE every call is traced.
void burst_on_roll(const char* name);

/// Under QEV_DBG_SLIDE writes the caller's return address.
void trace_slide_caller(const char* name, uint32_t ra);

} // namespace qev
