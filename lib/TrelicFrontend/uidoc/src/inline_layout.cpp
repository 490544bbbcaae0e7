// Inline formatting: text broken into lines, inline boxes, atomic inline boxes, line
// heights from each box's font and line height, alignment.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "layout_engine.h"
#include "style_engine.h"
#include "text_util.h"
#include "uidoc/keywords.h"

namespace uidoc {

namespace {

// One unit of the flattened inline content. Open and close pieces bracket an inline box's children
// and carry its left and right edges as width; an anchor has no width and marks where an
// out-of-flow element would have stood.
struct Piece {
    enum class Kind : uint8_t { word, space, newline, open, close, atomic, anchor };
    Kind kind = Kind::word;
    Element* node = nullptr;
    std::string text;
    float width = 0.0f;
    bool collapsible = false; // a space that may vanish at a line's start or end
    bool wrap = true;         // a break may follow this space (or this word, after a hyphen)
    // Set by line breaking for leading spaces and by line_width for trailing ones; a hidden piece
    // is neither drawn nor stretched.
    bool hidden = false;
    bool break_after = false; // a word ending in a hyphen where the line may break
    // Counted from the line's start while breaking; placement then adds the alignment offset and
    // the justification shift.
    float x = 0.0f;
};

Piece piece(Piece::Kind kind, Element* node, std::string text = {}, float width = 0.0f, bool collapsible = false,
            bool wrap = true) {
    Piece p;
    p.kind = kind;
    p.node = node;
    p.text = std::move(text);
    p.width = width;
    p.collapsible = collapsible;
    p.wrap = wrap;
    return p;
}

// A half-open range of pieces, [begin, end). A newline piece belongs to the line it ends.
struct Line {
    size_t begin = 0;
    size_t end = 0;
    bool forced = false; // ended by a line break, not by wrapping
};

// Changes the case of ASCII letters only, byte for byte, so the length stays the same and UTF-8
// sequences pass through untouched.
std::string transformed(std::string_view text, int transform) {
    std::string out(text);
    bool word_start = true;
    for (char& c : out) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (transform == kw::tt_uppercase || (transform == kw::tt_capitalize && word_start)) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        } else if (transform == kw::tt_lowercase) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        // Digits, apostrophes and non-ASCII bytes continue a word: "don't" capitalises to "Don't"
        // and "3d" stays "3d", while "anti-aliasing" becomes "Anti-Aliasing".
        word_start = !letter && !(static_cast<unsigned char>(c) >= 0x80) && !(c >= '0' && c <= '9') && c != '\'';
    }
    return out;
}

} // namespace

// Looks the width up by face, letter spacing and text, and asks the font engine only on a miss.
// Without fonts or a face the text has no width.
float LayoutEngine::word_width(const TextStyle& style, std::string_view text) {
    if (!fonts_ || !style.face) {
        return 0.0f;
    }
    // The key is built in one buffer kept for the run: only a word not seen yet in it
    // costs an allocation.
    std::string& key = word_key_;
    // The two leading fields have a fixed size, so the bytes of the text cannot be mistaken for
    // part of them. Anything else that came to affect the width would have to join the key.
    key.assign(sizeof(style.face) + sizeof(float), '\0');
    std::memcpy(key.data(), &style.face, sizeof(style.face));
    std::memcpy(key.data() + sizeof(style.face), &style.letter_spacing, sizeof(float));
    key.append(text);
    if (const auto found = word_widths_.find(key); found != word_widths_.end()) return found->second;
    const float width = fonts_->string_width(style.face, text, style.letter_spacing);
    word_widths_.emplace(key, width);
    return width;
}

