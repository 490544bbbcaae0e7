/*
 * Text elements whose typography is either given directly or looked up from a LabelStyle. The
 * constructors that take text delegate to those without it, so the typography is set before the
 * text.
 */
#include "trelicui/label.h"

namespace trelicui {

std::optional<theme::Typography> get_label_typography(LabelStyle style) {
    switch (style) {
    case LabelStyle::Small: return theme::Typography::LabelXS;
    case LabelStyle::Normal: return theme::Typography::Body;
    case LabelStyle::Large: return theme::Typography::LabelMD;
    case LabelStyle::Header: return theme::Typography::Header3;
    }
    // Reached only by a value outside the enum's listed styles; the constructor then sets no
    // typography and the label keeps what it would have without one.
    return std::nullopt;
}

Label::Label(ResourceId id, Element* parent, LabelStyle style) : Element(id, parent, 0, "div", true) {
    if (const auto typography = get_label_typography(style)) set_typography(*typography);
}

Label::Label(ResourceId id, Element* parent, std::string_view text, LabelStyle style) : Label(id, parent, style) {
    set_text(text);
}

Label::Label(ResourceId id, Element* parent, theme::Typography typography) : Element(id, parent, 0, "div", true) {
    set_typography(typography);
}

Label::Label(ResourceId id, Element* parent, std::string_view text, theme::Typography typography)
    : Label(id, parent, typography) {
    set_text(text);
}

Label::~Label() = default;

} // namespace trelicui
