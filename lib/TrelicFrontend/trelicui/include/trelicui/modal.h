#pragma once
// Full-window dialogs, each in a UI context of its own so that it can be shown over
// anything and take the input alone: a dimming overlay, a centred box with a header and
// a body, and a strip along the bottom that shows the keys or buttons bound to the menu
// actions the dialog answers. The tabbed form keeps a tab row in the header and builds
// the body from the active tab's callback.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "trelicui/document.h"
#include "trelicui/element.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_handles.h"

namespace trelicui {

class ConfigHeaderFooter;
class Modal;
class TabSet;

/// Stored with each modal; every modal of the program is made with 0.
enum class ModalType : uint32_t { Standard = 0 };

/// Why a tab is being left.
enum class TabCloseContext : uint32_t { TabChange = 0, ModalClose = 1 };

/// The dimmed layer over the whole window. A click on it does nothing: a modal closes
/// only through its actions or its callers.
class ModalOverlay : public Element {
public:
    ModalOverlay(ResourceId id, Element* parent, Modal* modal);
    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "ModalOverlay"; }
    Modal* get_modal() const { return modal_; }

private:
    Modal* modal_;
};

/// A menu action the modal answers, with the label its hint shows (no hint when empty).
struct ModalMenuAction {
    std::function<void()> callback;
    std::string label;
};

class Modal : public Element {
public:
    /// With the modal's context open; `parent` is the context's document root.
    Modal(ResourceId id, Element* parent, ContextId context, ModalType type);
    ~Modal() override;

    /// A new context holding a new, closed modal; the context is left closed.
    static Modal* create_in_new_context(ModalType type);

    /// Shows the modal's context and the modal.
    virtual void open();
    /// Hides them and tells the on-close callback; false when the modal stays open.
    virtual bool close();

    void set_on_close_callback(std::function<void()> callback);
    /// Inserts or replaces the action, then rebuilds the hints.
    void add_menu_action(MenuAction action, std::function<void()> callback, std::string label);
    void remove_menu_action(MenuAction action);
    bool has_menu_action(MenuAction action) const;
    /// Rebuilds the hint strip from the current bindings of the current hint source.
    void refresh_action_prompts();

    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "Modal"; }

    bool is_open() const { return open_; }
    ContextId get_context() const { return context_; }
    ModalType get_modal_type() const { return type_; }
    ModalOverlay* get_overlay() const { return overlay_; }
    Element* get_box() const { return box_; }
    ConfigHeaderFooter* get_header() const { return header_; }
    Element* get_body() const { return body_; }
    /// Null until the hints are first built.
    Element* get_hint_strip() const { return hint_strip_; }
    /// The device kind (0 controller, 1 keyboard, 2 none) and profile the hints show.
    int get_hint_device_kind() const { return hint_device_kind_; }
    int get_hint_profile() const { return hint_profile_; }

protected:
    template <typename T>
    static T* create_modal_in_new_context(ModalType type);

private:
    struct HintSource {
        int device_kind;
        int profile;
    };
    static HintSource find_hint_source();
    void build_hint_strip(HintSource source);
    void add_action_hint(MenuAction action, const std::string& label, int profile);

    bool open_ = false;
    Element* box_ = nullptr;
    ConfigHeaderFooter* header_ = nullptr;
    ModalOverlay* overlay_ = nullptr;
    Element* body_ = nullptr;
    Element* hint_strip_ = nullptr;
    ModalType type_;
    std::function<void()> on_close_;
    std::map<int, ModalMenuAction> actions_;
    int hint_device_kind_ = 2;
    int hint_profile_ = -1;
    ContextId context_;
};

/// One tab of a TabbedModal. Either callback may be empty.
struct TabContext {
    virtual ~TabContext() = default;

    std::string name;
    /// How callers address the tab; may be empty.
    std::string id;
    /// Fills the (emptied) body with the tab's page.
    std::function<void(ContextId, Element*)> create_contents;
    /// False keeps the tab.
    std::function<bool(TabCloseContext)> can_close;
    std::function<void(TabCloseContext)> on_close;
};

class TabbedModal : public Modal {
public:
    TabbedModal(ResourceId id, Element* parent, ContextId context, ModalType type);
    ~TabbedModal() override;

    static TabbedModal* create_in_new_context(ModalType type);

    void open() override;
    bool close() override;

    void add_tab(std::string name, std::string id, std::function<void(ContextId, Element*)> create_contents,
                 std::function<bool(TabCloseContext)> can_close, std::function<void(TabCloseContext)> on_close);
    void add_tab(TabContext tab);
    /// Selects the tab through the tab row, with notification; an index out of range or
    /// already selected does nothing.
    void select_tab(int index);
    /// The first tab with this id (an empty id: the first tab made without one); an id no
    /// tab has is ignored.
    void select_tab(const std::string& id);
    void set_tab_visible(const std::string& id, bool visible);
    /// Steps to the next visible tab by delta, wrapping.
    void navigate_tab(int delta);

    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "TabbedModal"; }

    const std::vector<TabContext>& get_tabs() const { return tabs_; }
    /// Null until the first tab is added.
    TabSet* get_tab_set() const { return tab_set_; }
    int get_active_tab() const { return active_tab_; }
    int get_rendered_tab() const { return rendered_tab_; }

private:
    void initialize_tab(const TabContext& tab);
    void switch_tab(int index);
    /// Leaves the active tab; false when its can-close callback keeps it.
    bool leave_active_tab(TabCloseContext context);
    bool is_valid_tab(int index) const { return index >= 0 && index < static_cast<int>(tabs_.size()); }
    int find_tab(const std::string& id) const;

    std::vector<TabContext> tabs_;
    TabSet* tab_set_ = nullptr;
    int rendered_tab_ = -1;
    int active_tab_ = -1;
};

template <typename T>
T* Modal::create_modal_in_new_context(ModalType type) {
    ContextId context = create_context();
    context.open();
    T* modal = context.create_element<T>(context.get_document(), context, type);
    context.close();
    return modal;
}

} // namespace trelicui
