#pragma once
// The 32-bit generational handles of UI contexts and of the styles and elements they
// own. A handle to something destroyed is recognised as stale; misuse of a context ends
// the program through context_error (ui_context.h).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "trelicui/slot_map.h"

namespace uidoc {
class Document;
}

namespace trelicui {

class Document;
class Element;
class Style;

/// A handle to a style or element owned by a context.
struct ResourceId {
    uint32_t slot_map_handle = handle_bits::null_handle;
    friend bool operator==(const ResourceId&, const ResourceId&) = default;

    /// The object stored under the id in the open context, as the class asked for (a
    /// checked cast: null when it is another class). Error 12 without an open context,
    /// 13 when the id is not valid there.
    template <typename T>
    T* as() const;
};

struct ContextId {
    uint32_t slot_map_handle = handle_bits::null_handle;
    friend bool operator==(const ContextId&, const ContextId&) = default;

    /// Makes this the calling thread's open context, waiting while another thread has it open.
    void open();
    void close();
    /// Opens unless already the thread's open context; true when this call opened it.
    bool open_if_not_already();

    /// The root element every element of the context is created under.
    Document* get_document();
    uidoc::Document* get_rml_document();
    /// False for an invalid handle, without an error; the setters ignore one.
    bool captures_input();
    bool captures_mouse();
    void set_captures_input(bool captures);
    void set_captures_mouse(bool captures);
    Element* get_autofocus_element();
    void set_autofocus_element(Element* element);
    Element* get_last_focused_element();

    // Resources of the context; each needs this context open on the calling thread.
    /// A slot with no object yet; with `element_kind` the id carries the kind bit.
    ResourceId reserve_resource_id(bool element_kind);
    /// Stores the object under the id (deleting an earlier one); an element gets its
    /// document id and one Update at the next process_updates.
    Style* add_resource(ResourceId id, std::unique_ptr<Style> resource);
    /// How every element is made: T(id, parent, args...), owned by the context.
    template <typename T, typename... Args>
    T* create_element(Element* parent, Args&&... args);
    Style* create_style();
    /// An element under a wrapper of a document element: no owner clears it, the context does.
    void add_loose_element(Element* element);
    void destroy_resource(ResourceId id);
    void destroy_resource(Style* resource);
    /// The root forgets the element, then its resource is destroyed.
    void destroy_element(Element* element);
    /// Whether this open context holds exactly this element under its id.
    bool contains_element(Element* element);
    Element* get_focused_element();
    void queue_element_update(ResourceId id);
    void queue_set_text(Element* element, std::string markup);
    /// The queued Update events, then the queued text changes.
    void process_updates();
    void clear_children();
};

inline constexpr ContextId null_context_id{};

} // namespace trelicui
