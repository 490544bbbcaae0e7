#pragma once
// The base of every widget: one document element wrapped with a tree of owned children,
// typed style setters that go straight onto it, style names that switch conditional
// styles, escaped text applied at the context's next update, an enabled state that
// reaches the children, navigation data, and the document's events translated into the
// library's small set, which each class handles in process_event.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "trelicui/style.h"
#include "trelicui/ui_handles.h"
#include "uidoc/element.h"
#include "uidoc/event.h"

namespace trelicui {

/// A selected index, a float, a double, or nothing.
using ElementValue = std::variant<uint32_t, float, double, std::monostate>;

/// What a value holds as an index (floats truncated as the input-value getters do) or as a
/// double; nothing reads as 0.
uint32_t element_value_u32(const ElementValue& value);
double element_value_double(const ElementValue& value);

enum class EventType : uint32_t {
    Click = 1,
    Focus = 2,
    Hover = 3,
    Enable = 4,
    Drag = 5,
    Text = 6,
    Update = 7,
    Navigate = 8,
    MouseButton = 9,
    MenuAction = 10,
};

/// The events-mask bit of an event kind.
constexpr uint32_t event_mask(EventType type) { return 1u << static_cast<uint32_t>(type); }
template <typename... Types>
constexpr uint32_t events(Types... types) {
    return (0u | ... | event_mask(types));
}

enum class DragPhase : uint32_t { Start = 1, Move = 2, End = 3 };
enum class MouseButton : uint32_t { Left = 0, Right = 1, Middle = 2, Other = 3 };
enum class MenuAction : uint32_t { None = 0, Accept, Apply, Back, Toggle, TabLeft, TabRight };

/// The game input numbering of the front end's input library (menu actions 18-23, 24 none).
using GameInputValue = uint32_t;
inline constexpr GameInputValue no_game_input = 24;

/// One row of the table shared by element events, input routing and modals.
struct MenuActionRow {
    int key_identifier;
    MenuAction action;
    GameInputValue game_input;
    int32_t sdl_keycode;
};
/// In the order searches that can match several rows take them: Accept, Toggle, Back,
/// Apply, TabLeft, TabRight.
extern const MenuActionRow menu_action_table[6];

MenuAction get_menu_action_for_key(int key_identifier);
GameInputValue get_game_input_for_menu_action(MenuAction action);

struct EventClick {
    float x = 0.0f;
    float y = 0.0f;
};
struct EventFocus {
    bool active = false;
};
struct EventHover {
    bool active = false;
};
struct EventEnable {
    bool active = false;
};
struct EventDrag {
    float x = 0.0f;
    float y = 0.0f;
    DragPhase phase = DragPhase::Move;
};
struct EventText {
    std::string text;
};
struct EventNavigate {
    NavDirection direction = NavDirection::Up;
};
struct EventMouseButton {
    float x = 0.0f;
    float y = 0.0f;
    MouseButton button = MouseButton::Left;
    bool pressed = false;
};
struct EventMenuAction {
    MenuAction action = MenuAction::None;
};

struct Event {
    EventType type = EventType::Update;
    std::variant<EventClick, EventFocus, EventHover, EventEnable, EventDrag, EventText, EventNavigate,
                 EventMouseButton, EventMenuAction, std::monostate>
        variant = std::monostate{};
};

/// How a navigation container moves the focus among its entries.
enum class NavigationType : uint32_t {
    Spatial = 1,
    Vertical = 2,
    Horizontal = 3,
    VerticalGrid = 4,
    HorizontalGrid = 5,
};

class Element : public Style {
public:
    /// Inside an open context: an element of the tag in the context's document, under
    /// the parent (or held detached without one).
    Element(ResourceId id, Element* parent, uint32_t events_enabled = 0, std::string tag = "div",
            bool can_set_text = false);
    /// A handle on an existing document element: owns nothing, sets nothing.
    Element(ResourceId id, uidoc::Element* element);
    ~Element() override;

    // Style side.
    void set_property(uidoc::PropertyId id, const uidoc::Property& property) override;
    void remove_property(uidoc::PropertyId id) override;
    bool is_element() const override { return true; }
    /// Directional keys first go here; true uses the key up.
    virtual bool handle_key_event(uidoc::Event& event);
    virtual void process_event(const Event& event);
    virtual ElementValue get_input_value();
    virtual void set_input_value(const ElementValue& value);
    virtual std::string_view get_type_name() const { return "Element"; }
    /// Escaped, then applied at the context's next update; ignored unless text may be set.
    virtual void set_text(std::string_view text);

    // The tree.
    void clear_children();
    bool remove_child(ResourceId child, bool destroy);
    void set_parent(Element* new_parent);
    void add_child(Element* child);
    Element* get_parent() const { return parent_; }
    const std::vector<Element*>& get_children() const { return children_; }

    // Conditional styles, applied while all their names are enabled.
    void apply_style(Style* style);
    void apply_styles();
    void add_style(Style* style, std::string_view name);
    void add_style(Style* style, const std::vector<std::string_view>& names);
    /// For brace lists, which would otherwise also read as a string_view's pointer pair.
    void add_style(Style* style, std::initializer_list<std::string_view> names) {
        add_style(style, std::vector<std::string_view>(names));
    }
    /// The names are kept as views: pass strings that outlive the element.
    void set_style_enabled(std::string_view name, bool enable);
    bool is_style_enabled(std::string_view name) const;