// The distance from the top of the border box down to the baseline. With a height of 40 and a
// bottom margin of 5 and no lines it is 45, which leaves nothing of the box below the line's
// baseline.
float LayoutEngine::atomic_baseline(Element& e) {
    // An inline block's last line sits on the line's baseline; without lines (or when it
    // clips its content) its bottom margin edge does.
    const bool clips = e.computed(PropertyId::overflow_y).keyword != kw::overflow_visible;
    // A negative last_baseline_ means that the box has no line.
    if (e.last_baseline_ >= 0.0f && !clips && e.kind_ != Element::Kind::img) {
        return e.last_baseline_;
    }
    return e.box_.height + e.box_.margin.bottom;
}

// Resolves an element's font and spacing once and keeps the result under its address. While that
// entry exists, a changed style is not seen here.
LayoutEngine::TextStyle LayoutEngine::text_style(Element& e) {
    if (auto it = text_styles_.find(&e); it != text_styles_.end()) {
        return it->second;
    }
    TextStyle s;
    const float size = e.computed(PropertyId::font_size).number;
    const int weight = e.computed(PropertyId::font_weight).keyword;
    if (fonts_) {
        s.face = fonts_->face(e.computed(PropertyId::font_family).text,
                              weight >= 600 ? FontWeight::bold : FontWeight::normal, size);
    }
    float normal = size * 1.2f;
    if (s.face) {
        const FontMetrics& m = fonts_->metrics(s.face);
        // Whole-pixel ascent and descent, as browsers place baselines.
        s.ascent = std::round(m.ascent);
        s.descent = std::round(m.descent);
        normal = m.line_height;
    } else {
        // Without a face the metrics are estimated from the font size: 16 gives an ascent of 13, a
        // descent of 3 and a normal line height of 19.2.
        s.ascent = std::round(size * 0.8f);
        s.descent = std::round(size * 0.2f);
    }
    const Property& lh = e.computed(PropertyId::line_height);
    if (lh.unit == Unit::keyword) {
        s.line_height = normal;
    } else if (lh.unit == Unit::number) {
        // A bare number is a factor of this element's own font size: 1.5 at size 16 gives 24.
        s.line_height = lh.number * size;
    } else {
        s.line_height = StyleEngine::resolve(lh, size, dp_);
    }
    s.letter_spacing = StyleEngine::resolve(e.computed(PropertyId::letter_spacing), size, dp_);
    text_styles_.emplace(&e, s);
    return s;
}

