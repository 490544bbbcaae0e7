#include "trelicui/prompt_overlay.h"

#include <mutex>
#include <utility>

#include "trelicui/document.h"
#include "trelicui/label.h"
#include "trelicui/text_input.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"
#include "uidoc/event.h"
#include "uidoc/key_identifier.h"

namespace trelicui {
namespace {

struct PromptState {
    std::mutex lock; // the prompt lock, guarding the members and the overlay's elements
    PromptElements elements;
    std::function<void()> confirm_action;
    std::function<void()> cancel_action;
    uint64_t opened_count = 0; // prompts opened so far: tells whether an action opened one
};

PromptState& prompt() {
    static PromptState state;
    return state;
}

constexpr int prompt_button_size = 72;
constexpr float prompt_button_min_width = 185.0f;
constexpr float prompt_margin = 24.0f;

// The caller's open context suspended, then ui_state_mutex: every prompt operation runs
// whole under it, as the present thread's button presses do. Within it the prompt
// lock is the last one taken (after the prompt context's own), and nothing is waited
// for while it is held.
class PromptSequence {
public:
    PromptSequence() : suspended_(try_close_current_context()), state_lock_(ui_state_mutex()) {}
    ~PromptSequence() {
        state_lock_.unlock();
        if (suspended_ != null_context_id) suspended_.open();
    }
    PromptSequence(const PromptSequence&) = delete;
    PromptSequence& operator=(const PromptSequence&) = delete;

private:
    ContextId suspended_;
    std::unique_lock<std::recursive_mutex> state_lock_;
};

PromptElements current_elements() {
    std::lock_guard lock(prompt().lock);
    return prompt().elements;
}

Element* create_div(ContextId context, Element* parent) { return context.create_element<Element>(parent, 0u); }

// The text prompt's field. Return in it answers as the confirm button does, and goes no
// further (its default, a click of whatever holds the focus once the prompt is gone,
// would press the element behind). It takes the focus again in its update of the frame
// the prompt opened in: a click that switches to mouse mode blurs the top context's
// focused element after that frame's input.
class PromptTextField final : public TextInput {
public:
    PromptTextField(ResourceId id, Element* parent) : TextInput(id, parent, true) {
        // Return comes with the keydown events that Navigate listens to.
        register_event_listeners(events(EventType::Focus, EventType::Text, EventType::Navigate));
    }

    bool handle_key_event(uidoc::Event& event) override {
        if ((event.parameter_int("key_identifier", 0) & 0xFF) != uidoc::key_return) return false;
        event.stop_propagation();
        prompt_confirm_pressed();
        return true;
    }

