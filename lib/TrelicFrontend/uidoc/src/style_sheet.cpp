// Style-sheet text: comments, rules, selector lists and declaration blocks.
#include "uidoc/style_sheet.h"

#include "text_util.h"

namespace uidoc {

namespace {

// Bytes of 0x80 and up count as name characters, so a UTF-8 name passes whole without being
// decoded. The cast is needed because plain char may be signed, and such bytes would then compare
// as negative.
bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

std::string strip_comments(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos) {
                break;
            }
            // This lands on the closing slash; the loop's own increment then steps past it.
            i = end + 1;
            out.push_back(' ');
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

// Reads one selector from left to right with a single cursor that compound and complex share and
// never move back. It holds only a view, so the text must outlive the reader. After a failure the
// output may be partly filled, and the caller has to throw it away.
class SelectorReader {
public:
    explicit SelectorReader(std::string_view s) : s_(s) {}

    // Reads one run such as "li.on:hover" and stops at the first character it has no use for,
    // leaving that to the caller. False means either a malformed part or nothing read at all. With
    // inside_not set, a nested :not and a generated box are refused.
    bool compound(CompoundSelector& out, bool inside_not) {
        bool any = false;
        if (pos_ < s_.size() && s_[pos_] == '*') {
            ++pos_;
            any = true;
        } else if (pos_ < s_.size() && is_name_char(s_[pos_])) {
            out.tag = to_lower(name());
            any = true;
        }
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (c == '#') {
                ++pos_;
                out.id = name();
                if (out.id.empty()) return false;
            } else if (c == '.') {
                ++pos_;
                std::string cls = name();
                if (cls.empty()) return false;
                out.classes.push_back(std::move(cls));
            } else if (c == ':') {
                ++pos_;
                bool element = false;
                if (pos_ < s_.size() && s_[pos_] == ':') {
                    ++pos_;
                    element = true;
                }
                const std::string pseudo = to_lower(name());
                // A name after two colons can only be before or after; those two are accepted with
                // one colon as well.
                if (!element && pseudo == "not") {
                    if (inside_not || pos_ >= s_.size() || s_[pos_] != '(') return false;
                    ++pos_;
                    skip_space();
                    CompoundSelector negated;
                    // The nested call moves the same cursor and stops at the closing parenthesis,
                    // since that character belongs to no part of a compound.
                    if (!compound(negated, true)) return false;
                    skip_space();
                    if (pos_ >= s_.size() || s_[pos_] != ')') return false;
                    ++pos_;
                    out.negations.push_back(std::move(negated));
                } else if (pseudo == "before" || pseudo == "after") {
                    if (inside_not) return false;
                    out.pseudo_element = true;
                } else if (element) {
                    return false;
                } else if (pseudo == "hover") {
                    out.pseudo_classes |= pseudo_hover;
                } else if (pseudo == "active") {
                    out.pseudo_classes |= pseudo_active;
                } else if (pseudo == "focus") {
                    out.pseudo_classes |= pseudo_focus;
                } else if (pseudo == "checked") {
                    out.pseudo_classes |= pseudo_checked;
                } else if (pseudo == "disabled") {
                    out.pseudo_classes |= pseudo_disabled;
                } else {
                    return false;
                }
            } else {
                break;
            }
            any = true;
        }
        return any;
    }

    // Fills compounds and the combinators between them: "ul > li a" gives three compounds with
    // child, then descendant, so combinators[i] joins compounds[i] and compounds[i + 1]. Text
    // ending in a combinator fails, because the next compound reads nothing.
    bool complex(ComplexSelector& out) {
        skip_space();
        while (true) {
            CompoundSelector c;
            if (!compound(c, false)) return false;
            // Copied now because the compound is moved away on the next line and the flag is still
            // needed below.
            const bool pseudo_element = c.pseudo_element;
            out.compounds.push_back(std::move(c));
            // Remembered so that white space, which is itself the descendant combinator, can be
            // told from a character no rule accepts: "a b" moves the cursor here, "a+b" does not
            // and is refused.
            const size_t before = pos_;
            skip_space();
            if (pos_ >= s_.size()) break;
            if (pseudo_element) return false; // nothing may follow a generated box
            if (s_[pos_] == '>') {
                ++pos_;
                skip_space();
                out.combinators.push_back(ComplexSelector::Combinator::child);
            } else if (pos_ > before) {
                out.combinators.push_back(ComplexSelector::Combinator::descendant);
            } else {
                return false;
            }
        }
        out.specificity = 0;
        for (const CompoundSelector& c : out.compounds) {
            out.specificity += specificity_of(c);
        }
        return true;
    }

private:
    // Ids weigh 0x10000, classes and pseudo-classes 0x100, tags and generated boxes 1, and a
    // negation adds what its argument weighs. So "li.on:not(#x)" comes to 1 + 0x100 + 0x10000 =
    // 0x10101.
    static int specificity_of(const CompoundSelector& c) {
        int s = c.id.empty() ? 0 : 0x10000;
        s += 0x100 * static_cast<int>(c.classes.size());
        // Clearing the lowest set bit each time makes the loop run once per flag.
        for (uint8_t bits = c.pseudo_classes; bits; bits &= bits - 1) {
            s += 0x100;
        }
        if (!c.tag.empty()) s += 1;
        if (c.pseudo_element) s += 1;
        for (const CompoundSelector& n : c.negations) s += specificity_of(n);
        return s;
    }
    std::string name() {
        const size_t start = pos_;
        while (pos_ < s_.size() && is_name_char(s_[pos_])) ++pos_;
        return std::string(s_.substr(start, pos_ - start));
    }
    void skip_space() {
        while (pos_ < s_.size() && is_space(s_[pos_])) ++pos_;
    }

