#pragma once
// The root element of a context: it wraps the context's document, is its outermost
// (vertical) navigation container, and remembers the element that last had focus and the
// last tab stop the mouse moved over.
#include "trelicui/element.h"

namespace trelicui {

class Document : public Element {
public:
    Document(ResourceId id, uidoc::Element* document);
    ~Document() override;

    /// Directional keys move the focus through the navigation containers.
    bool handle_key_event(uidoc::Event& event) override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "Document"; }

    /// One focus record at the next Update, however often focus moves before it.
    void queue_focus_record();
    void note_hovered(Element* element);
    /// Called before the element is destroyed, so the memory never keeps it.
    void forget_element(Element* element);

    Element* last_focused() const { return last_focused_; }
    Element* last_hovered() const { return last_hovered_; }

private:
    Element* last_focused_ = nullptr;
    Element* last_hovered_ = nullptr;
    bool focus_record_pending_ = false;
};

} // namespace trelicui