// Flattens the run into pieces, breaks them into lines, places each line and finally stores boxes
// and fragments relative to their parents. When measuring it stops after the line breaking, writes
// the widest line to widest and returns 0; otherwise it returns the height of the lines. The
// positions left and top are in the container's border box.
float LayoutEngine::layout_inline(Element& container, const std::vector<Element*>& run, float left, float top,
                                  float width, bool measure, bool min_content, float* widest) {
    std::vector<Piece> pieces;
    pieces.reserve(16); // a label's few words without a copy at each doubling
    // Shared by the whole run, so "a " followed by an inline box starting with " b" keeps one
    // space, which belongs to the first text node. Box edges and anchors leave it as it is; an
    // atomic box clears it.
    bool last_space = true; // spaces collapse across text nodes, and at the start
    auto text_width = [&](const TextStyle& ts, std::string_view t) { return word_width(ts, t); };
    auto collect = [&](auto&& self, Element& n) -> void {
        if (n.is_text()) {
            // Placement appends fragments, so those of an earlier layout must go first. Measuring
            // leaves them in place.
            if (!measure) {
                n.fragments_.clear();
                n.geometry_dirty_ = true;
            }
            const int ws = keyword(n, PropertyId::white_space);
            const bool collapse = ws == kw::ws_normal || ws == kw::ws_nowrap || ws == kw::ws_pre_line;
            const bool keep_newlines = ws == kw::ws_pre || ws == kw::ws_pre_wrap || ws == kw::ws_pre_line;
            const bool wrap = ws == kw::ws_normal || ws == kw::ws_pre_wrap || ws == kw::ws_pre_line;
            const TextStyle ts = text_style(n);
            // The case is changed before measuring, since capitals and small letters differ in
            // width.
            const std::string text = transformed(n.text(), keyword(n, PropertyId::text_transform));
            const float space_w = text_width(ts, " ");
            size_t i = 0;
            while (i < text.size()) {
                const char c = text[i];
                if (c == '\n' && keep_newlines) {
                    pieces.push_back(piece(Piece::Kind::newline, &n));
                    // White space that collapses is also dropped right after a kept newline, as in
                    // pre-line text.
                    last_space = true;
                    ++i;
                } else if (is_space(c)) {
                    if (collapse) {
                        if (!last_space) {
                            pieces.push_back(piece(Piece::Kind::space, &n, " ", space_w, true, wrap));
                        }
                        last_space = true;
                    } else {
                        // A kept tab is a single space of text with the advance of eight, not a
                        // jump to a tab stop: with a space of 4 it takes 32.
                        const float w = c == '\t' ? space_w * 8.0f : space_w;
                        pieces.push_back(piece(Piece::Kind::space, &n, std::string(1, c == '\t' ? ' ' : c), w, false, wrap));
                        last_space = false;
                    }
                    ++i;
                } else {
                    size_t j = i;
                    while (j < text.size() && !is_space(text[j])) ++j;
                    // Lines may also break after a hyphen between letters ("Anti-|aliasing").
                    size_t start = i;
                    // The bounds leave out a hyphen that is first or last in the word.
                    // "Anti-aliasing" splits into "Anti-" and "aliasing"; "x-1" stays whole
                    // because a digit follows, and "--flag" because the hyphen before the letter
                    // follows another.
                    for (size_t k = i + 1; k + 1 < j; ++k) {
                        const auto next = static_cast<unsigned char>(text[k + 1]);
                        const bool letter_next = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || next >= 0x80;
                        if (wrap && text[k] == '-' && text[k - 1] != '-' && letter_next) {
                            std::string part = text.substr(start, k + 1 - start);
                            const float w = text_width(ts, part);
                            Piece p = piece(Piece::Kind::word, &n, std::move(part), w, false, true);
                            p.break_after = true;
                            pieces.push_back(std::move(p));
                            start = k + 1;
                        }
                    }
                    std::string word = text.substr(start, j - start);
                    const float w = text_width(ts, word);
                    // The rest after the last hyphen break, or the whole word when there was none.
                    pieces.push_back(piece(Piece::Kind::word, &n, std::move(word), w, false, wrap));
                    last_space = false;
                    i = j;
                }
            }
            return;
        }
        if (keyword(n, PropertyId::display) == kw::display_none) {
            n.box_ = LayoutBox{};
            return;
        }
        // Takes no room on the line and does not interrupt the collapsing of spaces around it.
        if (out_of_flow(n)) {
            pieces.push_back(piece(Piece::Kind::anchor, &n));
            return;
        }
        if (n.tag() == "br") {
            // Measuring leaves every box as the last layout left it.
            if (!measure) compute_edges(n, width);
            pieces.push_back(piece(Piece::Kind::newline, &n));
            last_space = true;
            return;
        }
        const int d = keyword(n, PropertyId::display);
        if (d != kw::display_inline || n.kind_ == Element::Kind::img) {
            // An atomic box on the line: an inline block, an inline flex box, or a block
            // left inside inline content.
            float outer = 0.0f;
            const float ml = length(n, PropertyId::margin_left, width), mr = length(n, PropertyId::margin_right, width);
            if (measure) {
                // Measuring needs just a width, so the content is not laid out.
                outer = intrinsic_width(n, min_content) + ml + mr;
            } else {
                compute_edges(n, width);
                std::optional<float> w = specified_border_size(n, true, width);
                const float bw = w ? clamp_border_size(n, true, *w, width) : shrink_to_fit(n, width - ml - mr);
                // The box is laid out before the lines are broken: breaking needs its outer width,
                // and the line height later needs its height and baseline.
                layout_box(n, width, std::nullopt, bw);
                outer = n.box_.width + n.box_.margin.left + n.box_.margin.right;
            }
            pieces.push_back(piece(Piece::Kind::atomic, &n, {}, outer));
            last_space = false;
            return;
        }
        // compute_edges writes into the element's box, so when measuring the old box is put back.
        // The two widths must be read before that, as b refers to the same box.
        const LayoutBox laid_out = n.box_;
        compute_edges(n, width);
        const LayoutBox& b = n.box_;
        const float open_width = b.margin.left + b.border.left + b.padding.left;
        const float close_width = b.margin.right + b.border.right + b.padding.right;
        if (measure) n.box_ = laid_out;
        pieces.push_back(piece(Piece::Kind::open, &n, {}, open_width));
        for (auto& c : n.children_) {
            self(self, *c);
        }
        pieces.push_back(piece(Piece::Kind::close, &n, {}, close_width));
    };
    for (Element* n : run) {
        collect(collect, *n);
    }

    // Greedy line breaking at the last break opportunity that fits.
    std::vector<Line> lines;
    // A limit of 0 takes every break opportunity, so the widest line is the widest unbreakable
    // stretch. Unbounded measuring ends lines at newlines alone.
    const float limit = min_content ? 0.0f : (measure ? unbounded : width);
    size_t i = 0;
    while (i < pieces.size()) {
        Line line;
        line.begin = i;
        float x = 0.0f;
        bool content = false;
        // SIZE_MAX means that the line has no break opportunity yet; a word that is too wide then
        // stays and overflows.
        size_t breakable = SIZE_MAX;
        size_t j = i;
        for (; j < pieces.size(); ++j) {
            Piece& p = pieces[j];
            p.hidden = false;
            if (p.kind == Piece::Kind::newline) {
                p.x = x;
                line.forced = true;
                ++j;
                break;
            }
            // Opening edges do not count as content, so a space just inside a box at the start of
            // a line is dropped as well.
            if (p.kind == Piece::Kind::space && p.collapsible && !content) {
                p.hidden = true; // leading white space goes
                continue;
            }
            // With a limit of 100, words of 40 and spaces of 5, the third word starts at 90 and
            // would reach 130, so it wraps. The slack of 0.01 keeps rounding from wrapping text in
            // a box sized to that very text.
            if ((p.kind == Piece::Kind::word || p.kind == Piece::Kind::atomic) && content && breakable != SIZE_MAX &&
                x + p.width > limit + 0.01f) {
                // Goes back to the last opportunity, not just to this piece: whatever followed it
                // without a break, such as an opening edge or the first half of a word split
                // across two nodes, moves down too. Those pieces get a new x on the next line.
                j = breakable;
                break;
            }
            p.x = x;
            x += p.width;
            if (p.kind == Piece::Kind::word || p.kind == Piece::Kind::atomic ||
                (p.kind == Piece::Kind::space && !p.collapsible)) {
                content = true;
            }
            if ((p.kind == Piece::Kind::space && p.wrap) || p.break_after) {
                // The break lies after this piece, beyond the line's begin, so each line takes at
                // least one piece and the outer loop advances.
                breakable = j + 1;
            }
        }
        line.end = j;
        lines.push_back(line);
        i = j;
    }

    // The used width of each line: collapsible and pre-wrap spaces at its end hang.
    auto line_width = [&](const Line& line) {
        // The width is the furthest right edge, not a sum, since x already includes the pieces
        // before.
        float w = 0.0f;
        for (size_t k = line.begin; k < line.end; ++k) {
            const Piece& p = pieces[k];
            if (p.hidden || p.kind == Piece::Kind::newline) continue;
            if (p.kind == Piece::Kind::space && (p.collapsible || p.wrap)) {
                // Trailing means that no word, atomic box or unwrappable kept space follows on the
                // line; closing edges and anchors do not count.
                bool trailing = true;
                for (size_t m = k + 1; m < line.end; ++m) {
                    const auto kind = pieces[m].kind;
                    if (kind == Piece::Kind::word || kind == Piece::Kind::atomic ||
                        (kind == Piece::Kind::space && !pieces[m].collapsible && !pieces[m].wrap)) {
                        trailing = false;
                        break;
                    }
                }
                if (trailing) {
                    for (size_t m = k; m < line.end; ++m) {
                        // This mark stays on the pieces. Placement relies on it, so line_width has
                        // to run before spaces are counted for justification or fragments are
                        // made.
                        if (pieces[m].kind == Piece::Kind::space) pieces[m].hidden = true;
                    }
                    continue;
                }
            }
            w = std::max(w, p.x + p.width);
        }
        return w;
    };
    // Measuring ends here, before baselines, boxes or fragments are touched.
    if (measure) {
        float w = 0.0f;
        for (const Line& line : lines) {
            w = std::max(w, line_width(line));
        }
        if (widest) *widest = w;
        return 0.0f;
    }

    // The container's own font and line height are the least that a line with content gets, even
    // if its text is smaller.
    const TextStyle strut = text_style(container);
    const int align = keyword(container, PropertyId::text_align);
    std::unordered_map<Element*, Rect> rects; // in the container's border box
    // Widens a node's rectangle to include another one. A box covering x 10 to 100, y 0 to 20 on
    // one line and x 0 to 60, y 20 to 40 on the next ends up at 0, 0 with a size of 100 by 40.
    auto grow = [&](Element* n, float x0, float y0, float x1, float y1) {
        auto [it, fresh] = rects.try_emplace(n, Rect{x0, y0, x1 - x0, y1 - y0});
        if (!fresh) {
            Rect& r = it->second;
            // The far edges must be taken before x and y change.
            const float rx1 = std::max(r.x + r.width, x1), ry1 = std::max(r.y + r.height, y1);
            r.x = std::min(r.x, x0);
            r.y = std::min(r.y, y0);
            r.width = rx1 - r.x;
            r.height = ry1 - r.y;
        }
    };
    // Held back until all lines are placed, because a later line can still move the origin of the
    // node's rectangle.
    struct PendingFragment {
        Element* node;
        TextFragment fragment;
    };
    std::vector<PendingFragment> fragments;
    // Inline boxes opened but not yet closed; the list carries over from line to line.
    std::vector<Element*> open_boxes;
    float y = top;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        const float used = line_width(line);
        float offset = 0.0f;
        float per_space = 0.0f;
        if (align == kw::text_right) {
            // A line wider than the container gives a negative offset and so sticks out on the
            // left: 120 in a width of 100 starts at -20, or at -10 when centred.
            offset = width - used;
        } else if (align == kw::text_center) {
            offset = (width - used) / 2.0f;
        } else if (align == kw::text_justify && !line.forced && li + 1 < lines.size()) {
            // The last line and lines ended by a newline keep their natural spacing. Otherwise 20
            // left over among 4 visible spaces adds 5 to each.
            int spaces = 0;
            for (size_t k = line.begin; k < line.end; ++k) {
                spaces += pieces[k].kind == Piece::Kind::space && !pieces[k].hidden;
            }
            per_space = spaces > 0 ? std::max(0.0f, width - used) / static_cast<float>(spaces) : 0.0f;
        }
        // Heights: each box's line height split around its font's ascent and descent.
        float above = 0.0f;
        float below = 0.0f;
        // A line ended by a newline has height even when it is blank. One holding nothing but box
        // edges, anchors or hidden spaces has none.
        bool content = line.forced;
        // The leading above the ascent is floored to a whole pixel, the rest goes below, as
        // browsers do: an odd leading otherwise leaves a line half a pixel short wherever
        // something else sets the height above the baseline.
        auto contribute = [&](const TextStyle& ts) {
            // An ascent of 15, a descent of 4 and a line height of 24 leave a leading of 5: 2 go
            // above and 3 below, making 17 and 7. A line height under the font's own gives a
            // negative leading, and the two parts still add up to it.
            const float leading_above = std::floor((ts.line_height - (ts.ascent + ts.descent)) / 2.0f);
            above = std::max(above, ts.ascent + leading_above);
            below = std::max(below, ts.line_height - ts.ascent - leading_above);
        };
        contribute(strut);
        // Boxes continued from an earlier line have no opening piece here but still affect the
        // height.
        for (Element* n : open_boxes) contribute(text_style(*n));
        float shift = 0.0f;
        for (size_t k = line.begin; k < line.end; ++k) {
            Piece& p = pieces[k];
            // From here on x is the final place relative to left, which is why the line's used
            // width was taken beforehand.
            p.x += offset + shift;
            if (p.kind == Piece::Kind::space && !p.hidden) {
                // The gap is added after the space, so it moves the pieces that follow and not the
                // space itself.
                shift += per_space;
                content = content || !p.collapsible;
            } else if (p.kind == Piece::Kind::word) {
                contribute(text_style(*p.node));
                content = true;
            } else if (p.kind == Piece::Kind::open) {
                contribute(text_style(*p.node));
            } else if (p.kind == Piece::Kind::atomic) {
                const LayoutBox& b = p.node->box_;
                const float box_baseline = atomic_baseline(*p.node);
                // The margin box is split at the box's baseline, so a tall image pushes the line's
                // baseline down.
                above = std::max(above, b.margin.top + box_baseline);
                below = std::max(below, b.height + b.margin.bottom - box_baseline);
                content = true;
            }
        }
        const float height = content ? above + below : 0.0f;
        const float baseline = y + (content ? above : 0.0f);
        // The first baseline is kept once set, while the last one is overwritten by each line that
        // has content.
        if (content && container.first_baseline_ < 0.0f) {
            container.first_baseline_ = baseline;
        }
        if (content) {
            container.last_baseline_ = baseline;
        }
        // Boxes and fragments.
        std::vector<float> open_start(open_boxes.size(), left);
        // A box continued from the line before starts at the first piece of this one, without its
        // left edge being applied again.
        for (size_t k = 0; k < open_boxes.size(); ++k) open_start[k] = left + pieces[line.begin].x;
        for (size_t k = line.begin; k < line.end; ++k) {
            Piece& p = pieces[k];
            const float px = left + p.x;
            switch (p.kind) {
            case Piece::Kind::word:
            case Piece::Kind::space: {
                if (p.hidden) break;
                // The style gives the ascent and descent for the text's rectangle, which therefore
                // follows the font and not the line height.
                const TextStyle ts = text_style(*p.node);
                // Pieces of one node that touch on a line are drawn as one string (justified
                // spaces leave gaps, and so start new fragments).
                if (!fragments.empty() && fragments.back().node == p.node &&
                    fragments.back().fragment.baseline == baseline &&
                    std::fabs(fragments.back().fragment.x + fragments.back().fragment.width - px) < 0.001f) {
                    fragments.back().fragment.text += p.text;
                    fragments.back().fragment.width += p.width;
                } else {
                    fragments.push_back({p.node, {px, baseline, p.width, p.text}});
                }
                grow(p.node, px, baseline - ts.ascent, px + p.width, baseline + ts.descent);
                break;
            }
            case Piece::Kind::open:
                open_boxes.push_back(p.node);
                // The box's visible part begins at its border, so the margin is left out.
                open_start.push_back(px + p.node->box_.margin.left);
                break;
            case Piece::Kind::close: {
                auto it = std::find(open_boxes.begin(), open_boxes.end(), p.node);
                if (it != open_boxes.end()) {
                    const size_t idx = static_cast<size_t>(it - open_boxes.begin());
                    const TextStyle ts = text_style(*p.node);
                    const LayoutBox& b = p.node->box_;
                    // Padding and border extend the box above and below the text, but they were
                    // not counted in the line's height, so they may overlap neighbouring lines.
                    grow(p.node, open_start[idx], baseline - ts.ascent - b.padding.top - b.border.top,
                         px + p.width - b.margin.right, baseline + ts.descent + b.padding.bottom + b.border.bottom);
                    open_boxes.erase(it);
                    // open_start runs parallel to open_boxes, so both lose the same entry.
                    open_start.erase(open_start.begin() + static_cast<std::ptrdiff_t>(idx));
                }
                break;
            }
            case Piece::Kind::atomic: {
                LayoutBox& b = p.node->box_;
                const float bx = px + b.margin.left;
                // The box's own baseline is put on the line's, using the same function that gave
                // the line its height; the two have to agree or the box would leave its line.
                const float by = baseline - atomic_baseline(*p.node);
                grow(p.node, bx, by, bx + b.width, by + b.height);
                break;
            }
            case Piece::Kind::newline:
                if (!p.node->is_text()) {
                    // A "br" gets a box without width as tall as the container's font. A newline
                    // inside text adds nothing to its node's rectangle.
                    grow(p.node, px, baseline - strut.ascent, px, baseline + strut.descent);
                }
                break;
            case Piece::Kind::anchor:
                // An anchor has no size and sits at the top of the line, not on its baseline.
                grow(p.node, px, y, px, y);
                break;
            }
        }
        // Boxes still open continue on the next line: close this line's part.
        for (size_t k = 0; k < open_boxes.size(); ++k) {
            Element* n = open_boxes[k];
            const TextStyle ts = text_style(*n);
            const LayoutBox& b = n->box_;
            grow(n, open_start[k], baseline - ts.ascent - b.padding.top - b.border.top, left + used,
                 baseline + ts.descent + b.padding.bottom + b.border.bottom);
        }
        y += height;
    }

    // Each node's box relative to its parent's box (the container's border box, or the
    // inline box around it).
    auto origin_of = [&](Element* n) -> Vector2f {
        // The rectangles stay in the container's coordinates throughout the loop below, so parents
        // and children can be converted in any order. A child at x 42 in a box at x 30 is stored
        // at 12.
        if (n == &container) return {0.0f, 0.0f};
        auto it = rects.find(n);
        return it == rects.end() ? Vector2f{0.0f, 0.0f} : Vector2f{it->second.x, it->second.y};
    };
    for (auto& [node, rect] : rects) {
        if (node == &container) continue;
        const Vector2f parent = origin_of(node->parent_);
        // An out-of-flow element takes just its static position from here; the rest of its box is
        // left alone.
        if (out_of_flow(*node)) {
            node->static_x_ = rect.x - parent.x;
            node->static_y_ = rect.y - parent.y;
            continue;
        }
        LayoutBox& b = node->box_;
        b.x = rect.x - parent.x;
        b.y = rect.y - parent.y;
        b.width = rect.width;
        b.height = rect.height;
    }
    for (Element* n : run) {
        // A text node of the run that drew nothing, such as collapsed white space, has no
        // rectangle, so the box it may have from an earlier layout is emptied.
        if (n->is_text() && n != &container && !rects.count(n)) {
            n->box_ = LayoutBox{};
            n->fragments_.clear();
        }
    }
    for (PendingFragment& f : fragments) {
        const Vector2f origin = origin_of(f.node);
        // Fragments are stored relative to their own text node's box, so moving that box moves its
        // text along.
        f.fragment.x -= origin.x;
        f.fragment.baseline -= origin.y;
        f.node->fragments_.push_back(std::move(f.fragment));
    }
    // The sum of the line heights; padding, borders and anchors reaching outside the lines do not
    // add to it.
    return y - top;
}

} // namespace uidoc
