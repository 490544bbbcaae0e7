#pragma once
// An N64 pad has no menu button: on a raphnet adapter, L + R + Start opens the
// program's menu (the UI sees one Escape press on the press edge). While the
// three are held the port gives the game nothing, so the game does not pause too.
#include <array>

namespace qev {

/// One pass, main thread: per port 0..3, whether the combination holds the port
/// (its game input is then to be zero for this pass).
std::array<bool, 4> update_adapter_menu_combination();

/// The same pass with the menu allowed or not: allowed only while the window has
/// keyboard focus and neither a UI context, a player assignment nor a binding
/// scan takes the input.
std::array<bool, 4> update_adapter_menu_combination(bool allow_menu);

} // namespace qev
