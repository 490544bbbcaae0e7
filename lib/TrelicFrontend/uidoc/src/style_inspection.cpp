/*
 * Explains an element's style: which rules match it, where a property's value comes from, and how
 * selectors and values read as text. ranked_matches() tests the base sheet and the document's
 * sheet afresh on each call, and both matching_rules() and value_source() rely on its order from
 * weakest to strongest. The rules returned are pointers into those sheets, so they hold only while
 * the sheets keep them.
 */
#include "uidoc/style_inspection.h"

#include <algorithm>
#include <cstdio>

#include "property_table.h"
#include "style_engine.h"
#include "uidoc/context.h"
#include "uidoc/document.h"

namespace uidoc {

namespace {

// The sheet is kept beside the rule because order is compared only between rules of the same
// sheet.
struct Ranked {
    const StyleRule* rule;
    int sheet; // 0 the base sheet, 1 the document's
};

// An element outside any document gives an empty list, and a document without a context
// contributes only its own sheet.
std::vector<Ranked> ranked_matches(Element& element) {
    std::vector<Ranked> found;
    Document* document = element.owner_document();
    if (document == nullptr) return found;
    const StyleSheet* sheets[2] = {document->context() ? &document->context()->base_style_sheet() : nullptr,
                                   &document->style_sheet()};
    for (int sheet = 0; sheet < 2; ++sheet) {
        if (sheets[sheet] == nullptr) continue;
        for (const StyleRule& rule : sheets[sheet]->rules())
            if (StyleEngine::matches(rule.selector, element)) found.push_back({&rule, sheet});
    }
    // Specificity comes before the sheet: a more specific base rule ranks above a document rule,
    // and the document wins only on a tie.
    std::stable_sort(found.begin(), found.end(), [](const Ranked& a, const Ranked& b) {
        if (a.rule->selector.specificity != b.rule->selector.specificity)
            return a.rule->selector.specificity < b.rule->selector.specificity;
        if (a.sheet != b.sheet) return a.sheet < b.sheet;
        return a.rule->order < b.rule->order;
    });
    return found;
}

// %g keeps six significant digits and drops trailing zeros: 12.50 reads "12.5" and 1234567 reads
// "1.23457e+06".
std::string number_text(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Appends to out, which may already hold earlier compounds. Pseudo-classes come out in the table's
// order, since the bits do not record how they were written.
void compound_text(const CompoundSelector& c, std::string& out) {
    const size_t start = out.size();
    if (!c.tag.empty()) out += c.tag;
    if (!c.id.empty()) out += "#" + c.id;
    for (const std::string& name : c.classes) out += "." + name;
    const std::pair<PseudoClass, const char*> pseudo[] = {{pseudo_hover, ":hover"},
                                                          {pseudo_active, ":active"},
                                                          {pseudo_focus, ":focus"},
                                                          {pseudo_checked, ":checked"},
                                                          {pseudo_disabled, ":disabled"}};
    for (const auto& [bit, name] : pseudo)
        if ((c.pseudo_classes & bit) != 0) out += name;
    for (const CompoundSelector& negated : c.negations) {
        out += ":not(";
        compound_text(negated, out);
        out += ")";
    }
    // Comparing with the starting length shows whether this compound wrote anything; testing out
    // for emptiness would miss a bare `*` after another compound.
    if (out.size() == start) out += "*";
}

} // namespace

std::vector<const StyleRule*> matching_rules(Element& element) {
    std::vector<const StyleRule*> rules;
    for (const Ranked& r : ranked_matches(element)) rules.push_back(r.rule);
    return rules;
}

// Goes from the strongest source to the weakest, so the first hit is the winner. "inherited" names
// only the step taken: the parent may itself hold the default.
std::string value_source(Element& element, PropertyId id) {
    if (element.inline_property(id) != nullptr) return "inline";
    const std::vector<Ranked> matches = ranked_matches(element);
    // Reversed because the strongest rule is last.
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        for (const Declaration& declaration : it->rule->declarations)
            if (declaration.id == id) return selector_text(it->rule->selector);
    }
    if (is_inherited(id) && element.parent() != nullptr) return "inherited";
    return "default";
}

// combinators[i - 1] stands between compounds i - 1 and i, so tag a and class b joined by a child
// step read "a > .b".
std::string selector_text(const ComplexSelector& selector) {
    std::string out;
    for (size_t i = 0; i < selector.compounds.size(); ++i) {
        if (i > 0) out += selector.combinators[i - 1] == ComplexSelector::Combinator::child ? " > " : " ";
        compound_text(selector.compounds[i], out);
    }
    return out;
}

std::string property_value_text(PropertyId id, const Property& value) {
    switch (value.unit) {
    case Unit::none: return "none";
    case Unit::number: return number_text(value.number);
    case Unit::px: return number_text(value.number) + "px";
    case Unit::dp: return number_text(value.number) + "dp";
    case Unit::percent: return number_text(value.number) + "%";
    case Unit::deg: return number_text(value.number) + "deg";
    case Unit::string: return "\"" + value.text + "\"";
    case Unit::colour: {
        char text[48];
        // Alpha is printed from 0 to 255 like the colours. The longest text, "rgba(255, 255, 255,
        // 255)", has 24 characters and fits.
        std::snprintf(text, sizeof text, "rgba(%d, %d, %d, %d)", value.colour.r, value.colour.g, value.colour.b,
                      value.colour.a);
        return text;
    }
    case Unit::transform: {
        std::string out;
        // A missing list and an empty one both read "none".
        if (value.transform == nullptr) return "none";
        for (const TransformPrimitive& step : *value.transform) {
            if (!out.empty()) out += " ";
            const char* name = step.kind == TransformPrimitive::Kind::translate ? "translate"
                               : step.kind == TransformPrimitive::Kind::scale   ? "scale"
                                                                                : "rotate";
            out += std::string(name) + "(" + number_text(step.x);
            // A rotation has a single argument; the others print two, as in "translate(10, 5)".
            if (step.kind != TransformPrimitive::Kind::rotate) out += ", " + number_text(step.y);
            out += ")";
        }
        return out.empty() ? "none" : out;
    }
    case Unit::keyword: {
        const PropertyInfo& info = property_info(id);
        // The keyword is an index into the property's own word list. Only a value outside that
        // list goes on to the choice by kind below.
        if (value.keyword >= 0 && static_cast<size_t>(value.keyword) < info.keywords.size())
            return std::string(info.keywords[static_cast<size_t>(value.keyword)]);
        switch (info.kind) {
        // Here the keyword field holds the weight itself, so 700 outside the list reads "700".
        case ValueKind::font_weight: return number_text(static_cast<float>(value.keyword));
        case ValueKind::line_height:
        case ValueKind::letter_spacing: return "normal";
        case ValueKind::length_none: return "none";
        // Without a listed word, 0 stands for auto and other values print as whole numbers, such
        // as a z-index of 3.
        default: return value.keyword == 0 ? "auto" : number_text(static_cast<float>(value.keyword));
        }
    }
    }
    // Reached only by a unit that has no case above.
    return {};
}

} // namespace uidoc
