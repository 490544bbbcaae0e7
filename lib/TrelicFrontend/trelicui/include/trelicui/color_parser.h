#pragma once
// The colour property parser the UI installs in the document engine: CSS hex and
// rgb()/rgba() forms, the basic colour names and every theme colour name, any case.
#include <string>
#include <string_view>
#include <unordered_map>

#include "trelicui/theme.h"
#include "uidoc/property.h"

namespace trelicui {

/// Lower-case names to colours: the basic CSS names, then the theme's names with the
/// theme values of the moment the parser was built.
const std::unordered_map<std::string, Color>& named_colors();

class PropertyParserColorHack {
public:
    /// Fills the names (once per process).
    PropertyParserColorHack();
    virtual ~PropertyParserColorHack() = default;
    /// The colour of `value` (used as given, no trimming) into `property`; false when
    /// the text is not a colour.
    virtual bool ParseValue(uidoc::Property& property, std::string_view value) const;
    static bool parse_color(std::string_view value, Color& out);
};

/// Makes every colour property of the document engine parse through the theme's parser.
void register_color_parser();

} // namespace trelicui
