#pragma once
// The frame of every configuration page: a header strip, a body of two equal columns and
// a footer strip, in that order. The strips stay hidden until a page shows them; a shown
// footer takes over the page's rounded bottom corners.
#include <cstdint>
#include <string_view>

#include "trelicui/config_header_footer.h"
#include "trelicui/element.h"

namespace trelicui {

class ConfigBody : public Element {
public:
    ConfigBody(ResourceId id, Element* parent);
    ~ConfigBody() override;
    std::string_view get_type_name() const override { return "ConfigBody"; }

    Element* left = nullptr;
    Element* right = nullptr;
};

class ConfigPage : public Element {
public:
    ConfigPage(ResourceId id, Element* parent, uint32_t events_enabled);
    ~ConfigPage() override;
    std::string_view get_type_name() const override { return "ConfigPage"; }

    /// Displays the header and returns it for filling.
    ConfigHeaderFooter* show_header();
    void hide_header();
    /// Displays the footer; its rounded corners replace the page's bottom ones.
    ConfigHeaderFooter* show_footer();
    void hide_footer();

    ConfigHeaderFooter* header = nullptr;
    ConfigBody* body = nullptr;
    ConfigHeaderFooter* footer = nullptr;
};

} // namespace trelicui
