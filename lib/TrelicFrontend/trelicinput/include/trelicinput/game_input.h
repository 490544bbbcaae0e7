#pragma once
// The vocabulary of the front-end input library: the 24 game inputs a player can
// bind, one binding (what physical input), and the two device kinds a profile
// belongs to. The numeric values are stored in controls.json and must not change.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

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

    /// How the UI shows the binding: empty when unbound, otherwise as a rule one code
    /// point that the prompt font draws as the key, button or stick direction;
    /// "UNKNOWN" for a binding the glyph tables do not hold.
    std::string to_string() const;
};

/// What InputField::to_string gives for a binding without a glyph; the UI shows an
/// icon in its place.
inline constexpr std::string_view unknown_binding_text = "UNKNOWN";

/// Device kind of a profile. Player and scan queries use 2 for "no device".
enum class InputDevice : int32_t {
    Controller = 0,
    Keyboard = 1,
    None = 2,
};

// The three text tables of the game inputs. An input of 24 or more raises
// std::out_of_range("invalid array<T, N> subscript") and changes nothing.

/// The name of a game input as controls.json writes it ("Y_AXIS_POS" ..
/// "TAB_RIGHT_MENU"); constant.
const std::string& get_game_input_name(GameInput input);
/// The name the controls page shows ("Up", "Accept (Menu)", ...).
const std::string& get_game_input_display_name(GameInput input);
void set_game_input_display_name(GameInput input, const std::string& name);
/// The controls page's explanation of the input; empty for the gameplay inputs.
const std::string& get_game_input_description(GameInput input);
void set_game_input_description(GameInput input, const std::string& description);

/// Inputs the controls page leaves out; none at start-up. Any value is accepted.
bool is_game_input_hidden(GameInput input);
void set_game_input_hidden(GameInput input, bool hidden);
/// False only for Toggle Menu and Accept (Menu), which must always stay bound (their
/// rows offer a reset instead); true for every other value.
bool is_game_input_clearable(GameInput input);
/// True for the six menu actions (18..23).
bool is_menu_game_input(GameInput input);

/// The prompt-font text of the keys that have one, by SDL scancode (82 keys).
extern const std::unordered_map<uint32_t, std::string> keyboard_glyphs;

inline uint32_t to_index(GameInput input) { return static_cast<uint32_t>(input); }
inline GameInput game_input_at(uint32_t index) { return static_cast<GameInput>(index); }

} // namespace trelicinput
