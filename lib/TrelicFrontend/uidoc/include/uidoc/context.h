#pragma once
// A UI context: its documents, the window size they lay out in, the dp ratio, the
// element instancers and the font engine; updated and drawn once per frame. Not
// thread-safe: one thread at a time uses a context and its documents.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "uidoc/document.h"
#include "uidoc/font_engine.h"
#include "uidoc/key_identifier.h"

namespace uidoc {

/// One dp is one pixel at a window height of 1080.
inline float dp_ratio_for_height(int window_height) { return static_cast<float>(window_height) / 1080.0f; }

class Context {
public:
    using Instancer = std::function<std::unique_ptr<Element>(Document&, const std::string& tag)>;
    /// Turns an event attribute's value ("onclick" and the rest) into a listener the
    /// caller keeps alive; null attaches nothing.
    using EventListenerInstancer = std::function<EventListener*(const std::string& value, Element* element)>;

    explicit Context(std::string name, FontEngine* fonts = nullptr);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    const std::string& name() const { return name_; }
    FontEngine* font_engine() const { return fonts_; }

    /// Where "img" elements load their "src" textures (the one the context is drawn with);
    /// without one images have no size and draw nothing.
    void set_render_interface(RenderInterface* render);
    RenderInterface* render_interface() const { return render_; }

    void set_dimensions(Vector2i size);
    Vector2i dimensions() const { return dimensions_; }
    void set_dp_ratio(float ratio);
    float dp_ratio() const { return dp_ratio_; }

    /// Rules every document of the context takes before its own.
    void set_base_style_sheet(StyleSheet sheet);
    const StyleSheet& base_style_sheet() const { return base_sheet_; }

    /// Elements of this tag are made by the instancer (a custom element class).
    void register_instancer(const std::string& tag, Instancer instancer);
    std::unique_ptr<Element> instance(Document& document, const std::string& tag);

    /// Event attributes set after this attach the instancer's listeners; without one
    /// they stay plain attributes.
    void set_event_listener_instancer(EventListenerInstancer instancer) {
        event_listener_instancer_ = std::move(instancer);
    }
    const EventListenerInstancer& event_listener_instancer() const { return event_listener_instancer_; }

    Document* create_document();
    /// A document from markup: <rml><head> with <style> blocks and <link href="...rcss">
    /// (relative to `base_folder`), then <body> with its attributes and content. Null,
    /// with a log line, when a linked sheet cannot be read.
    Document* load_document_from_markup(std::string_view markup, const std::filesystem::path& base_folder = {});
    Document* load_document(const std::filesystem::path& file);
    void close_document(Document* document);
    /// Releases every "img" texture loaded from `source` in every document; each such
    /// image loads it again at its next layout (its bytes may have changed).
    void release_texture_source(const std::string& source);
    int document_count() const { return static_cast<int>(documents_.size()); }
    Document* document(int index) const;

    /// Restyles and lays out every document that changed.
    void update();
    /// Draws the shown documents in order.
    void render(RenderInterface& render);

    // Input, in window pixels, sent to the shown documents: the top-most document under
    // the pointer takes mouse events, the focused element (else the top-most shown
    // document) key and text events. Buttons: 0 left, 1 right, 2 middle.
    void process_mouse_move(int x, int y, int modifiers = 0);
    void process_mouse_button_down(int button, int modifiers = 0);
    void process_mouse_button_up(int button, int modifiers = 0);
    /// Positive deltas scroll down, in wheel notches.
    void process_mouse_wheel(float delta, int modifiers = 0);
    void process_key_down(KeyIdentifier key, int modifiers = 0);
    void process_key_up(KeyIdentifier key, int modifiers = 0);
    void process_text_input(std::string_view text);
    /// Where the pointer was last moved to.
    Vector2f mouse_position() const { return mouse_; }

    /// The element holding keyboard focus, or null.
    Element* focused_element() const { return focus_; }
    /// The deepest element under the pointer, or null.
    Element* hover_element() const { return hover_.empty() ? nullptr : hover_.front(); }
    /// The deepest visible element at the point in the top-most shown document there.
    Element* element_at_point(float x, float y);
    /// Moves focus to the element (see Element::focus); null takes focus away.
    bool focus_element(Element* element);
    /// The next or previous tab stop after the focused element, wrapping; null without any.
    Element* next_tab_stop(bool forward);

    /// Where text fields copy to and paste from; SDL's clipboard unless replaced.
    struct Clipboard {
        std::function<std::string()> get;
        std::function<void(const std::string&)> set;
    };
    void set_clipboard(Clipboard clipboard) { clipboard_ = std::move(clipboard); }
    std::string clipboard_text() const { return clipboard_.get ? clipboard_.get() : std::string{}; }
    void set_clipboard_text(const std::string& text) const {
        if (clipboard_.set) clipboard_.set(text);
    }

    /// Draws the document over the other documents and gives it input first.
    void pull_to_front(Document* document);
    /// The last shown document in drawing order, or null.
    Document* top_document() const;

    /// Moves the element's scroll position towards the target over the next updates.
    void animate_scroll(Element& element, float left, float top);
    bool is_scroll_animating() const { return !scroll_animations_.empty(); }

private:
    friend class Element;
    void step_scroll_animations();
    friend class Document;
    /// Drops every reference the input state holds into the detached subtree.
    void forget_subtree(Element& root);
    static void release_images_from(Element& element, const std::string& source);
    void update_hover();
    void set_hover_chain(std::vector<Element*> chain);
    void drop_hidden_focus();
    void navigate(Element& from, PropertyId nav_property);
    EventParameters mouse_parameters(int button, int modifiers) const;

    std::string name_;
    FontEngine* fonts_;
    RenderInterface* render_ = nullptr;
    Vector2i dimensions_{0, 0};
    float dp_ratio_ = 1.0f;
    StyleSheet base_sheet_;
    std::unordered_map<std::string, Instancer> instancers_;
    EventListenerInstancer event_listener_instancer_;
    std::vector<std::unique_ptr<Document>> documents_;

    // Input state; every pointer is cleared when its element leaves the tree.
    Vector2f mouse_{-1.0f, -1.0f};
    Element* focus_ = nullptr;
    std::vector<Element*> hover_;  // the hovered element, then its ancestors
    std::vector<Element*> active_; // the pressed element, then its ancestors
    Element* press_target_ = nullptr;
    Element* drag_element_ = nullptr;
    bool dragging_ = false;
    int buttons_held_ = 0; // bit per button
    int modifiers_ = 0;
    Clipboard clipboard_;
    struct ScrollAnimation {
        Element* element;
        float left, top;
    };
    std::vector<ScrollAnimation> scroll_animations_;
};

} // namespace uidoc
