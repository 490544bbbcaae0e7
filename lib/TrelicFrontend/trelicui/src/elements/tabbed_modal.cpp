/*
 * Runs a modal whose body shows the contents of one tab at a time. Requests to switch, from a
 * click, a menu action or select_tab(), go through the tab row, whose change callback is
 * switch_tab(). The tab being left may refuse; if it agrees, active_tab_ changes and the next
 * Update rebuilds the body. active_tab_ is the accepted tab and rendered_tab_ the one the body was
 * built for, and a difference between them is what triggers the rebuild.
 */
#include <utility>

#include "trelicui/config_header_footer.h"
#include "trelicui/modal.h"
#include "trelicui/tab_set.h"

namespace trelicui {

TabbedModal::TabbedModal(ResourceId id, Element* parent, ContextId context, ModalType type)
    : Modal(id, parent, context, type) {
    add_menu_action(
        MenuAction::Back,
        [this] {
            // tab_set_ stays null until the first tab is added, hence this check here and in the
            // methods below.
            if (tab_set_ != nullptr) {
                tab_set_->focus_active_tab();
            }
        },
        "Back");
    add_menu_action(
        MenuAction::TabLeft, [this] { navigate_tab(-1); }, "Previous Tab");
    add_menu_action(
        MenuAction::TabRight, [this] { navigate_tab(+1); }, "Next Tab");
}

TabbedModal::~TabbedModal() = default;

TabbedModal* TabbedModal::create_in_new_context(ModalType type) {
    return create_modal_in_new_context<TabbedModal>(type);
}

// Asks can_close first and runs on_close only after it agreed, so a refused switch has no closing
// effects. False means the caller must stay on the tab. Without a valid active tab there is
// nothing to ask.
bool TabbedModal::leave_active_tab(TabCloseContext context) {
    if (!is_valid_tab(active_tab_)) {
        return true;
    }
    // Copies: a callback may add tabs and so move the vector.
    const auto can_close = tabs_[active_tab_].can_close;
    if (can_close && !can_close(context)) {
        return false;
    }
    // Looked up again in tabs_ instead of through a kept reference, because can_close may have
    // moved the vector.
    const auto on_close = tabs_[active_tab_].on_close;
    if (on_close) {
        on_close(context);
    }
    return true;
}

void TabbedModal::open() {
    Modal::open();
    if (tab_set_ == nullptr) {
        return;
    }
    tab_set_->focus_active_tab();
    // Reopening leaves the active tab too, so that it can veto or save as on a switch.
    const int previous = active_tab_;
    if (!leave_active_tab(TabCloseContext::TabChange)) {
        // Notify is false, as the callback would run switch_tab() and ask the same tab a second
        // time.
        tab_set_->set_active_tab(previous, false);
        return;
    }
    // The row marks its first tab active without a callback, so opening is where active_tab_ picks
    // that index up.
    active_tab_ = tab_set_->get_active_index();
    queue_update();
}

bool TabbedModal::close() {
    if (!leave_active_tab(TabCloseContext::ModalClose)) {
        return false;
    }
    return Modal::close();
}

// By now the row already shows the new tab, so a refusal has to set it back to active_tab_.
void TabbedModal::switch_tab(int index) {
    if (!leave_active_tab(TabCloseContext::TabChange)) {
        tab_set_->set_active_tab(active_tab_, false);
        return;
    }
    active_tab_ = index;
    // The body follows at the next Update.
    queue_update();
}

void TabbedModal::initialize_tab(const TabContext& tab) {
    if (tab_set_ == nullptr) {
        ConfigHeaderFooter* header = get_header();
        header->set_padding_left(0.0f, Unit::Dp);
        tab_set_ = get_context().create_element<TabSet>(header->left);
        tab_set_->set_change_callback([this](int index) { switch_tab(index); });
    }
    tab_set_->add_tab(tab.name);
}

void TabbedModal::add_tab(std::string name, std::string id, std::function<void(ContextId, Element*)> create_contents,
                          std::function<bool(TabCloseContext)> can_close,
                          std::function<void(TabCloseContext)> on_close) {
    TabContext tab;
    tab.name = std::move(name);
    tab.id = std::move(id);
    tab.create_contents = std::move(create_contents);
    tab.can_close = std::move(can_close);
    tab.on_close = std::move(on_close);
    add_tab(std::move(tab));
}

void TabbedModal::add_tab(TabContext tab) {
    // Stored first and then added to the row, one entry in each, so that an index means the same
    // tab in both.
    tabs_.push_back(std::move(tab));
    initialize_tab(tabs_.back());
}

void TabbedModal::select_tab(int index) {
    if (tab_set_ != nullptr) {
        tab_set_->set_active_tab(index, true);
    }
}

// With duplicate ids the first tab added wins; an unknown id gives -1.
int TabbedModal::find_tab(const std::string& id) const {
    for (size_t i = 0; i < tabs_.size(); ++i) {
        if (tabs_[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TabbedModal::select_tab(const std::string& id) {
    const int index = find_tab(id);
    if (index >= 0) {
        select_tab(index);
    }
}

void TabbedModal::set_tab_visible(const std::string& id, bool visible) {
    const int index = find_tab(id);
    if (index >= 0 && tab_set_ != nullptr) {
        tab_set_->set_tab_visible(index, visible);
    }
}

void TabbedModal::navigate_tab(int delta) {
    if (tabs_.empty() || tab_set_ == nullptr) {
        return;
    }
    const int next = tab_set_->find_next_visible(tab_set_->get_active_index(), delta);
    tab_set_->set_active_tab(next, true);
    // The same tab again (the only visible one): at least the focus moves to it.
    if (next == active_tab_) {
        // A switch that went through has already set active_tab_ to next, so the focus follows
        // then too. After a refusal they differ and the focus stays where it was.
        tab_set_->focus_active_tab();
    }
}

void TabbedModal::process_event(const Event& event) {
    if (event.type == EventType::Update && rendered_tab_ != active_tab_) {
        Element* body = get_body();
        body->clear_children();
        if (is_valid_tab(active_tab_)) {
            // A copy for the same reason as in leave_active_tab(): building the contents may add
            // tabs.
            const auto create_contents = tabs_[active_tab_].create_contents;
            if (create_contents) {
                create_contents(get_context(), body);
            }
        }
        rendered_tab_ = active_tab_;
        queue_update();
    }
    Modal::process_event(event);
}

} // namespace trelicui
