#pragma once
// The vocabulary of the front-end input library: the 24 game inputs a player can
// bind, one binding (what physical input), and the two device kinds a profile
// belongs to. The numeric values are stored in controls.json and must not change.
#include <cstdint>
#include <string>

namespace trelicinput {

/// The N64 stick directions (0..3), the N64 buttons (4..17) and the menu actions
/// (18..23). 24 stands for "no input" in the scan state.
enum class GameInput : uint32_t {
    Y_AXIS_POS = 0,
    Y_AXIS_NEG,
    X_AXIS_NEG,
    X_AXIS_POS,
    A,
    B,
    Z,
    L,
    R,
    START,
    C_UP,
    C_DOWN,
    C_LEFT,
    C_RIGHT,
    DPAD_UP,
    DPAD_DOWN,
    DPAD_LEFT,
    DPAD_RIGHT,
    TOGGLE_MENU,
    ACCEPT_MENU,
    BACK_MENU,
    APPLY_MENU,
    TAB_LEFT_MENU,
    TAB_RIGHT_MENU,
    None, // no input (scan state only)
};

/// Number of game inputs, and of those the gameplay inputs (stick and buttons),
/// which templates copy; the menu inputs follow them.
inline constexpr uint32_t game_input_count = 24;
inline constexpr uint32_t gameplay_input_count = 18;
/// Every game input holds this many bindings.
inline constexpr uint32_t bindings_per_input = 2;

/// What kind of physical input a binding names. 2 is never produced and, like
/// None, evaluates as unbound.
enum class InputType : uint32_t {
    None = 0,
    Keyboard = 1,         // id: SDL scancode
    ControllerButton = 3, // id: SDL game-controller button (A = 0 .. TOUCHPAD = 20)
    ControllerAxis = 4,   // id: SDL axis index + 1, negated for the negative half
};

/// One binding. {0, 0} is the empty binding.
struct InputField {
    uint32_t input_type = 0;
    int32_t input_id = 0;

    bool operator==(const InputField&) const = default;

    /// How the UI shows the binding: empty when unbound (or unknown), the key's name for
    /// a key, one code point of the arrows block for a pad button or axis, which the
    /// prompt font draws as that button.
    std::string to_glyph_text() const;
};

/// Device kind of a profile. Player and scan queries use 2 for "no device".
enum class InputDevice : int32_t {
    Controller = 0,
    Keyboard = 1,
    None = 2,
};

/// The name of a game input as controls.json writes it ("Y_AXIS_POS" ..
/// "TAB_RIGHT_MENU"); 24 or more raises std::out_of_range.
const std::string& get_game_input_name(GameInput input);

inline uint32_t to_index(GameInput input) { return static_cast<uint32_t>(input); }
inline GameInput game_input_at(uint32_t index) { return static_cast<GameInput>(index); }

} // namespace trelicinput
