#include "trelicui/ui_state.h"

#include <algorithm>

#include "trelicui/element.h"
#include "trelicui/message_box.h"
#include "trelicui/ui_context.h"
#include "uidoc/document.h"

namespace trelicui {
namespace {

// Show and hide run with the caller's own context closed: the state mutex is never
// waited for while a context lock is held.
class SuspendedContext {
public:
    SuspendedContext() : suspended_(try_close_current_context()) {}
    ~SuspendedContext() {
        if (suspended_ != null_context_id) suspended_.open();
    }
    SuspendedContext(const SuspendedContext&) = delete;
    SuspendedContext& operator=(const SuspendedContext&) = delete;

private:
    ContextId suspended_;
};

// The top-most shown context that captures the mouse, searching from the end.
const ShownContext* top_mouse_capturing(const std::vector<ShownContext>& shown) {
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (ContextId(it->id).captures_mouse()) return &*it;
    return nullptr;
}

bool any_shown(bool (ContextId::*flag)()) {
    std::lock_guard lock(ui_state_mutex());
    UIState* state = ui_state();
    if (!state) return false;
    return std::any_of(state->shown_contexts.begin(), state->shown_contexts.end(),
                       [&](const ShownContext& entry) { return (ContextId(entry.id).*flag)(); });
}

} // namespace

void show_context(ContextId id) {
    SuspendedContext suspended;
    std::lock_guard lock(ui_state_mutex());
    UIState* state = ui_state();
    if (!state) return;
    // QUIRK: both messages keep the program's own spelling ("Attemped"); the show goes
    // on and leaves a second entry.
    if (is_context_shown(id)) message_box("Attemped to show the same context twice");
    uidoc::Document* document = id.get_rml_document();
    state->shown_contexts.push_back({id, document});
    document->pull_to_front();
    document->show(uidoc::Document::FocusOnShow::automatic);
    if (!state->mouse_mode) {
        if (Element* autofocus = id.get_autofocus_element()) autofocus->focus();
    }
}

void hide_context(ContextId id) {
    SuspendedContext suspended;
    std::lock_guard lock(ui_state_mutex());
    UIState* state = ui_state();
    if (!state) return;
    std::vector<ShownContext>& shown = state->shown_contexts;
    const ShownContext* top = top_mouse_capturing(shown);
    const bool hiding_top = top && top->id == id;
    const auto removed = std::remove_if(shown.begin(), shown.end(), [&](const ShownContext& e) { return e.id == id; });
    if (removed == shown.end()) message_box("Attemped to hide a context that isn't shown");
    shown.erase(removed, shown.end());
    id.get_rml_document()->hide();
    if (!hiding_top) return;
    // The pointer's context went away: the next one takes focus back where it was, in
    // either input mode.
    const ShownContext* next = top_mouse_capturing(shown);
    if (!next) return;
    ContextId next_id = next->id;
    Element* target = next_id.get_last_focused_element();
    if (!target || target->get_navigability() != 1) target = next_id.get_autofocus_element();
    if (target) target->focus();
}

void hide_all_contexts() {
    std::lock_guard lock(ui_state_mutex());
    UIState* state = ui_state();
    if (!state || state->shown_contexts.empty()) return;
    // The documents recorded at show time: a context may be on its way out.
    for (ShownContext& entry : state->shown_contexts) entry.document->hide();
    state->shown_contexts.clear();
}

bool is_context_shown(ContextId id) {
    std::lock_guard lock(ui_state_mutex());
    UIState* state = ui_state();
    if (!state) return false;
    return std::any_of(state->shown_contexts.begin(), state->shown_contexts.end(),
                       [&](const ShownContext& entry) { return entry.id == id; });
}

bool is_any_context_shown() {
    std::lock_guard lock(ui_state_mutex());
    UIState* state = ui_state();
    return state && !state->shown_contexts.empty();
}

bool is_context_capturing_input() { return any_shown(&ContextId::captures_input); }

bool is_context_capturing_mouse() { return any_shown(&ContextId::captures_mouse); }

} // namespace trelicui
