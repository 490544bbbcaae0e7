#pragma once
// Elements: a tree of tagged nodes with attributes, classes, pseudo-classes, inline
// properties, their computed style and, after layout, their boxes. Text nodes are
// elements with the tag "#text".
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "uidoc/box_geometry.h"
#include "uidoc/event.h"
#include "uidoc/matrix.h"
#include "uidoc/mesh.h"
#include "uidoc/property.h"
#include "uidoc/property_map.h"
#include "uidoc/style_sheet.h"

namespace uidoc {

class Document;
class SvgSizeLookup;

/// Where layout put a box, in px: the border box's offset from the parent's border box
/// (before the parent scrolls), its size, and its edges.
struct LayoutBox {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    Edges margin;
    Edges border;
    Edges padding;
    float scroll_width = 0.0f; // the padding box's content extent
    float scroll_height = 0.0f;
    bool vertical_scrollbar = false;
    bool horizontal_scrollbar = false;
};

/// One line's piece of a text node, relative to the node's own box.
struct TextFragment {
    float x = 0.0f;
    float baseline = 0.0f;
    float width = 0.0f;
    std::string text;
};

class Element {
public:
    Element(Document* owner, std::string tag);
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    const std::string& tag() const { return tag_; }
    bool is_text() const { return kind_ == Kind::text; }
    Document* owner_document() const { return owner_; }
    Element* parent() const { return parent_; }

    int child_count() const { return static_cast<int>(children_.size()); }
    Element* child(int index) const;
    Element* append_child(std::unique_ptr<Element> child);
    /// Before `adjacent` (a child), or at the end when it is not one.
    Element* insert_before(std::unique_ptr<Element> child, Element* adjacent);
    /// Hands the child back (null when it is not a child).
    std::unique_ptr<Element> remove_child(Element* child);
    /// The first descendant (depth first) with the id, or null.
    Element* element_by_id(std::string_view id);

    // Attributes. "id", "class" and "style" also set the id, the classes and the inline
    // properties.
    void set_attribute(const std::string& name, const std::string& value);
    void remove_attribute(const std::string& name);
    const std::string* attribute(const std::string& name) const;
    bool has_attribute(const std::string& name) const { return attribute(name) != nullptr; }
    const std::map<std::string, std::string>& attributes() const { return attributes_; }
    /// Called after attributes change, with their names; custom elements react here.
    virtual void on_attribute_change(const std::vector<std::string>& changed_names);

    const std::string& id() const { return id_; }
    void set_id(const std::string& id) { set_attribute("id", id); }
    void set_class(const std::string& name, bool on);
    bool is_class_set(const std::string& name) const;
    const std::vector<std::string>& classes() const { return classes_; }

    void set_pseudo_class(PseudoClass pseudo, bool on);
    bool is_pseudo_class_set(PseudoClass pseudo) const { return (pseudo_classes_ & pseudo) != 0; }
    /// By name: "hover", "active", "focus", "checked" or "disabled"; false for others.
    bool is_pseudo_class_set(std::string_view name) const;
    uint8_t pseudo_classes() const { return pseudo_classes_; }

    // Inline properties: they beat every style-sheet rule.
    void set_property(PropertyId id, const Property& value);
    /// Style-sheet text, shorthands included; false when not understood.
    bool set_property(std::string_view name, std::string_view value);
    void remove_property(PropertyId id);
    const Property* inline_property(PropertyId id) const;
    /// The element's own value: inline, else what its style sheets give it; null when
    /// neither sets it (inherited and default values are not local).
    const Property* local_property(PropertyId id);
    /// The value used: local, inherited or default.
    const Property& computed(PropertyId id) {
        // Layout asks this for every length of every box: the usual case stays inline.
        if (computed_ && id < PropertyId::count) return (*computed_)[static_cast<size_t>(id)];
        return computed_without_values(id);
    }

    // Content. Inner markup replaces the children (text, <br/>, <b>, elements by tag,
    // the entities &lt; &gt; &amp; &quot;).
    void set_inner_markup(std::string_view markup);
    /// A text node's text (empty for elements).
    const std::string& text() const { return text_; }
    void set_text(std::string text);

