#pragma once
// The strip above or below a configuration page (and a modal's header): a flex row with
// a left-hand and a right-hand group, each a horizontal navigation container.
#include <string_view>

#include "trelicui/element.h"

namespace trelicui {

class ConfigHeaderFooter : public Element {
public:
    ConfigHeaderFooter(ResourceId id, Element* parent, bool is_header);
    ~ConfigHeaderFooter() override;
    std::string_view get_type_name() const override { return "ConfigHeaderFooter"; }

    Element* left = nullptr;
    Element* right = nullptr;
};

} // namespace trelicui
