/*
 * Parses a small markup language into document nodes in one forward pass, without reporting
 * errors. A stack of open elements drives it: the last entry receives new nodes, start tags push
 * onto it and closing tags cut it back. Text and attribute values have their entities decoded on
 * the way. Replacing an element's content empties it, then runs the same parser on it.
 */
#include "markup.h"

#include <vector>

#include "text_util.h"

namespace uidoc {

namespace {

bool is_tag_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == ':';
}

// Elements that never hold content.
bool is_void_tag(std::string_view tag) { return tag == "br" || tag == "img" || tag == "input" || tag == "link"; }

} // namespace

// Output is not rescanned, so &amp;lt; decodes to the four characters &lt; and no further.
std::string decode_entities(std::string_view text) {
    static constexpr std::pair<std::string_view, char> entities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}};
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& [name, c] : entities) {
                if (text.substr(i, name.size()) == name) {
                    out.push_back(c);
                    i += name.size() - 1;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            out.push_back(text[i]); // unknown entities stay as written
        }
    }
    return out;
}

void append_markup(Document& document, Element& parent, std::string_view s) {
    // The parent stays at index 0 and is never popped, so open.back() always has an element to
    // append to.
    std::vector<Element*> open{&parent};
    size_t i = 0;
    auto add_text = [&](std::string_view raw) {
        if (!raw.empty()) {
            open.back()->append_child(document.create_text_node(decode_entities(raw)));
        }
    };
    while (i < s.size()) {
        const size_t lt = s.find('<', i);
        if (lt == std::string_view::npos) {
            add_text(s.substr(i));
            break;
        }
        add_text(s.substr(i, lt - i));
        if (s.substr(lt, 4) == "<!--") {
            // An unterminated comment swallows the rest of the input.
            const size_t end = s.find("-->", lt + 4);
            i = end == std::string_view::npos ? s.size() : end + 3;
            continue;
        }
        size_t j = lt + 1;
        const bool closing = j < s.size() && s[j] == '/';
        if (closing) {
            ++j;
        }
        const size_t name_start = j;
        while (j < s.size() && is_tag_char(s[j])) {
            ++j;
        }
        // Scanning resumes right after the sign, so 1 < 2 ends up as three text nodes.
        if (j == name_start) {
            add_text("<"); // a lone less-than sign is text
            i = lt + 1;
            continue;
        }
        const std::string tag = to_lower(s.substr(name_start, j - name_start));
        std::vector<std::pair<std::string, std::string>> attributes;
        bool self_closing = false;
        while (j < s.size() && s[j] != '>') {
            if (is_space(s[j])) {
                ++j;
            } else if (s[j] == '/') {
                self_closing = true;
                ++j;
            } else if (is_tag_char(s[j])) {
                const size_t a = j;
                while (j < s.size() && is_tag_char(s[j])) ++j;
                std::string name = to_lower(s.substr(a, j - a));
                std::string value;
                while (j < s.size() && is_space(s[j])) ++j;
                if (j < s.size() && s[j] == '=') {
                    ++j;
                    while (j < s.size() && is_space(s[j])) ++j;
                    if (j < s.size() && (s[j] == '"' || s[j] == '\'')) {
                        const char q = s[j++];
                        const size_t end = s.find(q, j);
                        // Without a closing quote the value takes all remaining input, and the tag
                        // ends there too.
                        const size_t stop = end == std::string_view::npos ? s.size() : end;
                        value = decode_entities(s.substr(j, stop - j));
                        j = stop == s.size() ? stop : stop + 1;
                    } else {
                        // An unquoted value runs to whitespace or the closing bracket, so a slash
                        // directly after it joins the value and does not mark the tag
                        // self-closing.
                        const size_t v = j;
                        while (j < s.size() && !is_space(s[j]) && s[j] != '>') ++j;
                        value = decode_entities(s.substr(v, j - v));
                    }
                }
                // A name without an equals sign is kept with an empty value.
                attributes.emplace_back(std::move(name), std::move(value));
            } else {
                ++j; // stray character inside a tag
            }
        }
        i = j < s.size() ? j + 1 : s.size();
        if (closing) {
            // Searches from the innermost element and also closes whatever is open inside the
            // match: with a div and a p inside it open, a closing div removes both. Index 0 is
            // left out, so the parent cannot be closed.
            for (size_t k = open.size(); k-- > 1;) {
                if (open[k]->tag() == tag) {
                    open.resize(k);
                    break;
                }
            }
            continue;
        }
        Element* made = open.back()->append_child(document.create_element(tag));
        if (!made) {
            continue;
        }
        for (auto& [name, value] : attributes) {
            made->set_attribute(name, value);
        }
        // Deeper elements become siblings at the limit: layout and styling recurse per level.
        if (!self_closing && !is_void_tag(tag) && open.size() < max_markup_depth) {
            // The parent fills one slot, so at most 255 elements are open below it; a 256th level
            // is still appended but takes no children.
            open.push_back(made);
        }
    }
}

// Old children go first, so the view must not point into storage that removing them frees. Without
// an owning document the element just ends up empty.
void Element::set_inner_markup(std::string_view markup) {
    while (!children_.empty()) {
        remove_child(children_.back().get());
    }
    if (owner_) {
        append_markup(*owner_, *this, markup);
    }
}

} // namespace uidoc