    // Geometry, in px, after the owning document's layout. Absolute positions include
    // the ancestors' scrolling, not transforms.
    const LayoutBox& box() const { return box_; }
    float absolute_left();
    float absolute_top();
    /// The nearest positioned ancestor, else the document; null for the document.
    Element* offset_parent() const;
    /// The border box from the offset parent's padding box.
    float offset_left();
    float offset_top();
    float offset_width() const { return box_.width; }
    float offset_height() const { return box_.height; }
    float client_left() const { return box_.border.left; }
    float client_top() const { return box_.border.top; }
    float client_width() const;
    float client_height() const;
    Rect content_rect(); // absolute
    /// The border box after the element's and its ancestors' transforms, as the axis-aligned
    /// box around it.
    Rect bounding_rect();
    float scroll_left() const { return scroll_left_; }
    float scroll_top() const { return scroll_top_; }
    float scroll_width() const { return box_.scroll_width; }
    float scroll_height() const { return box_.scroll_height; }
    /// Clamped to the scrollable range; only repaints.
    void set_scroll_left(float value);
    void set_scroll_top(float value);
    /// Scrolls the scrolling ancestors the least that brings the element into view: at
    /// once, or smoothly over the context's next updates.
    void scroll_into_view(bool smooth = false);
    /// Its own visibility and display only.
    bool is_visible();

    /// Visible itself, and neither it nor an ancestor "display: none".
    bool is_visible_in_tree();

    // Events. Listeners are not owned; a capture listener runs on the way down, the
    // others at the target and while the event bubbles.
    void add_event_listener(const std::string& type, EventListener* listener, bool in_capture_phase = false);
    void remove_event_listener(const std::string& type, EventListener* listener, bool in_capture_phase = false);
    /// Sends the event with this element as its target; false when a listener stopped it.
    bool dispatch_event(const std::string& type, const EventParameters& parameters, bool bubbles = true);
    /// Gives the element the context's focus; false when it cannot hold focus (hidden,
    /// "focus: none", or its document not shown).
    bool focus();
    /// Takes the focus away when the element has it.
    void blur();
    /// A "click" at the element's centre, as a press of Return on it makes.
    void click();

    /// Expires when the element is destroyed: a holder that does not own it (its parent
    /// or a replaced content does) can tell whether it is still there.
    std::weak_ptr<char> life_token() const { return life_; }

    const std::vector<TextFragment>& text_fragments() const { return fragments_; }
    /// The transform from the element's layout coordinates to the window, own transform included.
    Matrix4 full_transform();
    /// An "img" element's texture size in px once loaded (an "svg" element's: the size it
    /// was last rasterised at); 0 x 0 before, or when its source does not load.
    Vector2i image_size() const { return image_size_; }

protected:
    /// After a child joins this element; form controls adopt their options here.
    virtual void on_child_added(Element& child);
    /// After an element joins this one's subtree below its children (an option's text
    /// arriving inside a child).
    virtual void on_descendant_added(Element& descendant);

private:
    friend class Document;
    friend class StyleEngine;
    friend class LayoutEngine;
    friend class Painter;

    friend class Context;
    struct ListenerEntry {
        std::string type;
        EventListener* listener;
        bool capture;
    };
    void run_listeners(Event& event, bool capture_listeners, bool other_listeners);
    void release_image();
    /// An "on<event>" attribute's listener from the context's instancer, replacing the
    /// one the attribute had; an empty value or no instancer leaves it without one.
    void set_attribute_listener(const std::string& attribute_name, const std::string* value);
    /// Loads or reloads the "src" texture when the source changed.
    void update_image();
    /// An "svg": rasterises its "src" file again when the source or the size changed.
    void update_svg(Vector2i size);
    /// The size an "img" or "svg" element lays out at when its box leaves it open: the
    /// texture's, or the SVG document's own (read once per source; 0 x 0 without one).
    Vector2i intrinsic_image_size(SvgSizeLookup& svg_files);
    /// `computed` before the first restyle, or for an id out of range.
    const Property& computed_without_values(PropertyId id) const;
    void changed_structure();
    void mark_style_dirty();
    void mark_layout_dirty();
    void mark_paint_dirty();
    void adopt(Element& child);

