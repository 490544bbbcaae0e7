// Boxes: sizing, block flow, positioned boxes, scrolling extents, intrinsic widths.
#include "layout_engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "style_engine.h"
#include "text_util.h"
#include "uidoc/form_controls.h"
#include "uidoc/keywords.h"

namespace uidoc {

// Keyword values such as auto read as 0 here, so a caller that must tell auto from a real zero
// asks is_auto or is_definite as well.
float LayoutEngine::length(Element& e, PropertyId id, float percent_base) {
    const Property& p = e.computed(id);
    if (p.unit == Unit::keyword) {
        return 0.0f;
    }
    return StyleEngine::resolve(p, percent_base, dp_);
}

bool LayoutEngine::is_auto(Element& e, PropertyId id) { return e.computed(id).unit == Unit::keyword; }

// A percentage counts as definite just when there is a base to take it from: a height of 50%
// inside a box whose height is still unknown is treated like auto.
bool LayoutEngine::is_definite(Element& e, PropertyId id, std::optional<float> percent_base) {
    const Property& p = e.computed(id);
    return p.unit != Unit::keyword && (p.unit != Unit::percent || percent_base.has_value());
}

// For properties that hold a keyword; a length has to be read through length() instead.
int LayoutEngine::keyword(Element& e, PropertyId id) { return e.computed(id).keyword; }

bool LayoutEngine::border_box_sizing(Element& e) { return keyword(e, PropertyId::box_sizing) == kw::border_box; }

bool LayoutEngine::out_of_flow(Element& e) {
    const int p = keyword(e, PropertyId::position);
    return !e.is_text() && (p == kw::position_absolute || p == kw::position_fixed);
}

bool LayoutEngine::is_inline_level(Element& e) {
    if (e.is_text()) {
        return true;
    }
    const int d = keyword(e, PropertyId::display);
    return d == kw::display_inline || d == kw::display_inline_block || d == kw::display_inline_flex;
}

// Where white space is preserved, just an empty string is blank. Under pre-line spaces still
// collapse but a newline makes a line, so "  \n" counts as content there and as blank under normal
// white space.
bool LayoutEngine::is_collapsible_blank(Element& e) {
    if (!e.is_text()) {
        return false;
    }
    const int ws = keyword(e, PropertyId::white_space);
    if (ws == kw::ws_pre || ws == kw::ws_pre_wrap) {
        return e.text().empty();
    }
    for (char c : e.text()) {
        if (!is_space(c) || (ws == kw::ws_pre_line && c == '\n')) {
            return false;
        }
    }
    return true;
}

// Must run before pad_border_h, pad_border_v and the size helpers, which read the edges stored
// here. Percentages on the top and bottom sides also take the width as base: a top padding of 10%
// in a 200 wide block is 20. Auto margins become 0 until the caller shares out the room.
void LayoutEngine::compute_edges(Element& e, float cb_width) {
    using P = PropertyId;
    LayoutBox& b = e.box_;
    if (e.is_text()) {
        b.margin = b.border = b.padding = Edges{};
        return;
    }
    b.padding = {length(e, P::padding_top, cb_width), length(e, P::padding_right, cb_width),
                 length(e, P::padding_bottom, cb_width), length(e, P::padding_left, cb_width)};
    b.border = {length(e, P::border_top_width, 0.0f), length(e, P::border_right_width, 0.0f),
                length(e, P::border_bottom_width, 0.0f), length(e, P::border_left_width, 0.0f)};
    b.margin = {length(e, P::margin_top, cb_width), length(e, P::margin_right, cb_width),
                length(e, P::margin_bottom, cb_width), length(e, P::margin_left, cb_width)};
}

float LayoutEngine::pad_border_h(const Element& e) const {
    const LayoutBox& b = e.box_;
    return b.padding.left + b.padding.right + b.border.left + b.border.right;
}

float LayoutEngine::pad_border_v(const Element& e) const {
    const LayoutBox& b = e.box_;
    return b.padding.top + b.padding.bottom + b.border.top + b.border.bottom;
}

// Turns width or height into a border box size, or nothing when it is auto, a percentage without a
// base, or left out through content_only_. With 10 of padding on both sides, a width of 100 gives
// 120, or 100 under border-box sizing. Under border-box a width of 5 gives 20, as the box cannot
// be smaller than its edges.
std::optional<float> LayoutEngine::specified_border_size(Element& e, bool horizontal, std::optional<float> base) {
    const PropertyId id = horizontal ? PropertyId::width : PropertyId::height;
    if (e.is_text() || &e == content_only_ || !is_definite(e, id, base)) {
        return std::nullopt;
    }
    const float pb = horizontal ? pad_border_h(e) : pad_border_v(e);
    const float v = length(e, id, base.value_or(0.0f));
    return border_box_sizing(e) ? std::max(v, pb) : std::max(v, 0.0f) + pb;
}

float LayoutEngine::clamp_border_size(Element& e, bool horizontal, float size, std::optional<float> base) {
    if (e.is_text()) {
        return size;
    }
    const float pb = horizontal ? pad_border_h(e) : pad_border_v(e);
    // Limits are written for the same box as the width is, so a content-box limit needs the edges
    // added before it is compared with a border box size.
    const float extra = border_box_sizing(e) ? 0.0f : pb;
    const PropertyId max_id = horizontal ? PropertyId::max_width : PropertyId::max_height;
    const PropertyId min_id = horizontal ? PropertyId::min_width : PropertyId::min_height;
    if (is_definite(e, max_id, base)) {
        size = std::min(size, length(e, max_id, base.value_or(0.0f)) + extra);
    }
    // The minimum comes after the maximum and so wins when they conflict: a size of 300 with a
    // maximum of 200 and a minimum of 250 ends as 250.
    if (is_definite(e, min_id, base)) {
        size = std::max(size, length(e, min_id, base.value_or(0.0f)) + extra);
    }
    return std::max(size, pb);
}

void LayoutEngine::layout_root(Element& root, float vw, float vh) {
    root.box_.x = 0.0f;
    root.box_.y = 0.0f;
    compute_edges(root, vw);
    layout_box(root, vw, vh);
    // The margins are read after the layout, which computes the edges again. Auto margins count as
    // 0 here, so they do not centre the root.
    root.box_.x = root.box_.margin.left;
    root.box_.y = root.box_.margin.top;
}

// Counting starts at 1, which leaves 0 free to mark a kept result as forgotten. The counter is
// shared by the whole process, so results kept on the elements under one number are not taken for
// those of another run.
uint64_t LayoutEngine::next_run() {
    static std::atomic<uint64_t> runs{0};
    return ++runs;
}

// border_width and border_height are sizes the caller has already settled; they override the box's
// own width and height. The caller sets x and y afterwards, since sizing does not depend on them.
void LayoutEngine::layout_box(Element& e, float cb_width, std::optional<float> cb_height,
                              std::optional<float> border_width, std::optional<float> border_height) {
    // Done even when the last sizing is reused, because the reach kept on the ancestors includes
    // where this box was.
    forget_reach_up_from(e);
    if (reuse_last_sizing(e, cb_width, cb_height, border_width, border_height)) {
        return;
    }
    Element::LayoutMemo memo;
    memo.run = run_;
    memo.cb_width = cb_width;
    memo.cb_height = cb_height;
    memo.border_width = border_width;
    memo.border_height = border_height;
    memo.content_only = &e == content_only_;
    // Taken before size_box, which overwrites both flags and, for overflow auto, lets them decide
    // how its first pass starts.
    memo.vertical_scrollbar_before = e.box_.vertical_scrollbar;
    memo.horizontal_scrollbar_before = e.box_.horizontal_scrollbar;
    size_box(e, cb_width, cb_height, border_width, border_height);
    memo.box = e.box_;
    memo.first_baseline = e.first_baseline_;
    memo.last_baseline = e.last_baseline_;
    memo.content_border_height = content_border_height_;
    e.layout_memo_ = memo;
}

bool LayoutEngine::reuse_last_sizing(Element& e, float cb_width, std::optional<float> cb_height,
                                     std::optional<float> border_width, std::optional<float> border_height) {
    const Element::LayoutMemo& memo = e.layout_memo_;
    // Only this box's own layout moves what is inside it, so its subtree is as that
    // sizing left it. The scrollbars it starts from are an input too.
    if (memo.run != run_ || memo.cb_width != cb_width || memo.cb_height != cb_height ||
        memo.border_width != border_width || memo.border_height != border_height ||
        memo.content_only != (&e == content_only_) ||
        memo.vertical_scrollbar_before != e.box_.vertical_scrollbar ||
        memo.horizontal_scrollbar_before != e.box_.horizontal_scrollbar) {
        return false;
    }
    // The caller has placed and may have moved the box since: the sizes come back, the
    // place stays until the caller sets it.
    const LayoutBox before = e.box_;
    // The margins also come back as size_box left them, with collapsed child margins in but auto
    // margins still 0, so a caller that shares out auto margins has to do it again.
    e.box_ = memo.box;
    e.box_.x = before.x;
    e.box_.y = before.y;
    // An absolute box inside that an outer box placed since can change the extent.
    measure_scroll(e);
    if (e.box_.scroll_width != memo.box.scroll_width || e.box_.scroll_height != memo.box.scroll_height) {
        // The old box has to come back whole, as size_box reads its scrollbar flags as the
        // starting state.
        e.box_ = before;
        return false;
    }
    e.first_baseline_ = memo.first_baseline;
    e.last_baseline_ = memo.last_baseline;
    // This member describes the box sized last, so a reused sizing must set it just as a real one
    // would.
    content_border_height_ = memo.content_border_height;
    return true;
}

// Settles the border box width first, then the height if it is known without the content, then
// lays out the content and takes a missing height from it. A size from the caller comes before the
// style's own, and min and max are not applied to it here.
void LayoutEngine::size_box(Element& e, float cb_width, std::optional<float> cb_height,
                            std::optional<float> border_width, std::optional<float> border_height) {
    compute_edges(e, cb_width);
    LayoutBox& b = e.box_;
    float bw = 0.0f;
    if (border_width) {
        bw = *border_width;
    } else if (auto w = specified_border_size(e, true, cb_width)) {
        bw = clamp_border_size(e, true, *w, cb_width);
    }
    // The height is looked up before an automatic width is worked out, because the width of an
    // image can follow from it. When bh stays empty, the content decides.
    std::optional<float> bh = border_height;
    if (!bh) {
        if (auto h = specified_border_size(e, false, cb_height)) {
            bh = clamp_border_size(e, false, *h, cb_height);
        }
    }
    const bool image = is_image(e);
    if (!border_width && !specified_border_size(e, true, cb_width)) {
        if (image) {
            // An image keeps its own width, or the one its height and shape give.
            std::optional<float> content_h;
            if (bh) content_h = *bh - pad_border_v(e);
            bw = clamp_border_size(e, true, image_width_for_height(e, content_h) + pad_border_h(e), cb_width);
        } else {
            // A box with auto width fills its containing block: 300 wide with side margins of 20
            // each leaves 260. Auto margins are 0 at this point and take nothing.
            bw = clamp_border_size(e, true, cb_width - b.margin.left - b.margin.right, cb_width);
        }
    }
    b.width = bw;
    const int ox = keyword(e, PropertyId::overflow_x);
    const int oy = keyword(e, PropertyId::overflow_y);
    const float bar_w = e.scrollbar_vertical_ ? length(*e.scrollbar_vertical_, PropertyId::width, 0.0f) : 0.0f;
    const float bar_h = e.scrollbar_horizontal_ ? length(*e.scrollbar_horizontal_, PropertyId::height, 0.0f) : 0.0f;
    if (e.scrollbar_vertical_) {
        e.scrollbar_vertical_->box_.width = bar_w;
    }
    if (e.scrollbar_horizontal_) {
        e.scrollbar_horizontal_->box_.height = bar_h;
    }
    // Overflow auto starts from the bars of the last layout: a page that scrolled before
    // most likely still does, and then lays out once.
    b.vertical_scrollbar = bar_w > 0.0f && (oy == kw::overflow_scroll || (oy == kw::overflow_auto && b.vertical_scrollbar));
    b.horizontal_scrollbar =
        bar_h > 0.0f && (ox == kw::overflow_scroll || (ox == kw::overflow_auto && b.horizontal_scrollbar));
    float wanted_height = 0.0f;
    // A bar added in the first pass narrows the content, which can make the other bar necessary in
    // the second; the third then lays out with both. Bars are taken away in the first pass alone,
    // otherwise one could come and go without end.
    for (int pass = 0; pass < 3; ++pass) {
        const float cw = std::max(0.0f, bw - pad_border_h(e) - (b.vertical_scrollbar ? bar_w : 0.0f));
        std::optional<float> ch;
        if (bh) {
            ch = std::max(0.0f, *bh - pad_border_v(e) - (b.horizontal_scrollbar ? bar_h : 0.0f));
        }
        const float content_h = image ? image_height_for_width(e, cw) : layout_content(e, cw, ch);
        // Kept apart from b.height because min and max do not apply to it; it becomes
        // content_border_height_ below. With a known height it is simply that height.
        wanted_height = bh ? *bh : content_h + pad_border_v(e) + (b.horizontal_scrollbar ? bar_h : 0.0f);
        b.height = bh ? *bh : clamp_border_size(e, false, wanted_height, cb_height);
        const bool positioned = e.parent_ == nullptr || keyword(e, PropertyId::position) != kw::position_static;
        // Has to wait until the box has its height, which bottom insets and percentages refer to,
        // and has to come before measure_scroll, which counts the absolute children too.
        if (positioned) {
            layout_absolutes(e);
        }
        measure_scroll(e);
        // A scrollbar that overflow auto now needs takes room from the content: lay out again.
        // A bar kept from before that the content no longer needs goes again (a bar added
        // in this layout stays, so the passes end).
        bool again = false;
        if (oy == kw::overflow_auto && bar_w > 0.0f) {
            // The small tolerance keeps float rounding from bringing up a bar for content that
            // really fits.
            const bool needed = b.scroll_height > e.client_height() + 0.01f;
            if (needed != b.vertical_scrollbar && (needed || pass == 0)) {
                b.vertical_scrollbar = needed;
                again = true;
            }
        }
        if (ox == kw::overflow_auto && bar_h > 0.0f) {
            const bool needed = b.scroll_width > e.client_width() + 0.01f;
            if (needed != b.horizontal_scrollbar && (needed || pass == 0)) {
                b.horizontal_scrollbar = needed;
                again = true;
            }
        }
        if (!again) {
            break;
        }
    }
    content_border_height_ = std::max(wanted_height, pad_border_v(e));
}

// Returns the height of the content without padding and border; size_box adds those. cw and ch are
// the room inside the edges and the scrollbars, and ch is empty while the height depends on the
// content.
float LayoutEngine::layout_content(Element& e, float cw, std::optional<float> ch) {
    if (e.is_text()) {
        // A text node laid out as a box of its own (an anonymous flex item).
        std::vector<Element*> run{&e};
        e.fragments_.clear();
        const float h = layout_inline(e, run, 0.0f, 0.0f, cw, false, false, nullptr);
        return h;
    }
    const int d = keyword(e, PropertyId::display);
    if (d == kw::display_flex || d == kw::display_inline_flex) {
        return layout_flex(e, cw, ch);
    }
    const float h = layout_flow(e, cw, ch);
    // A text field is a line tall with nothing typed in it too, as a browser draws one:
    // its empty text makes no line, and the field would shrink to its padding.
    if (dynamic_cast<TextInputElement*>(&e) != nullptr) {
        return std::max(h, text_style(e).line_height);
    }
    return h;
}

namespace {
// Auto margins on one axis take the room the box leaves, shared when both are auto;
// in flow they never go below zero.
void share_auto_margins(float room, bool auto_a, bool auto_b, float& a, float& b, bool in_flow) {
    if (!auto_a && !auto_b) {
        return;
    }
    // A fixed margin is taken off first: a box of 200 in 300 leaves 100, and with a right margin
    // of 30 an auto left margin gets 70. For positioned boxes the result may be negative: a room
    // of -40 gives two auto margins -20 each.
    room -= (auto_a ? 0.0f : a) + (auto_b ? 0.0f : b);
    if (in_flow) {
        room = std::max(0.0f, room);
    }
    if (auto_a && auto_b) {
        a = b = room / 2.0f;
    } else if (auto_a) {
        a = room;
    } else {
        b = room;
    }
}

// Margins that adjoin collapse into one: the largest positive plus the most negative.
struct AdjoiningMargins {
    float positive = 0.0f;
    float negative = 0.0f;
    void add(float m) {
        positive = std::max(positive, m);
        negative = std::min(negative, m);
    }
    // Margins of 20, 10 and -5 give 15: the 10 disappears into the 20, and the -5 is taken off.
    float value() const { return positive + negative; }
};
} // namespace

// Stacks block children from top to bottom and gathers neighbouring inline-level ones into runs
// that are laid out as lines. y is the height used so far, without the margin still waiting in
// pending, because the next child may join that margin. Returns the content height and may change
// this box's own top and bottom margins.
float LayoutEngine::layout_flow(Element& e, float cw, std::optional<float> ch) {
    const float left = e.box_.border.left + e.box_.padding.left;
    const float top = e.box_.border.top + e.box_.padding.top;
    float y = 0.0f;
    AdjoiningMargins pending; // below the last block (and through empty ones after it), not yet placed
    // A negative value means no baseline; the checks below and margins_collapse_through rely on
    // it.
    e.first_baseline_ = -1.0f;
    e.last_baseline_ = -1.0f;
    // The first child's top margin and the last child's bottom margin pass through a
    // box with no border or padding on that side, unless the box keeps its own margins
    // (the root, flex items, positioned and inline boxes, boxes that clip).
    const bool through = margins_pass_through(e);
    const bool top_open = through && e.box_.border.top == 0.0f && e.box_.padding.top == 0.0f;
    // A given height separates the last child's margin from this box's bottom edge, so the bottom
    // stays open just for a height that comes from the content.
    const bool bottom_open = through && e.box_.border.bottom == 0.0f && e.box_.padding.bottom == 0.0f &&
                             !ch.has_value();
    AdjoiningMargins own_top; // with the top open: this box's top margin and those that join it
    own_top.add(e.box_.margin.top);
    // Stays true past empty blocks and blank text as long as the top is open, so the margins of
    // the first real block still reach the top of this box.
    bool nothing_before = true;
    std::vector<Element*> run;
    // Lays out the gathered run. White space between two blocks is handled apart: it neither moves
    // y nor uses up the pending margin, so the margins around it still collapse.
    auto flush = [&] {
        if (run.empty()) {
            return;
        }
        bool content = false;
        for (Element* r : run) {
            content = content || !is_collapsible_blank(*r);
        }
        if (content) {
            y += pending.value();
            pending = AdjoiningMargins{};
            nothing_before = false;
            const float h = layout_inline(e, run, left, top + y, cw, false, false, nullptr);
            y += h;
        } else {
            for (Element* r : run) {
                layout_inline(e, std::vector<Element*>{r}, left, top + y, cw, false, false, nullptr);
            }
        }
        run.clear();
    };
    for (auto& owned : e.children_) {
        Element& c = *owned;
        if (!c.is_text() && keyword(c, PropertyId::display) == kw::display_none) {
            // measure_scroll goes through every child, so a box left from an earlier layout would
            // still add to the scroll extent.
            c.box_ = LayoutBox{};
            continue;
        }
        if (out_of_flow(c)) {
            // Remembers where the box would have stood in flow, relative to this box;
            // layout_absolutes falls back on it along an axis where both insets are auto.
            c.static_x_ = left;
            c.static_y_ = top + y + pending.value();
            continue;
        }
        if (is_inline_level(c)) {
            run.push_back(&c);
            continue;
        }
        // The run before this block has to be placed first, since it moves y and uses up the
        // pending margin.
        flush();
        // The child's margins are read after its layout, not before, because its own children may
        // have passed margins up into them.
        layout_box(c, cw, ch);
        LayoutBox& b = c.box_;
        // Auto side margins share what the width leaves.
        const bool auto_l = is_auto(c, PropertyId::margin_left);
        const bool auto_r = is_auto(c, PropertyId::margin_right);
        share_auto_margins(cw - b.width, auto_l, auto_r, b.margin.left, b.margin.right, true);
        b.x = left + b.margin.left;
        // An empty block's own two margins adjoin, and so join those on either side of it;
        // it sits where its top margin alone puts it.
        const bool empty = margins_collapse_through(c);
        if (nothing_before && top_open) {
            // The child's margin moves out to this box and is not left as a gap inside: with
            // margins of 10 here and 30 on the first child, this box gets 30 and the child sits at
            // its very top.
            own_top.add(b.margin.top);
            if (empty) own_top.add(b.margin.bottom);
            e.box_.margin.top = own_top.value();
            b.y = top + y;
            if (empty) {
                apply_relative(c, cw, ch);
                continue;
            }
        } else if (empty) {
            // With 20 pending, an empty block with margins of 10 above and 30 below sits 20 down,
            // and 30 is then pending for the next block. y does not move.
            AdjoiningMargins above = pending;
            above.add(b.margin.top);
            b.y = top + y + above.value();
            pending.add(b.margin.top);
            pending.add(b.margin.bottom);
            apply_relative(c, cw, ch);
            continue;
        } else {
            // Neighbours share the larger gap and do not add theirs up: 20 pending and a top
            // margin of 30 put the block 30 further down, not 50.
            pending.add(b.margin.top);
            y += pending.value();
            b.y = top + y;
        }
        nothing_before = false;
        // The first child that has a baseline gives this box its first one, while later children
        // keep replacing the last one.
        if (e.first_baseline_ < 0.0f && c.first_baseline_ >= 0.0f) {
            e.first_baseline_ = b.y + c.first_baseline_;
        }
        if (c.last_baseline_ >= 0.0f) {
            e.last_baseline_ = b.y + c.last_baseline_;
        }
        y += b.height;
        pending = AdjoiningMargins{};
        pending.add(b.margin.bottom);
        // Comes after y, the pending margin and the baselines are taken from the box, so a
        // relative shift moves this child and leaves its siblings where they are.
        apply_relative(c, cw, ch);
    }
    flush();
    if (bottom_open) {
        // The last margin leaves through the open bottom and so is not part of the returned
        // height: a child's 30 and this box's 10 become a bottom margin of 30. With the bottom
        // closed, the 30 would be added to the height.
        pending.add(e.box_.margin.bottom);
        e.box_.margin.bottom = pending.value();
        return y;
    }
    return y + pending.value();
}

// Reads the height and the baseline, so it is meaningful only once the box has been laid out.
bool LayoutEngine::margins_collapse_through(Element& e) {
    // Nothing between the top and bottom margins: no height, padding, border or lines.
    return margins_pass_through(e) && is_auto(e, PropertyId::height) && e.box_.height == 0.0f &&
           pad_border_v(e) == 0.0f && e.first_baseline_ < 0.0f;
}

// Relative positioning does not stop margins from passing through; absolute or fixed positioning,
// clipping, a display other than block and a flex parent do.
bool LayoutEngine::margins_pass_through(Element& e) {
    if (e.parent_ == nullptr || out_of_flow(e) || keyword(e, PropertyId::display) != kw::display_block ||
        keyword(e, PropertyId::overflow_x) != kw::overflow_visible ||
        keyword(e, PropertyId::overflow_y) != kw::overflow_visible) {
        return false;
    }
    const int parent_display = keyword(*e.parent_, PropertyId::display);
    return parent_display != kw::display_flex && parent_display != kw::display_inline_flex;
}

// Left wins over right and top over bottom. A percentage for top or bottom is ignored while the
// containing height is unknown. The shift is added to the position, so the caller must set x and y
// anew before each call, or it would add up.
void LayoutEngine::apply_relative(Element& e, float cb_width, std::optional<float> cb_height) {
    if (e.is_text() || keyword(e, PropertyId::position) != kw::position_relative) {
        return;
    }
    using P = PropertyId;
    float dx = 0.0f;
    float dy = 0.0f;
    if (!is_auto(e, P::left)) {
        dx = length(e, P::left, cb_width);
    } else if (!is_auto(e, P::right)) {
        dx = -length(e, P::right, cb_width);
    }
    if (is_definite(e, P::top, cb_height)) {
        dy = length(e, P::top, cb_height.value_or(0.0f));
    } else if (is_definite(e, P::bottom, cb_height)) {
        dy = -length(e, P::bottom, cb_height.value_or(0.0f));
    }
    e.box_.x += dx;
    e.box_.y += dy;
}

// Goes down through static boxes only. A positioned box is the containing block for what is inside
// it and lays that out itself in size_box, so its absolute descendants must not be collected here
// again.
void LayoutEngine::collect_absolutes(Element& e, std::vector<Element*>& out) {
    for (auto& owned : e.children_) {
        Element& c = *owned;
        if (c.is_text() || keyword(c, PropertyId::display) == kw::display_none) {
            continue;
        }
        if (out_of_flow(c)) {
            out.push_back(&c);
        } else if (keyword(c, PropertyId::position) == kw::position_static) {
            collect_absolutes(c, out);
        }
    }
}

void LayoutEngine::layout_absolutes(Element& cb) {
    using P = PropertyId;
    std::vector<Element*> boxes;
    collect_absolutes(cb, boxes);
    // Insets and percentages refer to the area inside the border, padding included, so just the
    // borders are taken off.
    const float pw = std::max(0.0f, cb.box_.width - cb.box_.border.left - cb.box_.border.right);
    const float ph = std::max(0.0f, cb.box_.height - cb.box_.border.top - cb.box_.border.bottom);
    for (Element* a : boxes) {
        Element& e = *a;
        compute_edges(e, pw);
        LayoutBox& b = e.box_;
        const bool l_auto = is_auto(e, P::left), r_auto = is_auto(e, P::right);
        const bool t_auto = is_auto(e, P::top), bt_auto = is_auto(e, P::bottom);
        const float l = length(e, P::left, pw), r = length(e, P::right, pw);
        const float t = length(e, P::top, ph), bt = length(e, P::bottom, ph);
        const bool ml_auto = is_auto(e, P::margin_left), mr_auto = is_auto(e, P::margin_right);
        const bool mt_auto = is_auto(e, P::margin_top), mb_auto = is_auto(e, P::margin_bottom);
        float bw = 0.0f;
        const std::optional<float> w = specified_border_size(e, true, pw);
        if (w) {
            bw = clamp_border_size(e, true, *w, pw);
        } else if (!l_auto && !r_auto) {
            // With both side insets and no width, the box stretches between them: 400 wide with
            // insets of 20 and 30 and no margins gives 350.
            bw = clamp_border_size(e, true, pw - l - r - b.margin.left - b.margin.right, pw);
        } else {
            const float room = pw - (l_auto ? 0.0f : l) - (r_auto ? 0.0f : r) - b.margin.left - b.margin.right;
            bw = clamp_border_size(e, true, shrink_to_fit(e, room), pw);
        }
        std::optional<float> bh;
        // The height is stretched just when both insets are set and no height is given; otherwise
        // bh stays empty and layout_box takes the given height or the content's.
        if (!specified_border_size(e, false, ph) && !t_auto && !bt_auto) {
            bh = clamp_border_size(e, false, ph - t - bt - b.margin.top - b.margin.bottom, ph);
        }
        layout_box(e, pw, ph, bw, bh);
        // Where the parent sits inside the containing block.
        float parent_x = 0.0f;
        float parent_y = 0.0f;
        // Positions are relative to the parent, which need not be the containing block. The boxes
        // in between were placed when the content was laid out, so their offsets can be summed
        // here.
        for (Element* p = e.parent_; p && p != &cb; p = p->parent_) {
            parent_x += p->box_.x;
            parent_y += p->box_.y;
        }
        // A given width between two insets leaves room for auto margins, which centres the box:
        // 100 wide in 400 with zero insets gets 150 on both sides.
        if (w && !l_auto && !r_auto) {
            share_auto_margins(pw - l - r - b.width, ml_auto, mr_auto, b.margin.left, b.margin.right, false);
        }
        // A height stretched between the insets has already used up the room, so the auto margins
        // get something only if a minimum or maximum changed it.
        if (!t_auto && !bt_auto) {
            share_auto_margins(ph - t - bt - b.height, mt_auto, mb_auto, b.margin.top, b.margin.bottom, false);
        }
        // Along each axis: from the start inset, else from the end inset, else where the
        // box would have been in flow.
        auto place = [](bool start_auto, bool end_auto, float start, float end, float size, float margin_start,
                        float margin_end, float cb_border, float cb_size, float static_pos) {
            if (!start_auto) return cb_border + start + margin_start;
            if (!end_auto) return cb_border + cb_size - end - margin_end - size;
            return static_pos + margin_start;
        };
        // Worked out in the containing block's coordinates: with a border of 2, an inner width of
        // 400, a right inset of 10 and a width of 100, x is 2 + 400 - 10 - 100 = 292. The static
        // position is relative to the parent, so the parent's offset is added to it.
        const float x = place(l_auto, r_auto, l, r, b.width, b.margin.left, b.margin.right, cb.box_.border.left, pw,
                              parent_x + e.static_x_);
        const float y = place(t_auto, bt_auto, t, bt, b.height, b.margin.top, b.margin.bottom, cb.box_.border.top, ph,
                              parent_y + e.static_y_);
        b.x = x - parent_x;
        b.y = y - parent_y;
    }
}

// Measures from the inner edge of the border. Both extents start at 0, so content that hangs out
// to the left or above adds no room to scroll.
void LayoutEngine::measure_scroll(Element& e) {
    LayoutBox& b = e.box_;
    float right = 0.0f;
    float bottom = 0.0f;
    for (auto& owned : e.children_) {
        Element& c = *owned;
        const LayoutBox& cb = c.box_;
        right = std::max(right, cb.x + cb.width + cb.margin.right - b.border.left);
        bottom = std::max(bottom, cb.y + cb.height + cb.margin.bottom - b.border.top);
        // As in CSS, what hangs out of a child that does not clip (an absolute box with
        // negative insets, say) can be scrolled to as well.
        extend_by_overflowing_descendants(c, cb.x - b.border.left, cb.y - b.border.top, right, bottom);
    }
    // Child positions already include the padding at the start, so just the padding at the end is
    // added. The extent is never smaller than the visible area.
    b.scroll_width = std::max(e.client_width(), right + b.padding.right);
    b.scroll_height = std::max(e.client_height(), bottom + b.padding.bottom);
    // Clamped from the wanted position, which stays as it was, so a pass with less content does
    // not lose the place: once the content is long enough again, the scroll returns there.
    e.scroll_left_ = std::clamp(e.wanted_scroll_left_, 0.0f, std::max(0.0f, b.scroll_width - e.client_width()));
    e.scroll_top_ = std::clamp(e.wanted_scroll_top_, 0.0f, std::max(0.0f, b.scroll_height - e.client_height()));
}

// dx and dy place the box in the caller's coordinates. A box that clips adds nothing beyond
// itself, as its overflow is scrolled or cut off inside it.
void LayoutEngine::extend_by_overflowing_descendants(Element& e, float dx, float dy, float& right,
                                                     float& bottom) {
    if (keyword(e, PropertyId::display) == kw::display_none || keyword(e, PropertyId::overflow_x) != kw::overflow_visible ||
        keyword(e, PropertyId::overflow_y) != kw::overflow_visible) {
        return;
    }
    const Element::DescendantReach& reach = descendant_reach(e);
    if (reach.any) {
        right = std::max(right, dx + reach.right);
        bottom = std::max(bottom, dy + reach.bottom);
    }
}

// Finds how far right and down the descendants reach, relative to this box, and keeps it for the
// run so that nested boxes are not walked again by each ancestor. Margins are left out, unlike
// those of the direct children in measure_scroll.
const Element::DescendantReach& LayoutEngine::descendant_reach(Element& e) {
    Element::DescendantReach& kept = e.descendant_reach_;
    if (kept.run == run_) return kept;
    Element::DescendantReach reach;
    reach.run = run_;
    for (auto& owned : e.children_) {
        Element& c = *owned;
        const LayoutBox& cb = c.box_;
        const float r = cb.x + cb.width;
        const float b = cb.y + cb.height;
        // The first child sets the value directly because a reach can be negative: a child at -50
        // that is 20 wide reaches -30, and starting from 0 would overstate it.
        reach.right = reach.any ? std::max(reach.right, r) : r;
        reach.bottom = reach.any ? std::max(reach.bottom, b) : b;
        reach.any = true;
        float deeper_right = reach.right;
        float deeper_bottom = reach.bottom;
        extend_by_overflowing_descendants(c, cb.x, cb.y, deeper_right, deeper_bottom);
        reach.right = deeper_right;
        reach.bottom = deeper_bottom;
    }
    kept = reach;
    return kept;
}

void LayoutEngine::forget_reach_up_from(Element& e) {
    // Not stopped at the first forgotten one: a box below a clipping one can stay
    // forgotten while its ancestors were found again since.
    for (Element* p = &e; p; p = p->parent_) p->descendant_reach_.run = 0;
}

// For an img this also refreshes the image, so callers ask it before they use the intrinsic size.
bool LayoutEngine::is_image(Element& e) {
    if (e.kind_ == Element::Kind::svg) {
        return true;
    }
    if (e.kind_ != Element::Kind::img) {
        return false;
    }
    e.update_image();
    return true;
}

// An element is asked for its size once as long as image_sizes_ holds the answer; a size of zero
// is kept as well.
Vector2i LayoutEngine::intrinsic_image_size(Element& e) {
    const auto found = image_sizes_.find(&e);
    if (found != image_sizes_.end()) return found->second;
    const Vector2i size = e.intrinsic_image_size(svg_files_);
    image_sizes_.emplace(&e, size);
    return size;
}

float LayoutEngine::image_width_for_height(Element& e, std::optional<float> content_height) {
    const Vector2i size = intrinsic_image_size(e);
    // An image without a usable size takes no width, which also avoids dividing by a zero height
    // below.
    if (size.x <= 0 || size.y <= 0) {
        return 0.0f;
    }
    if (!content_height) {
        // Without a height from the caller, the image's own one is used if it is a plain length.
        // It comes as a border box size, so the edges are taken off before the ratio is applied.
        if (auto h = specified_border_size(e, false, std::nullopt)) {
            content_height = *h - pad_border_v(e);
        }
    }
    // An image of 200 by 100 with a content height of 50 becomes 100 wide; without a height it
    // keeps its 200.
    return content_height ? *content_height * static_cast<float>(size.x) / static_cast<float>(size.y)
                          : static_cast<float>(size.x);
}

// The height follows from the width finally used, not from the image's own height: 200 by 100
// shown 80 wide is 40 high.
float LayoutEngine::image_height_for_width(Element& e, float content_width) {
    const Vector2i size = intrinsic_image_size(e);
    if (size.x <= 0 || size.y <= 0) {
        return 0.0f;
    }
    return content_width * static_cast<float>(size.y) / static_cast<float>(size.x);
}

// Takes the room there is, but no less than the narrowest content width and no more than the
// widest. With 80 and 300 as those limits, a room of 200 gives 200, 50 gives 80 and 500 gives 300.
float LayoutEngine::shrink_to_fit(Element& e, float available) {
    const float min_w = intrinsic_width(e, true);
    const float max_w = intrinsic_width(e, false);
    return std::min(std::max(min_w, available), max_w);
}

float LayoutEngine::intrinsic_width(Element& e, bool min_content) { return intrinsic_widths(e, min_content).used; }

// The width before min-width and max-width apply; intrinsic_width gives the one after.
float LayoutEngine::unclamped_intrinsic_width(Element& e, bool min_content) {
    return intrinsic_widths(e, min_content).content;
}

Element::IntrinsicWidth LayoutEngine::intrinsic_widths(Element& e, bool min_content) {
    // A box whose own size is being left out measures differently: not kept.
    if (&e == content_only_) {
        return measure_intrinsic_width(e, min_content);
    }
    Element::IntrinsicWidthMemo& memo = e.intrinsic_width_memo_;
    // A number from another run makes both kept widths stale, so they are dropped together;
    // afterwards each is measured when first asked for.
    if (memo.run != run_) {
        memo = Element::IntrinsicWidthMemo{run_, std::nullopt, std::nullopt};
    }
    std::optional<Element::IntrinsicWidth>& kept = min_content ? memo.min_content : memo.max_content;
    if (!kept) {
        kept = measure_intrinsic_width(e, min_content);
    }
    return *kept;
}

// Gives the border box width the content asks for: with min_content the narrowest it can do with,
// otherwise the width without forced wrapping. Text is measured through its parent, so a text node
// must have one.
Element::IntrinsicWidth LayoutEngine::measure_intrinsic_width(Element& e, bool min_content) {
    if (e.is_text()) {
        float widest = 0.0f;
        std::vector<Element*> run{&e};
        layout_inline(*e.parent_, run, 0.0f, 0.0f, 0.0f, true, min_content, &widest);
        return {widest, widest};
    }
    // Measuring must not disturb edges a caller already computed.
    const Edges saved_margin = e.box_.margin;
    const Edges saved_padding = e.box_.padding;
    const Edges saved_border = e.box_.border;
    auto restore = [&] {
        e.box_.margin = saved_margin;
        e.box_.padding = saved_padding;
        e.box_.border = saved_border;
    };
    // There is no containing width yet while measuring, so percentage paddings and margins are
    // taken of 0.
    compute_edges(e, 0.0f);
    auto finish = [&](float content) {
        // The clamp reads the edges of the box, so it has to run before restore puts the caller's
        // edges back.
        const Element::IntrinsicWidth result{content, clamp_border_size(e, true, content, std::nullopt)};
        restore();
        return result;
    };
    // A width in plain lengths answers for both measures without a look at the content. A
    // percentage has no base here, so such a box is measured by its content.
    if (auto w = specified_border_size(e, true, std::nullopt)) {
        return finish(*w);
    }
    const float pb = pad_border_h(e);
    if (is_image(e)) {
        return finish(image_width_for_height(e, std::nullopt) + pb);
    }
    const int d = keyword(e, PropertyId::display);
    const bool flex = d == kw::display_flex || d == kw::display_inline_flex;
    const int dir = keyword(e, PropertyId::flex_direction);
    const bool row = dir == kw::row || dir == kw::row_reverse;
    const bool wraps = keyword(e, PropertyId::flex_wrap) != kw::nowrap;
    float total = 0.0f;
    int items = 0;
    std::vector<Element*> run;
    auto flush = [&] {
        if (!run.empty()) {
            float widest = 0.0f;
            layout_inline(e, run, 0.0f, 0.0f, 0.0f, true, min_content, &widest);
            total = std::max(total, widest);
            run.clear();
        }
    };
    for (auto& owned : e.children_) {
        Element& c = *owned;
        if ((!c.is_text() && keyword(c, PropertyId::display) == kw::display_none) || out_of_flow(c) ||
            is_collapsible_blank(c)) {
            continue;
        }
        // In a flex container inline-level children are items of their own, so they are not joined
        // into a run.
        if (!flex && is_inline_level(c)) {
            run.push_back(&c);
            continue;
        }
        flush();
        float w = intrinsic_width(c, min_content);
        if (!c.is_text()) {
            w += length(c, PropertyId::margin_left, 0.0f) + length(c, PropertyId::margin_right, 0.0f);
        }
        // Items in a row stand side by side and add up. If the row may wrap, its narrowest form
        // has one item on a line, so the widest item decides, as it does for columns and blocks.
        if (flex && row && !(wraps && min_content)) {
            total += w;
            ++items;
        } else {
            total = std::max(total, w);
        }
    }
    flush();
    if (flex && row && items > 1 && !(wraps && min_content)) {
        // Items of 50, 80 and 30 with a gap of 10 give 160 + 2 * 10 = 180. The skipped children
        // were not counted and so bring no gap.
        total += (items - 1) * length(e, PropertyId::column_gap, 0.0f);
    }
    return finish(total + pb);
}

} // namespace uidoc
