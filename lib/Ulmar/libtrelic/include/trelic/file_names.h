#pragma once
// Names that outside input (a mod's manifest, mod code) gives for files the program then
// opens under one of its own folders.
#include <string_view>

namespace trelic {

/// True when the name stays inside the folder it is joined to. Refused: empty, absolute,
/// a ".." part, a colon (a drive or a stream), a NUL, a backslash; with `single_part`,
/// also any '/' and the names "." and "..".
bool name_stays_inside(std::string_view name, bool single_part);

} // namespace trelic
