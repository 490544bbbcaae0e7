#pragma once
// The engine's key numbering, the key identifiers events carry as "key_identifier"
// (the UI keys its menu-action table on these numbers).
#include <cstdint>

namespace uidoc {

enum KeyIdentifier : int {
    key_unknown = 0,
    key_space = 1,
    key_0 = 2, // to key_9 = 11
    key_a = 12, // to key_z = 37
    key_f = 17,
    key_backspace = 69,
    key_tab = 70,
    key_return = 72,
    key_escape = 81,
    key_page_up = 84,
    key_page_down = 85,
    key_end = 86,
    key_home = 87,
    key_left = 90,
    key_up = 91,
    key_right = 92,
    key_down = 93,
    key_insert = 99,
    key_delete = 100,
    key_f1 = 107, // to key_f24 = 130
};

/// Modifier bits of key and mouse events ("ctrl_key", "shift_key", "alt_key" parameters).
enum KeyModifier : int {
    modifier_ctrl = 1 << 0,
    modifier_shift = 1 << 1,
    modifier_alt = 1 << 2,
};

} // namespace uidoc