    std::string_view s_;
    size_t pos_ = 0;
};

// Appends what can be read and logs the rest, so one bad declaration does not cost its neighbours.
// Semicolons inside quotes or parentheses do not split, and the first colon ends the name, so
// later colons stay in the value.
void parse_block(std::string_view body, std::string_view source, std::vector<Declaration>& out) {
    for (std::string_view decl : split_value(body, ';')) {
        const size_t colon = decl.find(':');
        if (colon == std::string_view::npos) {
            style_log(std::string(source) + ": declaration without a colon: " + std::string(decl));
            continue;
        }
        std::string_view value = trim(decl.substr(colon + 1));
        // The ten characters of the mark are cut off and nothing records them, so the value ranks
        // as if they were not there.
        if (value.ends_with("!important")) {
            value = trim(value.substr(0, value.size() - 10));
        }
        if (!parse_declaration(decl.substr(0, colon), value, out)) {
            style_log(std::string(source) + ": unreadable declaration: " + std::string(trim(decl)));
        }
    }
}

} // namespace

// For text that holds declarations only, with no selector or braces around them. The source name
// is used just in log messages.
std::vector<Declaration> parse_declarations(std::string_view text, std::string_view source_name) {
    std::vector<Declaration> out;
    parse_block(strip_comments(text), source_name, out);
    return out;
}

StyleSheet StyleSheet::parse(std::string_view text, std::string_view source_name) {
    StyleSheet sheet;
    // rest, prelude and body below are all views into this string, so it has to live until the
    // loop ends.
    const std::string clean = strip_comments(text);
    std::string_view rest = clean;
    int order = 0;
    while (true) {
        rest = trim(rest);
        if (rest.empty()) break;
        const size_t open = rest.find('{');
        if (open == std::string_view::npos) {
            style_log(std::string(source_name) + ": text after the last rule ignored");
            break;
        }
        // The block ends at its matching brace, so a stray nested block is skipped whole.
        size_t close = open + 1;
        // Counting starts inside the first brace. The loop leaves close on the matching brace, or
        // at rest.size() when the block is never closed; the two lines that cut body and rest
        // allow for both, and an unclosed block runs to the end of the text.
        for (int depth = 1; close < rest.size(); ++close) {
            if (rest[close] == '{') ++depth;
            if (rest[close] == '}' && --depth == 0) break;
        }
        const std::string_view prelude = trim(rest.substr(0, open));
        const std::string_view body = rest.substr(open + 1, std::min(close, rest.size()) - open - 1);
        rest = close < rest.size() ? rest.substr(close + 1) : std::string_view{};
        if (prelude.starts_with("@")) {
            continue; // at-rules are not supported: skip the block
        }
        std::vector<Declaration> declarations;
        parse_block(body, source_name, declarations);
        std::vector<ComplexSelector> selectors;
        bool readable = true;
        for (std::string_view part : split_value(prelude, ',')) {
            ComplexSelector selector;
            SelectorReader reader(part);
            if (!reader.complex(selector)) {
                readable = false;
                break;
            }
            selectors.push_back(std::move(selector));
        }
        if (!readable || selectors.empty()) {
            // One bad selector drops the whole rule, as a browser does.
            style_log(std::string(source_name) + ": unreadable selector: " + std::string(prelude));
            continue;
        }
        // Each selector of a list becomes a rule of its own with its own copy of the declarations:
        // "h1, h2" as the first rule gives orders 0 and 1. Orders rise with position, which merge
        // depends on.
        for (ComplexSelector& selector : selectors) {
            sheet.rules_.push_back({std::move(selector), declarations, order++});
        }
    }
    return sheet;
}

// Shifts the added rules so that they all come after the present ones and keep their own sequence.
// If the last order here is 4, base is 5 and the other sheet's 0 and 1 become 5 and 6.
void StyleSheet::merge(const StyleSheet& other) {
    const int base = rules_.empty() ? 0 : rules_.back().order + 1;
    for (const StyleRule& rule : other.rules_) {
        rules_.push_back(rule);
        rules_.back().order += base;
    }
}

} // namespace uidoc
