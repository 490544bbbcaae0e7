#pragma once
// Text in one of the theme's typographies.
#include <cstdint>
#include <optional>
#include <string_view>

#include "trelicui/element.h"
#include "trelicui/theme.h"

namespace trelicui {

/// The label sizes the screens use, each standing for one theme typography.
enum class LabelStyle : uint32_t {
    Small = 0,  // LabelXS
    Normal = 1, // Body
    Large = 2,  // LabelMD
    Header = 3, // Header3
};

/// The typography a label style selects; none for values outside the four.
std::optional<theme::Typography> get_label_typography(LabelStyle style);

class Label : public Element {
public:
    Label(ResourceId id, Element* parent, LabelStyle style);
    Label(ResourceId id, Element* parent, std::string_view text, LabelStyle style);
    Label(ResourceId id, Element* parent, theme::Typography typography);
    Label(ResourceId id, Element* parent, std::string_view text, theme::Typography typography);
    ~Label() override;

    std::string_view get_type_name() const override { return "Label"; }
};

} // namespace trelicui
