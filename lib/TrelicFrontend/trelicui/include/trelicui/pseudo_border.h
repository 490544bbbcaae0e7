#pragma once
// Outlines drawn by an absolutely positioned child, so they can sit outside or inside the
// parent's box. FocusBorder is an outline that pulses while its parent has the style
// name "focus".
#include "trelicui/element.h"

namespace trelicui {

class PseudoBorder : public Element {
public:
    /// A width of 0 or less takes the theme's border width. Outside, the outline keeps
    /// `gap` dp from the parent's box; border colours are the creator's.
    PseudoBorder(ResourceId id, Element* parent, bool inside, float width, float gap);
    ~PseudoBorder() override;

    std::string_view get_type_name() const override { return "PseudoBorder"; }
};

class FocusBorder : public PseudoBorder {
public:
    /// Twice the theme's border width wide, 2 (or 4 when wide) border widths out.
    FocusBorder(ResourceId id, Element* parent, bool wide);
    ~FocusBorder() override;

    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "FocusBorder"; }
};

} // namespace trelicui
