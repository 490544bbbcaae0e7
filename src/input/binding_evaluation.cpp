/*
 * Builds one player's button mask and stick position from up to two profiles. The controller
 * profile comes first and its stick passes through the dead zone; in AllDevices mode the keyboard
 * profile is then merged on top, its buttons ORed in and its stick added. Both go through the same
 * helpers, which filter an input's bindings and ask for their combined state.
 */
#include "qev/input/binding_evaluation.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "trelicinput/device_registry.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/player_assignment.h"

namespace trelicinput {
namespace {

bool is_controller_type(const InputField& field) {
    return field.input_type == static_cast<uint32_t>(InputType::ControllerButton) ||
           field.input_type == static_cast<uint32_t>(InputType::ControllerAxis);
}

// The bindings of one input that count in the mode, gathered on the stack.
struct CountedFields {
    InputField fields[bindings_per_input];
    int count = 0;
};

// Packs the bindings that count at the front of the array, so that the first count entries can be
// passed on as one run.
CountedFields counted(const InputProfile& profile, GameInput input, bool controller_only) {
    CountedFields out;
    for (const InputField& field : profile.bindings[to_index(input)]) {
        if (!controller_only || is_controller_type(field)) {
            out.fields[out.count++] = field;
        }
    }
    return out;
}

uint16_t buttons_of(int32_t player, const InputProfile& profile, bool controller_only) {
    uint16_t mask = 0;
    // The same i picks the input, counted from A, and its bit in the table, so the two orders must
    // match: i = 5 is the sixth input from A and sets 0x1000.
    for (uint32_t i = 0; i < std::size(n64_button_bits); ++i) {
        const CountedFields f = counted(profile, game_input_at(to_index(GameInput::A) + i), controller_only);
        if (f.count > 0 && are_fields_pressed(player, f.fields, f.count)) {
            mask |= n64_button_bits[i];
        }
    }
    return mask;
}

float direction(int32_t player, const InputProfile& profile, GameInput input, bool controller_only) {
    const CountedFields f = counted(profile, input, controller_only);
    return f.count > 0 ? get_fields_value(player, f.fields, f.count) : 0.0f;
}

// Adds to x and y instead of setting them, so a second profile can build on the first; opposite
// directions of equal strength cancel to 0.
void add_stick(int32_t player, const InputProfile& profile, bool controller_only, float& x, float& y) {
    x += direction(player, profile, GameInput::X_AXIS_POS, controller_only) -
         direction(player, profile, GameInput::X_AXIS_NEG, controller_only);
    y += direction(player, profile, GameInput::Y_AXIS_POS, controller_only) -
         direction(player, profile, GameInput::Y_AXIS_NEG, controller_only);
}

// A dead zone of 100 % divides 0 by 0 at full travel: no direction, not NaN.
float clamp_stick(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f); }

} // namespace

bool evaluate_player_bindings(int32_t player, uint16_t& buttons, float& x, float& y, uint8_t mode) {
    if (is_ui_capturing_input()) {
        buttons = 0;
        x = 0.0f;
        y = 0.0f;
        return true;
    }
    // Any mode value other than 1 counts as ControllerOnly.
    const bool all_devices = mode == static_cast<uint8_t>(EvaluationMode::AllDevices);
    int32_t controller_profile = -1;
    int32_t keyboard_profile = -1;
    if (is_single_player_mode()) {
        controller_profile = get_default_controller_profile_index();
        keyboard_profile = get_default_keyboard_profile_index();
    } else {
        controller_profile = get_player_profile_index(player, InputDevice::Controller);
        keyboard_profile = get_player_profile_index(player, InputDevice::Keyboard);
    }
    const auto& records = profile_table().records;
    auto record = [&records](int32_t index) {
        // An index of -1 or past the end gives null, and that profile then contributes nothing.
        return index >= 0 && static_cast<size_t>(index) < records.size() ? &records[index] : nullptr;
    };
    const InputProfile* controller = record(controller_profile);
    const InputProfile* keyboard = all_devices ? record(keyboard_profile) : nullptr;

    uint16_t mask = 0;
    float stick_x = 0.0f;
    float stick_y = 0.0f;
    if (controller != nullptr) {
        // In AllDevices mode the filter is off here too, so bindings of other types in the
        // controller profile count as well.
        mask |= buttons_of(player, *controller, !all_devices);
        add_stick(player, *controller, !all_devices, stick_x, stick_y);
    }
    if (keyboard != nullptr) {
        mask |= buttons_of(player, *keyboard, false);
    }
    apply_joystick_deadzone(stick_x, stick_y, &stick_x, &stick_y);
    // The keyboard's stick comes after the dead zone: a key is full travel or nothing.
    if (keyboard != nullptr) {
        add_stick(player, *keyboard, false, stick_x, stick_y);
    }
    buttons = mask;
    // The sum of both profiles can leave the range: a stick at 0.8 plus a key's 1.0 is 1.8 and
    // becomes 1.0, while the opposite key gives -0.2.
    x = clamp_stick(stick_x);
    y = clamp_stick(stick_y);
    return true;
}

} // namespace trelicinput
