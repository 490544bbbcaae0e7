// The controls page's binding templates: the selector with the built-in default mapping
// and the saved templates of the shown device kind, the buttons that apply, save,
// replace, rename and delete them, the name field and the status line. Every action
// ends by writing controls.json, so a template never lives only in memory for long.
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "trelicinput/input_profiles.h"
#include "trelicinput/profile_templates.h"
#include "trelicui/button.h"
#include "trelicui/config_page_controls.h"
#include "trelicui/container.h"
#include "trelicui/controls_file_save.h"
#include "trelicui/label.h"
#include "trelicui/select.h"
#include "trelicui/text_input.h"
#include "trelicui/ui_context.h"

namespace trelicui {
namespace {

// The only kind that gets keyboard wording. Every other value of get_effective_device_kind() falls
// through to the gamepad texts.
constexpr int template_keyboard_kind = 1;
constexpr int template_button_size = 48;
constexpr int template_option_tag = 2;
// Kept as text because it goes straight into the name field's maxlength attribute.
constexpr const char* template_name_max_length = "64";

// Values of focus_target_, a one-shot request. An action sets it before queueing a rebuild, and
// render_templates() honours it once the new elements exist, then puts it back to nothing.
constexpr int template_focus_nothing = 0;
constexpr int template_focus_selector = 1;
constexpr int template_focus_manage_button = 2;
constexpr int template_focus_delete_button = 3;

// Two wordings for the same button; confirm_delete_ picks between them.
constexpr const char* delete_template_text = "Delete selected template";
constexpr const char* confirm_delete_template_text = "Confirm delete template";

// The cast checks nothing, so kind must already be the number of an InputDevice.
trelicinput::InputDevice device_of_kind(int kind) {
    return static_cast<trelicinput::InputDevice>(kind);
}

bool lists_template(const std::vector<int32_t>& list, int value) {
    for (int32_t entry : list) {
        if (entry == value)
            return true;
    }
    return false;
}

// The input library compares names the same way: same length, A to Z folded.
bool same_template_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    // Only the letters A to Z are folded, so "PAD 1" equals "pad 1", while any other byte,
    // including those of accented UTF-8 letters, must match exactly.
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

// Returns the lowest number not in use for this device kind. With "Keyboard template 1" and
// "keyboard template 3" saved, 1 is found taken despite any difference in case, and "Keyboard
// template 2" is returned.
std::string first_free_template_name(int kind) {
    const std::string prefix = kind == template_keyboard_kind ? "Keyboard template " : "Gamepad template ";
    const std::vector<int32_t> templates = trelicinput::get_profile_indices(device_of_kind(kind));
    // Needs no upper bound: a saved name can block only one candidate, so with k templates a free
    // name turns up by n = k + 1.
    for (uint64_t n = 1;; ++n) {
        const std::string candidate = prefix + std::to_string(n);
        bool taken = false;
        for (int32_t index : templates) {
            taken = taken || same_template_name(trelicinput::get_profile_name(index), candidate);
        }
        if (!taken)
            return candidate;
    }
}

// An entry's value is a profile index in decimal; anything else is the default entry.
int parse_template_entry_value(const std::string& value) {
    int parsed = -1;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    // The second test refuses trailing characters: "12" gives 12, but "12x" stops at the x and
    // gives -1. Empty text and numbers too large for an int set the error and give -1 as well.
    if (error != std::errc{} || end != value.data() + value.size())
        return -1;
    return parsed;
}

} // namespace

// Builds the whole block from the member state. The actions below don't touch the elements; they
// change members and queue a rebuild, and their result shows here. Typing in the name field is the
// exception, handled in set_template_name_text().
void ConfigPageControls::render_templates() {
    ContextId context = get_current_context();
    // The right column was emptied before this build; the old pointers went with it.
    delete_template_button_ = nullptr;

    auto* block = context.create_element<Container>(body->right, FlexDirection::Column, JustifyContent::FlexStart, 0u);
    block->set_gap(8.0f, Unit::Dp);
    block->set_width(100.0f, Unit::Percent);
    block->set_as_navigation_container(NavigationType::Vertical);
    templates_block_ = block;

    context.create_element<Label>(block, "Binding templates", LabelStyle::Large);
    context.create_element<Label>(block,
                                  "Apply gameplay mappings to this profile. Menu controls stay unchanged. Templates "
                                  "work with any device of the same type.",
                                  LabelStyle::Normal);

    const int kind = get_effective_device_kind();
    // Templates are listed per device kind, so a selection, typed name, status or half-confirmed
    // delete from the previous kind must not carry over to the new list.
    if (kind != template_device_kind_) {
        template_device_kind_ = kind;
        selected_template_ = -1;
        template_name_.clear();
        template_status_.clear();
        confirm_delete_ = false;
    }
    const std::vector<int32_t> templates = trelicinput::get_profile_indices(device_of_kind(kind));
    // The remembered index may no longer be in the list. Falling back to -1 selects the default
    // entry, so the later buttons don't act on a template that is not shown.
    if (!lists_template(templates, selected_template_))
        selected_template_ = -1;

    std::vector<SelectOption> entries;
    // The value "-1" must equal std::to_string(selected_template_) when no template is selected,
    // since that text is what tells the selector its current entry.
    entries.push_back(
        {kind == template_keyboard_kind ? "Default Keyboard" : "Default Gamepad", "-1", template_option_tag});
    for (int32_t index : templates) {
        entries.push_back({trelicinput::get_profile_name(index), std::to_string(index), template_option_tag});
    }
    auto* selector = context.create_element<Select>(block, std::move(entries), std::to_string(selected_template_));
    selector->set_debug_name("BindingTemplateSelect");
    // The entry's value is used, not its position, so the list can be reordered without changing
    // what gets selected.
    selector->add_change_callback(
        [this](SelectOption& option, int) { select_template_entry(parse_template_entry_value(option.value)); });

    auto* apply = context.create_element<Button>(block, "Apply template", ButtonStyle::Primary, template_button_size);
    apply->set_debug_name("ApplyBindingTemplate");
    apply->add_pressed_callback([this] { apply_template(); });

    context.create_element<Label>(block, "Template name (optional for Save new)", LabelStyle::Normal);
    auto* name_field = context.create_element<TextInput>(block, true);
    name_field->set_debug_name("BindingTemplateName");
    name_field->set_attribute("maxlength", template_name_max_length);
    // The text goes in before the callback is added. A change reported during the fill would
    // otherwise reach set_template_name_text() and drop a pending delete confirmation in the
    // middle of the build.
    name_field->set_text(template_name_);
    name_field->add_change_callback([this](const std::string& text) { set_template_name_text(text); });

    auto* save_new =
        context.create_element<Button>(block, "Save new template", ButtonStyle::Secondary, template_button_size);
    save_new->add_pressed_callback([this] { save_new_template(); });

    // The default entry is -1 and cannot be replaced, renamed or deleted.
    const bool template_selected = selected_template_ >= 0;
    auto* manage = context.create_element<Button>(
        block, show_template_actions_ ? "Hide template actions" : "Manage selected template", ButtonStyle::Elevated,
        template_button_size);
    manage->set_enabled(template_selected);
    manage->add_pressed_callback([this] { toggle_template_actions(); });

    // The flag alone is not enough: after a delete it can still be set while the selection is back
    // at -1.
    if (show_template_actions_ && template_selected) {
        auto* replace = context.create_element<Button>(block, "Replace selected template", ButtonStyle::Secondary,
                                                       template_button_size);
        replace->add_pressed_callback([this] { replace_template(); });
        auto* rename = context.create_element<Button>(block, "Rename selected template", ButtonStyle::Elevated,
                                                      template_button_size);
        rename->add_pressed_callback([this] { rename_template(); });
        // Kept in a member so that set_template_name_text() can change its wording without a
        // rebuild. It stays null while the actions are hidden.
        delete_template_button_ =
            context.create_element<Button>(block, confirm_delete_ ? confirm_delete_template_text : delete_template_text,
                                           ButtonStyle::Danger, template_button_size);
        delete_template_button_->add_pressed_callback([this] { delete_template(); });
    }

    context.create_element<Label>(block, template_status_, LabelStyle::Normal);

    // Comes last because the rebuild made new elements, and the focus can only go to one that
    // exists by now.
    switch (focus_target_) {
    case template_focus_selector: selector->focus(); break;
    case template_focus_manage_button: manage->focus(); break;
    case template_focus_delete_button:
        if (delete_template_button_ != nullptr)
            delete_template_button_->focus();
        break;
    default: break;
    }
    // Cleared so that a later rebuild with another cause does not pull the focus back here.
    focus_target_ = template_focus_nothing;
}

// Only changes what is selected; no binding is touched until a button is pressed. The confirmation
// is dropped so that a first delete press on one template cannot count for the next one.
void ConfigPageControls::select_template_entry(int value) {
    focus_target_ = template_focus_selector;
    selected_template_ = value;
    // Fills the name field with the template's current name, so a rename starts from it. The
    // default entry, or an index that is no longer valid, leaves the field empty.
    template_name_ = value >= 0 && trelicinput::is_valid_profile(value) ? trelicinput::get_profile_name(value) : "";
    confirm_delete_ = false;
    template_status_.clear();
    show_template_actions_ = false;
    queue_rerender();
}

void ConfigPageControls::set_template_name_text(const std::string& text) {
    template_name_ = text;
    // No re-render, so the field keeps the focus; the delete button only drops its
    // confirmation wording, since the next press asks again.
    if (confirm_delete_ && delete_template_button_ != nullptr)
        delete_template_button_->set_text(delete_template_text);
    confirm_delete_ = false;
}

void ConfigPageControls::toggle_template_actions() {
    focus_target_ = template_focus_manage_button;
    show_template_actions_ = !show_template_actions_;
    // Hiding or reopening the actions makes a delete start again from its first press.
    confirm_delete_ = false;
    queue_rerender();
}

// The default entry has no stored template to copy from, so it resets the edited profile input by
// input; a saved template is copied over in one call. Both ways end in finish_template_action().
void ConfigPageControls::apply_template() {
    bool changed = false;
    if (selected_template_ < 0) {
        // Without a profile to edit there is nothing to restore.
        if (trelicinput::is_valid_profile(selected_profile_)) {
            const trelicinput::InputDevice device = device_of_kind(get_effective_device_kind());
            // Stops at gameplay_input_count, so inputs numbered from there up keep their bindings,
            // as the success message promises.
            for (uint32_t input = 0; input < trelicinput::gameplay_input_count; ++input) {
                trelicinput::reset_input_binding(selected_profile_, device, static_cast<trelicinput::GameInput>(input));
            }
            // Set even if every binding was already at its default, so the file is still written
            // and the success text shown.
            changed = true;
        }
    } else {
        changed = trelicinput::copy_profile_bindings(selected_template_, selected_profile_, false);
    }
    finish_template_action(changed, "Gameplay template applied. Menu controls were preserved.");
}

// An empty name field is allowed and takes the first free automatic name; typed text is passed on
// unchanged. If the save is refused, the selection and the typed name stay as they were.
void ConfigPageControls::save_new_template() {
    std::string name = template_name_;
    if (name.empty())
        name = first_free_template_name(get_effective_device_kind());
    int32_t index = -1;
    const bool changed = trelicinput::save_profile_as_template(selected_profile_, name, index, false);
    if (changed) {
        selected_template_ = index;
        // Read back from the library, so the field shows the name as stored.
        template_name_ = trelicinput::get_profile_name(index);
    }
    finish_template_action(changed, "Template saved. The current profile is still selected for editing.");
}

void ConfigPageControls::replace_template() {
    bool changed = false;
    // With the default entry, or any profile that is not a custom one, changed stays false and the
    // page reports that nothing changed.
    if (trelicinput::is_custom_profile(selected_template_)) {
        // The template keeps its own name; text typed in the name field plays no part in a
        // replace.
        const std::string name = trelicinput::get_profile_name(selected_template_);
        int32_t index = -1;
        changed = trelicinput::save_profile_as_template(selected_profile_, name, index, true);
    }
    finish_template_action(changed, "Selected template replaced with the current mappings.");
}

void ConfigPageControls::rename_template() {
    // The typed name is not checked here. A refused name comes back as false, which
    // finish_template_action() turns into the advice to use a shorter, unique name.
    const bool changed = trelicinput::rename_profile(selected_template_, template_name_);
    finish_template_action(changed, "Template renamed.");
}

// Takes two presses. The first only arms confirm_delete_ and returns before
// finish_template_action(), so nothing is written; the second deletes.
void ConfigPageControls::delete_template() {
    if (!confirm_delete_) {
        // Puts the focus back on the rebuilt delete button, so the second press can follow without
        // navigating to it again.
        focus_target_ = template_focus_delete_button;
        confirm_delete_ = true;
        template_status_ = "Press Confirm delete template to remove it. Active controllers retain their mappings.";
        queue_rerender();
        return;
    }
    const int deleted = selected_template_;
    const bool changed = trelicinput::delete_profile(deleted);
    if (changed) {
        // The deleted template may also be the profile open for editing. The page then moves to
        // the profile the selected player has for this device, so selected_profile_ does not keep
        // a deleted index.
        if (selected_profile_ == deleted) {
            selected_profile_ =
                trelicinput::get_player_profile_index(selected_player_, device_of_kind(get_effective_device_kind()));
        }
        selected_template_ = -1;
        template_name_.clear();
    }
    finish_template_action(changed, "Template deleted. Active controllers retain their mappings.");
}

// Common end of the actions. The file is written only when changed is true; the status becomes the
// given message, the no-change advice or the save-failure text. The focus goes to the selector
// because it is present in every build, while the pressed button may not be.
void ConfigPageControls::finish_template_action(bool changed, const std::string& message) {
    template_status_ = save_controls_after_edit(changed, message);
    confirm_delete_ = false;
    focus_target_ = template_focus_selector;
    queue_rerender();
}

} // namespace trelicui
