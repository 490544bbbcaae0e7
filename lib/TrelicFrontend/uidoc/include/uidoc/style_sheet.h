#pragma once
// Style sheets: rules of selectors and declarations, parsed from text, merged in order.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "uidoc/property.h"

namespace uidoc {

enum PseudoClass : uint8_t {
    pseudo_hover = 1 << 0,
    pseudo_active = 1 << 1,
    pseudo_focus = 1 << 2,
    pseudo_checked = 1 << 3,
    pseudo_disabled = 1 << 4,
};

struct Declaration {
    PropertyId id = PropertyId::count;
    Property value;
};

/// One element's test: tag (empty or "*" for any), id, classes, pseudo-classes, and the
/// compounds of :not() it must fail. A ::before or ::after compound names a generated
/// box, which this engine does not make: such selectors never match.
struct CompoundSelector {
    std::string tag;
    std::string id;
    std::vector<std::string> classes;
    uint8_t pseudo_classes = 0;
    std::vector<CompoundSelector> negations;
    bool pseudo_element = false;
};

struct ComplexSelector {
    enum class Combinator : uint8_t { descendant, child };
    /// Left to right; combinators[i] joins compounds[i] and compounds[i + 1].
    std::vector<CompoundSelector> compounds;
    std::vector<Combinator> combinators;
    /// ids, classes and pseudo-classes, tags: 0x10000, 0x100 and 1 each.
    int specificity = 0;
};

struct StyleRule {
    ComplexSelector selector;
    std::vector<Declaration> declarations;
    int order = 0; // position among the sheet's rules: later wins at equal specificity
};

class StyleSheet {
public:
    /// Unreadable rules and declarations are skipped (each reported through the log
    /// callback with the source name), the rest kept.
    static StyleSheet parse(std::string_view text, std::string_view source_name = {});
    /// Appends other's rules after this sheet's, so they win at equal specificity.
    void merge(const StyleSheet& other);
    const std::vector<StyleRule>& rules() const { return rules_; }

private:
    std::vector<StyleRule> rules_;
};

/// Declarations of an inline style ("a: b; c: d"), shorthands expanded.
std::vector<Declaration> parse_declarations(std::string_view text, std::string_view source_name = {});
/// One declaration: expands shorthands into out; false when the name or value is not understood.
bool parse_declaration(std::string_view name, std::string_view value, std::vector<Declaration>& out);
/// One property's value (no shorthands).
bool parse_property_value(PropertyId id, std::string_view value, Property& out);

/// Colour words and functions: #rgb, #rgba, #rrggbb, #rrggbbaa, rgb(), rgba() and the basic
/// names. A replacement (the UI's theme names) takes over for every colour property.
bool parse_colour_default(std::string_view text, Colour& out);
using ColourParser = std::function<bool(std::string_view, Colour&)>;
void set_colour_parser(ColourParser parser);

/// Where parse problems go (stderr when unset).
void set_style_log(std::function<void(const std::string&)> log);
void style_log(const std::string& message);

} // namespace uidoc