    Document* owner_;
    std::string tag_;
    // The tags layout and painting ask about for every box, told once: the tag never changes.
    enum class Kind : uint8_t { other, text, img, svg };
    Kind kind_ = Kind::other;
    Element* parent_ = nullptr;
    std::vector<std::unique_ptr<Element>> children_;
    std::map<std::string, std::string> attributes_;
    std::string id_;
    std::vector<std::string> classes_;
    uint8_t pseudo_classes_ = 0;
    PropertyMap inline_;
    std::string text_;
    std::vector<ListenerEntry> listeners_;
    // What each event attribute attached (attribute name, listener); not owned.
    std::vector<std::pair<std::string, EventListener*>> attribute_listeners_;
    // Expires with the element: a dispatch skips elements a listener destroyed.
    std::shared_ptr<char> life_ = std::make_shared<char>(0);

    // Style: the value each rule or inline declaration gives, then the values used.
    // Apart from the element, and only once it is styled (never for text): with it inline
    // an element outgrows the allocator's small blocks, and pages build elements by the
    // hundred.
    std::unique_ptr<std::array<const Property*, property_count>> local_;
    // Shared with the elements the cascade cannot tell from this one.
    std::shared_ptr<const std::array<Property, property_count>> computed_;
    bool style_dirty_ = true;

    // Layout results.
    LayoutBox box_;
    // The last sizing of this box in a layout run: asked again at the same sizes (a flex
    // item measured, then placed), the box takes what it left instead of laying out its
    // subtree again.
    struct LayoutMemo {
        uint64_t run = 0;
        float cb_width = 0.0f;
        std::optional<float> cb_height;
        std::optional<float> border_width;
        std::optional<float> border_height;
        bool content_only = false;
        bool vertical_scrollbar_before = false;
        bool horizontal_scrollbar_before = false;
        LayoutBox box;
        float first_baseline = -1.0f;
        float last_baseline = -1.0f;
        float content_border_height = 0.0f; // before the box's own min and max height
    };
    LayoutMemo layout_memo_;
    // The min- and max-content widths found in a layout run: they hang on the styles and
    // the content alone, and every flex box and shrink-to-fit box above asks for them.
    struct IntrinsicWidth {
        float content = 0.0f; // border box, before the box's own min and max (a flex base size)
        float used = 0.0f;    // within them
    };
    struct IntrinsicWidthMemo {
        uint64_t run = 0;
        std::optional<IntrinsicWidth> min_content;
        std::optional<IntrinsicWidth> max_content;
    };
    IntrinsicWidthMemo intrinsic_width_memo_;
    // How far the boxes below this one reach, through descendants that do not clip, from
    // its border box's origin: every scroll extent above reads it, so it is found once per
    // layout of the subtree instead of by a walk from each of them. A layout of this box
    // or of a box below it forgets it (run 0).
    struct DescendantReach {
        uint64_t run = 0;
        bool any = false;
        float right = 0.0f;
        float bottom = 0.0f;
    };
    DescendantReach descendant_reach_;
    std::vector<TextFragment> fragments_;
    float first_baseline_ = -1.0f; // in the border box; -1 without lines
    float last_baseline_ = -1.0f;
    float static_x_ = 0.0f; // where an absolute box would sit in flow, in the parent's box
    float static_y_ = 0.0f;
    float scroll_left_ = 0.0f;
    float scroll_top_ = 0.0f;
    // The offsets last asked for: a layout that measures the content at another size
    // (a flex item's content height) clamps the shown ones, and each layout starts again
    // from these.
    float wanted_scroll_left_ = 0.0f;
    float wanted_scroll_top_ = 0.0f;
    std::unique_ptr<Element> scrollbar_vertical_;
    std::unique_ptr<Element> scrollbar_horizontal_;
    bool scrollbar_part_ = false; // a bar, track or slider: never scrolls itself

    // An "img": the texture of its "src", loaded through the context's render interface.
    std::string image_source_;
    TextureHandle image_texture_ = 0;
    bool image_tried_ = false;
    Vector2i image_size_{0, 0};
    Mesh image_mesh_;
    // An "svg": the document's own size, for the source it was read from.
    std::string svg_intrinsic_source_;
    Vector2i svg_intrinsic_size_{0, 0};

    // Paint caches: geometry at the box's origin, drawn with the box's translation.
    bool geometry_dirty_ = true;
    Mesh box_mesh_;
    std::vector<Mesh> text_meshes_;
    int font_version_ = -1;
    float mesh_opacity_ = -1.0f;
    float mesh_width_ = -1.0f;
    float mesh_height_ = -1.0f;
};

} // namespace uidoc
