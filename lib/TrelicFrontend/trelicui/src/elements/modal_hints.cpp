// The modal's strip of input hints: for each menu action it answers, the label and the
// glyphs of the keys or buttons bound to it in the profile of the current input source.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "trelicui/input_routing.h"
#include "trelicui/label.h"
#include "trelicui/menu_keys.h"
#include "trelicui/modal.h"
#include "trelicinput/game_input.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/player_assignment.h"

namespace trelicui {

namespace {

constexpr float strip_side_padding = 64.0f;
constexpr float strip_max_width = 2048.0f;
constexpr float strip_height = 64.0f;
constexpr float strip_gap = 32.0f;
constexpr float hint_gap = 4.0f;
constexpr const char* prompt_font_family = "promptfont";

/// The order the strip lists the actions in.
constexpr std::array<MenuAction, 6> hint_order = {MenuAction::Accept,  MenuAction::Back,     MenuAction::Toggle,
                                                  MenuAction::TabLeft, MenuAction::TabRight, MenuAction::Apply};

constexpr int device_none = static_cast<int>(trelicinput::InputDevice::None);

bool shows_as_hint(const trelicinput::InputField& binding) {
    if (binding.input_type == static_cast<uint32_t>(trelicinput::InputType::None)) {
        return false;
    }
    // The synthetic keys that carry Back and the tab switches into the document.
    return !(binding.input_type == static_cast<uint32_t>(trelicinput::InputType::Keyboard) &&
             is_menu_scancode(binding.input_id));
}

} // namespace

Modal::HintSource Modal::find_hint_source() {
    using trelicinput::InputDevice;
    if (trelicinput::is_single_player_mode()) {
        if (get_last_input_controller()) {
            return {static_cast<int>(InputDevice::Controller), trelicinput::get_default_controller_profile_index()};
        }
        return {static_cast<int>(InputDevice::Keyboard), trelicinput::get_default_keyboard_profile_index()};
    }
    const int kind = trelicinput::get_player_device_kind(0, false);
    if (kind != static_cast<int>(InputDevice::Controller) && kind != static_cast<int>(InputDevice::Keyboard)) {
        return {device_none, -1};
    }
    return {kind, trelicinput::get_player_profile_index(0, static_cast<InputDevice>(kind))};
}

void Modal::refresh_action_prompts() {
    build_hint_strip(find_hint_source());
}

void Modal::build_hint_strip(HintSource source) {
    if (hint_strip_ == nullptr) {
        hint_strip_ = context_.create_element<Element>(overlay_);
        hint_strip_->set_position(Position::Absolute);
        hint_strip_->set_bottom(0.0f, Unit::Dp);
        hint_strip_->set_margin_left_auto();
        hint_strip_->set_margin_right_auto();
        hint_strip_->set_padding_left(strip_side_padding, Unit::Dp);
        hint_strip_->set_padding_right(strip_side_padding, Unit::Dp);
        hint_strip_->set_width(100.0f, Unit::Percent);
        hint_strip_->set_max_width(strip_max_width, Unit::Dp);
        hint_strip_->set_height(strip_height, Unit::Dp);
        hint_strip_->set_display(Display::Flex);
        hint_strip_->set_justify_content(JustifyContent::FlexStart);
        hint_strip_->set_align_items(AlignItems::Center);
        hint_strip_->set_gap(strip_gap, Unit::Dp);
    } else {
        hint_strip_->clear_children();
    }
    hint_device_kind_ = source.device_kind;
    hint_profile_ = source.profile;
    // MENDED: a source without a usable profile (none assigned yet, or one since
    // removed) shows no hints instead of reading bindings of a profile that is not there.
    if (source.device_kind == device_none || !trelicinput::is_valid_profile(source.profile)) {
        return;
    }
    for (const MenuAction action : hint_order) {
        const auto found = actions_.find(static_cast<int>(action));
        if (found != actions_.end() && !found->second.label.empty()) {
            add_action_hint(action, found->second.label, source.profile);
        }
    }
}

void Modal::add_action_hint(MenuAction action, const std::string& label, int profile) {
    const GameInputValue input = get_game_input_for_menu_action(action);
    if (input == no_game_input) {
        return;
    }
    std::vector<std::string> glyphs;
    for (uint32_t slot = 0; slot < trelicinput::bindings_per_input; ++slot) {
        const trelicinput::InputField& binding =
            trelicinput::get_input_binding(profile, trelicinput::game_input_at(input), slot);
        if (!shows_as_hint(binding)) {
            continue;
        }
        // MENDED: a binding the glyph tables do not know (a damaged profile file) would
        // show the word "UNKNOWN" in the prompt font; it is left out like an empty binding.
        std::string glyph = binding.to_string();
        if (glyph != trelicinput::unknown_binding_text) {
            glyphs.push_back(std::move(glyph));
        }
    }
    if (glyphs.empty()) {
        return;
    }
    Element* hint = context_.create_element<Element>(hint_strip_, 0u, "span", false);
    hint->set_display(Display::Flex);
    hint->set_flex_direction(FlexDirection::Row);
    hint->set_align_items(AlignItems::Center);
    hint->set_gap(hint_gap, Unit::Dp);
    hint->set_color(theme::color::TextA80);
    context_.create_element<Label>(hint, label + ":", theme::Typography::LabelSM);
    for (std::string& text : glyphs) {
        Label* glyph = context_.create_element<Label>(hint, std::move(text), theme::Typography::LabelSM);
        glyph->set_font_family(prompt_font_family);
        glyph->set_font_style(FontStyle::Normal);
        glyph->set_font_weight(400);
    }
}

} // namespace trelicui
