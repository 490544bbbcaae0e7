// Mouse mode versus controller mode, and where keyboard focus goes when it changes.
#include <mutex>

#include "trelicui/document.h"
#include "trelicui/input_routing.h"
#include "trelicui/tab_order.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"
#include "uidoc/context.h"
#include "uidoc/document.h"

namespace trelicui {
namespace {

struct MouseTarget {
    ContextId id;
    uidoc::Document* document = nullptr;
};

// The top-most shown context that captures the mouse, with its document as the context
// holds it now: a destroyed context no longer captures anything, so its entry is passed
// over and no document of a context that is gone is reached.
MouseTarget top_mouse_capturing_context(UIState& state) {
    for (auto entry = state.shown_contexts.rbegin(); entry != state.shown_contexts.rend(); ++entry) {
        ContextId id = entry->id;
        if (id.captures_mouse()) return {id, id.get_rml_document()};
    }
    return {};
}

void publish_mode(const UIState& state) { set_mouse_mode_active(state.mouse_mode); }

// Keyboard focus leaves the document's focused element, if focus is inside it.
void blur_focused_leaf(UIState& state, uidoc::Document* document) {
    uidoc::Element* focused = state.context ? state.context->focused_element() : nullptr;
    if (focused != nullptr && focused->owner_document() == document) focused->blur();
}

} // namespace

void update_input_mode(bool mouse_input, bool non_mouse_input) {
    UIState* state = ui_state();
    if (state == nullptr) return;
    state->mode_changed = false;
    // Keyboard or controller input wins over the mouse in the same frame.
    if (non_mouse_input) {
        if (state->mouse_mode) {
            state->mouse_mode = false;
            state->mode_changed = true;
        }
        state->mode_known = true;
        publish_mode(*state);
    } else if (mouse_input) {
        if (!state->mouse_mode) {
            state->mouse_mode = true;
            state->mode_changed = true;
        }
        state->mode_known = true;
        publish_mode(*state);
    } else if (state->mode_known) {
        publish_mode(*state);
    }

    // Documents style their hover feedback on this attribute of their "window" element.
    const MouseTarget target = top_mouse_capturing_context(*state);
    if (target.document == nullptr) return;
    uidoc::Element* window = target.document->element_by_id("window");
    if (window == nullptr) return;
    if (state->mouse_mode) {
        if (!window->has_attribute("mouse-active")) window->set_attribute("mouse-active", "true");
    } else if (window->has_attribute("mouse-active")) {
        window->remove_attribute("mouse-active");
    }
}

void update_focus(bool mouse_input, bool non_mouse_input) {
    UIState* state = ui_state();
    if (state == nullptr) return;
    MouseTarget target = top_mouse_capturing_context(*state);
    if (target.document == nullptr) return;
    if (non_mouse_input || state->last_input_controller) {
        if (!non_mouse_input) return; // controller use alone keeps the focus where it is
        target.id.open();
        Element* focused = target.id.get_focused_element();
        if (focused == nullptr || focused->get_navigability() != 1) {
            Element* hovered = target.id.get_document()->last_hovered();
            if (hovered != nullptr && hovered->get_navigability() == 1) {
                hovered->focus();
            } else if (uidoc::Element* autofocus = find_autofocus_element(target.document)) {
                autofocus->focus();
            }
        }
        target.id.close();
        return;
    }
    if (state->mouse_mode && state->mode_changed) blur_focused_leaf(*state, target.document);
}

void activate_mouse_mode() {
    std::lock_guard lock(ui_state_mutex());
    UIState* state = ui_state();
    if (state == nullptr) return;
    update_input_mode(true, false);
    const MouseTarget target = top_mouse_capturing_context(*state);
    if (target.document == nullptr || state->last_input_controller) return;
    if (state->mouse_mode && state->mode_changed) blur_focused_leaf(*state, target.document);
}

bool get_last_input_controller() {
    std::lock_guard lock(ui_state_mutex());
    UIState* state = ui_state();
    return state != nullptr && state->last_input_controller;
}

void set_last_input_controller(bool controller) {
    std::lock_guard lock(ui_state_mutex());
    if (UIState* state = ui_state()) state->last_input_controller = controller;
}

} // namespace trelicui
