#pragma once
// Names that come from files the player brings (packs, mods): folded for matching where
// case does not count, and made safe for a terminal in messages.
#include <string>
#include <string_view>

namespace platform {

/// ASCII case folding, whatever the C locale: a name must fold the same on every machine.
std::string foldCase(std::string_view name);

/// Control bytes would reach the terminal as they are, so each becomes '?'.
std::string printableName(const std::string& text);

} // namespace platform