    void process_event(const Event& event) override {
        if (event.type == EventType::Update) focus();
        else TextInput::process_event(event);
    }
};

void build_overlay(ContextId context, PromptElements& elements) {
    Element* overlay = create_div(context, context.get_document());
    overlay->set_display(Display::Flex);
    overlay->set_flex_direction(FlexDirection::Column);
    overlay->set_background_color(theme::color::Transparent);

    Element* backdrop = create_div(context, overlay);
    backdrop->set_background_color(theme::color::BGOverlay);
    backdrop->set_position(Position::Absolute);
    backdrop->set_inset(0.0f, Unit::Dp);

    Element* centring = create_div(context, overlay);
    centring->set_display(Display::Flex);
    centring->set_position(Position::Absolute);
    centring->set_inset(0.0f, Unit::Dp);
    centring->set_align_items(AlignItems::Center);
    centring->set_justify_content(JustifyContent::Center);

    Element* box = create_div(context, centring);
    box->set_display(Display::Flex);
    box->set_position(Position::Relative);
    box->set_flex(1.0f, 1.0f, 100.0f, Unit::Percent);
    box->set_flex_direction(FlexDirection::Column);
    box->set_width(100.0f, Unit::Percent);
    box->set_max_width(700.0f, Unit::Dp);
    box->set_height_auto();
    box->set_margin_auto();
    box->set_border_width(theme::border::width(), Unit::Dp);
    box->set_border_radius(theme::border::radius_lg(), Unit::Dp);
    box->set_border_color(theme::color::WhiteA20);
    box->set_background_color(theme::color::ModalOverlay);

    elements.header = context.create_element<Label>(box, LabelStyle::Header);
    elements.header->set_margin(prompt_margin, Unit::Dp);
    elements.body = context.create_element<Label>(box, LabelStyle::Normal);
    elements.body->set_margin(prompt_margin, Unit::Dp);
    elements.body->set_margin_top(0.0f, Unit::Dp);
    elements.text_field = context.create_element<PromptTextField>(box);
    elements.text_field->set_typography(theme::Typography::Body);
    elements.text_field->set_margin(prompt_margin, Unit::Dp);
    elements.text_field->set_margin_top(0.0f, Unit::Dp);
    elements.text_field->set_display(Display::None);

    Element* row = create_div(context, box);
    row->set_display(Display::Flex);
    row->set_flex_direction(FlexDirection::Row);
    row->set_as_navigation_container(NavigationType::Horizontal);
    row->set_justify_content(JustifyContent::SpaceBetween);
    row->set_align_items(AlignItems::Center);
    row->set_padding(prompt_margin, Unit::Dp);
    row->set_border_top_width(theme::border::width(), Unit::Dp);
    row->set_border_top_color(theme::color::BorderSoft);
    elements.button_row = row;

    elements.confirm_button = context.create_element<Button>(row, "", ButtonStyle::Success, prompt_button_size);
    elements.confirm_button->set_min_width(prompt_button_min_width, Unit::Dp);
    elements.cancel_button = context.create_element<Button>(row, "", ButtonStyle::Danger, prompt_button_size);
    elements.cancel_button->set_min_width(prompt_button_min_width, Unit::Dp);
}

// The autofocus element, then show, or run the replaced action of a prompt still on
// screen; a replaced prompt no longer on screen is discarded. Inside a PromptSequence.
void show_or_replace(std::function<void()> replaced_action, bool focus_cancel) {
    PromptElements elements = current_elements();
    Button* first = focus_cancel ? elements.cancel_button : elements.confirm_button;
    elements.context.set_autofocus_element(first);
    if (is_context_shown(elements.context)) {
        // MENDED: a prompt replacing one on screen kept the old one's focus, often on a
        // button it hides, so no key or pad button could answer it.
        first->focus();
        if (replaced_action) replaced_action();
    } else {
        show_context(elements.context);
    }
}

void set_buttons_shown(PromptElements& elements, bool row, bool confirm, bool cancel) {
    elements.button_row->set_display(row ? Display::Flex : Display::None);
    elements.confirm_button->set_display(confirm ? Display::Flex : Display::None);
    elements.cancel_button->set_display(cancel ? Display::Flex : Display::None);
}

// What the open operations share: in the prompt context, under the prompt lock, the
// replaced prompt's cancel action is taken out, the texts set and `fill` sets buttons
// and actions; then the prompt is shown, or the replaced action run (not under the
// prompt lock: an action may open a prompt).
void open_prompt(const std::string& header, const std::string& body, bool focus_cancel,
                 const std::function<void(PromptState&)>& fill) {
    PromptSequence sequence;
    ContextId context = current_elements().context;
    std::function<void()> replaced;
    context.open();
    {
        std::lock_guard lock(prompt().lock);
        PromptState& state = prompt();
        replaced = std::exchange(state.cancel_action, {});
        ++state.opened_count;
        state.elements.header->set_text(header);
        state.elements.body->set_text(body);
        state.elements.text_field->set_display(Display::None);
        fill(state);
    }
    context.close();
    show_or_replace(std::move(replaced), focus_cancel);
}

// Takes the stored action out, runs it outside the lock, then hides the prompt.
void press_prompt_button(std::function<void()> PromptState::*action_member) {
    std::function<void()> action;
    ContextId context;
    uint64_t opened_before = 0;
    {
        std::lock_guard lock(prompt().lock);
        action = std::exchange(prompt().*action_member, {});
        // MENDED: the answered prompt's other action goes too, so a prompt the action
        // opens does not run it as the cancel action of a replaced prompt.
        prompt().confirm_action = {};
        prompt().cancel_action = {};
        context = prompt().elements.context;
        opened_before = prompt().opened_count;
    }
    if (action) action();
    // MENDED: a prompt the action opened (a "Please Wait" notice after a question) stays
    // on screen; only the answered one is hidden. No hide (and no error box) when the
    // action already hid it.
    bool opened_by_action = false;
    {
        std::lock_guard lock(prompt().lock);
        opened_by_action = prompt().opened_count != opened_before;
    }
    if (!opened_by_action && is_context_shown(context)) hide_context(context);
}

} // namespace

void init_prompt_context() {
    PromptSequence sequence;
    ContextId context = create_context();
    PromptElements elements;
    elements.context = context;
    context.open();
    {
        std::lock_guard lock(prompt().lock);
        build_overlay(context, elements);
        elements.confirm_button->add_pressed_callback(std::function<void()>(&prompt_confirm_pressed));
        elements.cancel_button->add_pressed_callback(std::function<void()>(&prompt_cancel_pressed));
        PromptState& state = prompt();
        state.elements = elements;
        state.confirm_action = {};
        state.cancel_action = {};
    }
    context.close();
}

void open_choice_prompt(const std::string& header, const std::string& body, const std::string& confirm_text,
                        const std::string& cancel_text, std::function<void()> confirm_action,
                        std::function<void()> cancel_action, ButtonStyle confirm_style, ButtonStyle cancel_style,
                        bool focus_cancel) {
    open_prompt(header, body, focus_cancel, [&](PromptState& state) {
        PromptElements& elements = state.elements;
        set_buttons_shown(elements, true, true, true);
        elements.confirm_button->set_text(confirm_text);
        elements.cancel_button->set_text(cancel_text);
        state.confirm_action = std::move(confirm_action);
        state.cancel_action = std::move(cancel_action);
        elements.confirm_button->set_style(confirm_style);
        elements.cancel_button->set_style(cancel_style);
    });
}

void open_info_prompt(const std::string& header, const std::string& body, const std::string& button_text,
                      std::function<void()> action, ButtonStyle style) {
    open_prompt(header, body, true, [&](PromptState& state) {
        PromptElements& elements = state.elements;
        set_buttons_shown(elements, true, false, true);
        elements.cancel_button->set_text(button_text);
        state.confirm_action = {};
        state.cancel_action = std::move(action);
        elements.cancel_button->set_style(style);
    });
}

void open_text_prompt(const std::string& header, const std::string& body, const std::string& confirm_text,
                      const std::string& cancel_text, std::function<void(const std::string&)> confirm_action,
                      std::function<void()> cancel_action) {
    open_prompt(header, body, false, [&](PromptState& state) {
        PromptElements& elements = state.elements;
        set_buttons_shown(elements, true, true, true);
        elements.text_field->set_display(Display::Block);
        elements.text_field->set_text("");
        elements.text_field->queue_update();
        elements.confirm_button->set_text(confirm_text);
        elements.cancel_button->set_text(cancel_text);
        // The field's text as it is when the answer is given.
        state.confirm_action = [field = elements.text_field, action = std::move(confirm_action)] {
            if (action) action(field->get_text());
        };
        state.cancel_action = std::move(cancel_action);
        elements.confirm_button->set_style(ButtonStyle::Primary);
        elements.cancel_button->set_style(ButtonStyle::Secondary);
    });
    PromptSequence sequence;
    PromptElements elements = current_elements();
    elements.context.set_autofocus_element(elements.text_field);
    elements.text_field->focus();
}

void open_notification(const std::string& header, const std::string& body) {
    // The autofocus element is the hidden confirm button.
    open_prompt(header, body, false, [](PromptState& state) {
        set_buttons_shown(state.elements, false, false, false);
        state.confirm_action = {};
        state.cancel_action = {};
    });
}

void close_prompt() {
    PromptSequence sequence;
    ContextId context = current_elements().context;
    if (!is_context_shown(context)) return;
    // The cancel action stays stored; a copy runs, outside the prompt lock.
    std::function<void()> cancel;
    {
        std::lock_guard lock(prompt().lock);
        cancel = prompt().cancel_action;
    }
    if (cancel) cancel();
    // MENDED: as for the buttons, no second hide (and error box) when the action hid it.
    if (is_context_shown(context)) hide_context(context);
}

bool is_prompt_open() {
    PromptSequence sequence;
    return is_context_shown(current_elements().context);
}

void show_prompt_or_replace(std::function<void()> replaced_action, bool focus_cancel) {
    PromptSequence sequence;
    show_or_replace(std::move(replaced_action), focus_cancel);
}

void prompt_confirm_pressed() { press_prompt_button(&PromptState::confirm_action); }

void prompt_cancel_pressed() { press_prompt_button(&PromptState::cancel_action); }

PromptElements get_prompt_elements() { return current_elements(); }

} // namespace trelicui