    // Text and attributes.
    void set_text_unescaped(std::string_view markup);
    void set_id(const std::string& id);
    const std::string& get_id() const { return id_; }
    void set_attribute(const std::string& name, const std::string& value);
    void set_src(std::string_view source);
    void set_input_text(std::string_view text);
    std::string get_input_text() const;
    bool is_pseudo_class_set(const std::string& name) const;
    void set_select_value(std::string_view value);
    Element* add_select_option(std::string_view text, std::string_view value);

    // Enabled state, reaching the children.
    void set_enabled(bool enabled);
    bool is_enabled() const;
    /// The effective state: disabled by an ancestor or not enabled.
    bool is_disabled() const { return disabled_; }

    uint32_t get_input_value_u32();
    float get_input_value_float();
    double get_input_value_double();

    // Focus, scrolling and geometry.
    bool focus();
    void blur();
    void scroll_into_view(bool smooth = false);
    /// A tab stop that navigation reaches from every side.
    void enable_focus();
    float get_absolute_left();
    float get_absolute_top();
    float get_offset_left();
    float get_offset_top();
    float get_client_left();
    float get_client_top();
    float get_client_width();
    float get_client_height();
    float get_scroll_left();
    float get_scroll_top();
    float get_dp_ratio();

    // Navigation data.
    void set_as_navigation_container(NavigationType type);
    void set_nav_wrap(bool wrap) { nav_wrap_ = wrap; }
    void set_as_primary_focus(bool primary) { primary_focus_ = primary; }
    bool is_navigation_container() const { return navigation_container_; }
    NavigationType get_navigation_type() const { return navigation_type_; }
    bool get_nav_wrap() const { return nav_wrap_; }
    bool is_primary_focus() const { return primary_focus_; }
    std::vector<Element*>& navigation_list() { return navigation_list_; }
    /// 2 cannot hold focus (hidden, disabled, or "focus: none"); 1 a tab stop; 0 not one.
    int get_navigability();
    /// The nearest container of this element's ancestors (the navigation's own use).
    Element* find_navigation_container();
    /// Appends the tab stops under this element, in tree order, to the container's list;
    /// nested containers are walked like any other element.
    void collect_tab_stops(Element* container);
    /// Rebuilds the navigation lists under this element: entries go to `container`, each
    /// nested container gets its own list; `focused` is always kept as an entry.
    void rebuild_navigation(Element* container, Element* focused);

    // Events.
    void register_event_listeners(uint32_t events_enabled);
    uint32_t get_events_enabled() const { return events_enabled_; }
    void process_ui_event(uidoc::Event& event);
    /// To the mod callbacks (queued), then to process_event.
    void dispatch_event(const Event& event);
    void register_callback(ContextId context, uint32_t callback, uint32_t user_data);
    void queue_update();

    uidoc::Element* get_rml_element() const { return base_; }
    bool wraps_external() const { return wraps_external_; }
    bool can_set_text() const { return can_set_text_; }
    const std::string& get_debug_name() const { return debug_name_; }
    /// The descriptive name kept beside the id: owners name the children they build.
    void set_debug_name(std::string name) { debug_name_ = std::move(name); }

protected:
    void set_wraps_external(bool wraps) { wraps_external_ = wraps; }

private:
    struct ModCallback {
        ContextId context;
        uint32_t callback;
        uint32_t user_data;
    };

    // The element listens to its own document element through this member, so that
    // process_event keeps one meaning in every element class.
    struct DocumentListener final : uidoc::EventListener {
        explicit DocumentListener(Element& owner) : owner(owner) {}
        void process_event(uidoc::Event& event) override { owner.process_ui_event(event); }
        Element& owner;
    };

    void propagate_disabled(bool disabled_by_ancestor);
    void unregister_event_listeners();
    void set_parent_pointer(Element* parent);
    Element* live_parent() const { return parent_life_.expired() ? nullptr : parent_; }

    DocumentListener listener_{*this};
    bool listening_ = false;
    // Expires with the element: event handling stops touching an element a handler destroyed.
    std::shared_ptr<char> life_ = std::make_shared<char>(0);

    uidoc::Element* base_ = nullptr;
    // The document element can go without this element (its document parent replaced
    // its content or was destroyed); then nothing of it is touched again.
    std::weak_ptr<char> base_life_;
    std::unique_ptr<uidoc::Element> detached_;
    uint32_t events_enabled_ = 0;
    std::vector<Style*> styles_;
    std::vector<uint32_t> styles_missing_;
    std::unordered_set<std::string_view> enabled_styles_;
    std::unordered_multimap<std::string_view, uint32_t> style_name_index_;
    std::vector<ModCallback> callbacks_;
    Element* parent_ = nullptr;
    // A parent that sets text never lists its children, and one that removed a child
    // without destroying it forgets it: such a parent may go first.
    std::weak_ptr<char> parent_life_;
    bool parent_wraps_external_ = false;
    std::vector<Element*> children_;
    std::string id_;
    std::string debug_name_;
    bool wraps_external_ = false;
    bool enabled_ = true;
    bool disabled_ = false;
    bool disabled_by_ancestor_ = false;
    bool can_set_text_ = false;
    bool navigation_container_ = false;
    bool nav_wrap_ = false;
    NavigationType navigation_type_ = NavigationType::Spatial;
    bool primary_focus_ = false;
    std::vector<Element*> navigation_list_;
};

} // namespace trelicui
