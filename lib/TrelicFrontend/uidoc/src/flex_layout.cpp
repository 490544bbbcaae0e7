// Flex boxes: base sizes, lines, growing and shrinking with min and max, gaps, justify
// and align, auto margins, reversed directions.
#include <algorithm>
#include <cmath>

#include "layout_engine.h"
#include "uidoc/keywords.h"

namespace uidoc {

namespace {

// An item's measures in axis terms, so that one set of steps serves rows and columns. The first
// loop of layout_flex fills base, hypo and the limits, resolve_flexible settles main, and later
// passes settle cross and add the auto margins. Sizes are border-box, with margins held apart.
struct FlexItem {
    Element* e = nullptr;
    float base = 0.0f;   // border-box flex base size
    float hypo = 0.0f;   // clamped by min and max
    float min_main = 0.0f;
    float max_main = std::numeric_limits<float>::infinity();
    float main = 0.0f;
    float margin_start = 0.0f, margin_end = 0.0f; // main axis
    float margin_cross_start = 0.0f, margin_cross_end = 0.0f;
    bool auto_start = false, auto_end = false, auto_cross_start = false, auto_cross_end = false;
    // Padding and border along the main axis: a floor under the clamped size, and left out of the
    // base when shrinking is weighed.
    float pb_main = 0.0f;
    float grow = 0.0f, shrink = 1.0f;
    float cross = 0.0f; // border-box cross size
    bool stretch = false;
    bool frozen = false;
    bool clamped_up = false;
    bool clamped_down = false;
    float baseline = 0.0f;
    int align = kw::self_stretch;
    float outer_main() const { return main + margin_start + margin_end; }
    float outer_cross() const { return cross + margin_cross_start + margin_cross_end; }
};

// A run of items from begin up to, but not including, end. Position is the line's offset from the
// content edge on the cross axis.
struct FlexLine {
    size_t begin = 0;
    size_t end = 0;
    float cross = 0.0f;
    float max_baseline = 0.0f;
    float position = 0.0f;
};

// Settles main for one line by rounds: share the free space among unfrozen items, clamp, freeze
// the offenders, share again. With 300 available and two items of base 100 and grow 1, the first
// limited to 120, round one aims at 150 each and freezes the first at 120; round two has 80 left
// and gives the second 180.
void resolve_flexible(std::vector<FlexItem>& items, size_t begin, size_t end, float available, float gaps) {
    float hypo_sum = gaps;
    for (size_t i = begin; i < end; ++i) hypo_sum += items[i].hypo + items[i].margin_start + items[i].margin_end;
    // The direction is chosen once from the clamped sizes and holds for all rounds; an exact fit
    // counts as shrinking.
    const bool growing = hypo_sum < available;
    for (size_t i = begin; i < end; ++i) {
        FlexItem& it = items[i];
        it.main = it.hypo;
        const float factor = growing ? it.grow : it.shrink;
        // An item stays at its hypo size if its factor is zero or its clamp already went against
        // the direction: when growing, a base of 200 cut to 150 by a maximum cannot grow again.
        it.frozen = factor == 0.0f || (growing && it.base > it.hypo) || (!growing && it.base < it.hypo);
    }
    // A round with a nonzero violation freezes at least one item, so the loop normally ends by
    // itself; the cap bounds it regardless.
    for (int round = 0; round < 64; ++round) {
        float used = gaps;
        float factors = 0.0f;
        float scaled = 0.0f;
        bool any = false;
        for (size_t i = begin; i < end; ++i) {
            const FlexItem& it = items[i];
            // Unfrozen items count at their base, not at the last round's result, because each
            // round shares the space out afresh.
            used += (it.frozen ? it.main : it.base) + it.margin_start + it.margin_end;
            if (!it.frozen) {
                any = true;
                factors += growing ? it.grow : it.shrink;
                scaled += it.shrink * (it.base - it.pb_main);
            }
        }
        if (!any) break;
        float free_space = available - used;
        if (factors < 1.0f) {
            // Factors below one in total hand out only that share of the space.
            float initial = available - gaps;
            for (size_t i = begin; i < end; ++i) initial -= items[i].base + items[i].margin_start + items[i].margin_end;
            const float share = initial * factors;
            // One item of base 100 and grow 0.5 in 300 has 200 free but takes only 100, ending at
            // 200. Magnitudes are compared because the space is negative when shrinking.
            if (std::fabs(share) < std::fabs(free_space)) free_space = share;
        }
        float violation = 0.0f;
        for (size_t i = begin; i < end; ++i) {
            FlexItem& it = items[i];
            if (it.frozen) continue;
            float target = it.base;
            if (growing && factors > 0.0f) {
                target += free_space * it.grow / factors;
            } else if (!growing && scaled > 0.0f) {
                // Shrinking is weighted by the base without padding and border, so bigger items
                // give up more: bases of 300 and 100 with equal shrink, short by 100, lose 75 and
                // 25.
                target += free_space * (it.shrink * (it.base - it.pb_main)) / scaled;
            }
            // The minimum is applied last and so wins over a smaller maximum.
            const float clamped = std::max(std::min(target, it.max_main), std::max(it.min_main, it.pb_main));
            it.clamped_up = clamped > target;
            it.clamped_down = clamped < target;
            violation += clamped - target;
            it.main = clamped;
        }
        // Nothing clamped: done. Else freeze the items clamped the way the total went.
        for (size_t i = begin; i < end; ++i) {
            FlexItem& it = items[i];
            // A positive total means minimums added more than maximums took away, so only items
            // raised to their minimum are final. The others must stay open, as the next round has
            // less space to give them. A negative total is the mirror case.
            if (!it.frozen && (violation == 0.0f || (violation > 0.0f && it.clamped_up) ||
                               (violation < 0.0f && it.clamped_down))) {
                it.frozen = true;
            }
        }
        if (violation == 0.0f) break;
    }
}

} // namespace

// Lays out the in-flow children and returns the content height. The passes depend on their order:
// measure items, break lines, resolve main sizes, lay out for cross sizes, size and place lines,
// then stretch and position items. Items stay in child order throughout; reversed directions only
// mirror positions at the end.
float LayoutEngine::layout_flex(Element& e, float cw, std::optional<float> ch) {
    using P = PropertyId;
    const int dir = keyword(e, P::flex_direction);
    const bool row = dir == kw::row || dir == kw::row_reverse;
    const bool reverse = dir == kw::row_reverse || dir == kw::column_reverse;
    const int wrap_mode = keyword(e, P::flex_wrap);
    // A row's main size is always known, while a column's is known only when ch is given. Without
    // it a column does not wrap and has no spare space to share.
    const std::optional<float> main_size = row ? std::optional<float>(cw) : ch;
    const std::optional<float> cross_size = row ? ch : std::optional<float>(cw);
    const float gap_main = length(e, row ? P::column_gap : P::row_gap, main_size.value_or(0.0f));
    const float gap_cross = length(e, row ? P::row_gap : P::column_gap, cross_size.value_or(0.0f));
    const int align_items = keyword(e, P::align_items);
    const float left = e.box_.border.left + e.box_.padding.left;
    const float top = e.box_.border.top + e.box_.padding.top;
    // A negative value marks that no baseline has been found yet; the placing loop tests for it.
    e.first_baseline_ = -1.0f;
    e.last_baseline_ = -1.0f;

    std::vector<FlexItem> items;
    for (auto& owned : e.children_) {
        Element& c = *owned;
        if (c.is_text() ? is_collapsible_blank(c) : keyword(c, P::display) == kw::display_none) {
            // Skipped children are reset so that no box or text fragments of an earlier layout
            // linger.
            if (!c.is_text()) c.box_ = LayoutBox{};
            else c.fragments_.clear();
            continue;
        }
        if (out_of_flow(c)) {
            // Children out of flow take no part in the lines; their static position is the corner
            // of the content box.
            c.static_x_ = left;
            c.static_y_ = top;
            continue;
        }
        FlexItem it;
        it.e = &c;
        compute_edges(c, cw);
        const LayoutBox& b = c.box_;
        it.pb_main = row ? pad_border_h(c) : pad_border_v(c);
        if (row) {
            it.margin_start = b.margin.left, it.margin_end = b.margin.right;
            it.margin_cross_start = b.margin.top, it.margin_cross_end = b.margin.bottom;
        } else {
            it.margin_start = b.margin.top, it.margin_end = b.margin.bottom;
            it.margin_cross_start = b.margin.left, it.margin_cross_end = b.margin.right;
        }
        if (!c.is_text()) {
            it.auto_start = is_auto(c, row ? P::margin_left : P::margin_top);
            it.auto_end = is_auto(c, row ? P::margin_right : P::margin_bottom);
            it.auto_cross_start = is_auto(c, row ? P::margin_top : P::margin_left);
            it.auto_cross_end = is_auto(c, row ? P::margin_bottom : P::margin_right);
            it.grow = std::max(0.0f, c.computed(P::flex_grow).number);
            it.shrink = std::max(0.0f, c.computed(P::flex_shrink).number);
            const int self = keyword(c, P::align_self);
            // Adding one turns an align-items keyword into its align-self counterpart, so the two
            // keyword groups must keep the same order, each self value one above its partner.
            it.align = self == kw::self_auto ? align_items + 1 : self;
        } else {
            it.align = align_items + 1;
        }
        // Reversed, the main axis starts at the right or bottom edge: so do the margins.
        if (reverse) {
            std::swap(it.margin_start, it.margin_end);
            std::swap(it.auto_start, it.auto_end);
        }
        const std::optional<float> cross_spec = specified_border_size(c, !row, cross_size);
        // A cross size of its own or an auto cross margin rules stretching out; the auto margin
        // takes the spare room instead.
        it.stretch = it.align == kw::self_stretch && !cross_spec && !it.auto_cross_start && !it.auto_cross_end;

        // The cross size a column item lays out at: its own, the line's when stretched,
        // else what its content wants.
        float column_width = 0.0f;
        if (!row) {
            const float room = cw - it.margin_cross_start - it.margin_cross_end;
            column_width = cross_spec ? clamp_border_size(c, true, *cross_spec, cw)
                           : it.stretch ? clamp_border_size(c, true, room, cw)
                                        : clamp_border_size(c, true, shrink_to_fit(c, room), cw);
            // Kept for the later layout at the resolved height, and for the stretch pass to see
            // whether the width really changes.
            it.cross = column_width;
        }
        // The flex base size is the content's: the item's min and max clamp only what
        // the line resolves.
        auto content_main = [&] {
            // A row item's width can be asked for directly, but a column item's height is known
            // only after laying it out at column_width with no height imposed.
            if (row) return unclamped_intrinsic_width(c, false);
            layout_box(c, cw, std::nullopt, column_width);
            return content_border_height_;
        };
        // An item without a main size of its own measures the same either way: once.
        const bool sized = specified_border_size(c, row, main_size).has_value();
        std::optional<float> unsized_content;
        const Property& basis = c.is_text() ? Property::make_keyword(kw::auto_) : c.computed(P::flex_basis);
        const bool border_box = !c.is_text() && border_box_sizing(c);
        // A percentage basis with no main size to refer to falls through to the item's specified
        // size, or else its content, just as keyword values do.
        if (basis.unit != Unit::keyword && (basis.unit != Unit::percent || main_size)) {
            const float v = length(c, P::flex_basis, main_size.value_or(0.0f));
            // With 20 of padding and border, a basis of 100 gives a base of 120 under content-box
            // sizing, but stays 100 under border-box.
            it.base = border_box ? std::max(v, it.pb_main) : std::max(v, 0.0f) + it.pb_main;
        } else if (auto specified = specified_border_size(c, row, main_size)) {
            it.base = *specified;
        } else {
            it.base = content_main();
            if (!row) unsized_content = it.base;
        }
        const PropertyId min_id = row ? P::min_width : P::min_height;
        const PropertyId max_id = row ? P::max_width : P::max_height;
        const float extra = border_box ? 0.0f : it.pb_main;
        if (!c.is_text() && is_definite(c, max_id, main_size)) {
            it.max_main = length(c, max_id, main_size.value_or(0.0f)) + extra;
        }
        // A minimum set on the item itself replaces the automatic one, and counts as zero when it
        // is not definite.
        if (!c.is_text() && c.local_property(min_id)) {
            // With any other overflow the minimum stays zero, so such an item may shrink below its
            // content.
            it.min_main = is_definite(c, min_id, main_size) ? length(c, min_id, main_size.value_or(0.0f)) + extra : 0.0f;
        } else if (c.is_text() || (keyword(c, row ? P::overflow_x : P::overflow_y) == kw::overflow_visible)) {
            // Automatic minimum: no smaller than the content, nor than a size it asks for.
            float content_min = 0.0f;
            if (!row && !sized && unsized_content) {
                content_min = *unsized_content;
            } else {
                // Set just around this measurement and cleared right after it, so the layouts that
                // follow run without it.
                content_only_ = &c;
                content_min = row ? intrinsic_width(c, true) : content_main();
                content_only_ = nullptr;
            }
            // Content of 150 in an item with a specified size of 100 gives a minimum of 100;
            // content of 80 gives 80.
            if (auto specified = specified_border_size(c, row, main_size)) content_min = std::min(content_min, *specified);
            it.min_main = std::min(content_min, it.max_main);
        }
        // Minimum beats maximum here too: base 50, maximum 60 and minimum 80 give 80.
        it.hypo = std::max(std::min(it.base, it.max_main), std::max(it.min_main, it.pb_main));
        items.push_back(it);
    }

    // Lines.
    std::vector<FlexLine> lines;
    {
        FlexLine line;
        float used = 0.0f;
        for (size_t i = 0; i < items.size(); ++i) {
            const float outer = items[i].hypo + items[i].margin_start + items[i].margin_end;
            // The check on line.begin gives an oversized item a line of its own instead of leaving
            // an empty one, and the small tolerance keeps rounding from breaking an exact fit. In
            // 300 with gaps of 10, two items of 100 use 210; a third would need 320 and starts a
            // new line.
            if (wrap_mode != kw::nowrap && main_size && i > line.begin && used + gap_main + outer > *main_size + 0.01f) {
                line.end = i;
                lines.push_back(line);
                line = FlexLine{};
                line.begin = i;
                used = outer;
            } else {
                used += (i > line.begin ? gap_main : 0.0f) + outer;
            }
        }
        line.end = items.size();
        if (!items.empty()) lines.push_back(line);
    }

    // Main sizes.
    float content_main_total = 0.0f;
    for (FlexLine& line : lines) {
        // Lines are never empty, so this unsigned subtraction cannot wrap around.
        const float gaps = gap_main * static_cast<float>(line.end - line.begin - 1);
        float sum = gaps;
        for (size_t i = line.begin; i < line.end; ++i) sum += items[i].hypo + items[i].margin_start + items[i].margin_end;
        // Without a main size the line is offered exactly the sum of its hypo sizes, which leaves
        // nothing to grow into.
        resolve_flexible(items, line.begin, line.end, main_size ? *main_size : sum, gaps);
        float used = gaps;
        for (size_t i = line.begin; i < line.end; ++i) used += items[i].outer_main();
        content_main_total = std::max(content_main_total, used);
    }
    const float main_extent = main_size ? *main_size : content_main_total;

    // Cross sizes from the content at the resolved main size.
    for (FlexItem& it : items) {
        Element& c = *it.e;
        if (row) {
            const std::optional<float> specified = specified_border_size(c, false, cross_size);
            // Unless the item specifies a height, its content decides it at the resolved width;
            // this is why main sizes must be settled first.
            layout_box(c, cw, ch, it.main, specified ? std::optional<float>(clamp_border_size(c, false, *specified, cross_size))
                                                     : std::nullopt);
            it.cross = c.box_.height;
        } else {
            layout_box(c, cw, ch, it.cross, it.main);
        }
        // Measured from the cross-start margin edge: a baseline at 12 under a margin of 5 gives
        // 17. An item without a baseline uses its far edge.
        it.baseline = (c.first_baseline_ >= 0.0f ? c.first_baseline_ : (row ? c.box_.height : c.box_.width)) +
                      it.margin_cross_start;
    }
    float cross_total = 0.0f;
    for (FlexLine& line : lines) {
        float below = 0.0f;
        for (size_t i = line.begin; i < line.end; ++i) {
            const FlexItem& it = items[i];
            if (it.align == kw::self_baseline && row) {
                line.max_baseline = std::max(line.max_baseline, it.baseline);
                below = std::max(below, it.outer_cross() - it.baseline);
            } else {
                line.cross = std::max(line.cross, it.outer_cross());
            }
        }
        // Aligned baselines can need more room than any single item. One with 17 above and 23
        // below, beside one with 30 above and 5 below, needs 30 + 23 = 53.
        line.cross = std::max(line.cross, line.max_baseline + below);
        cross_total += line.cross;
    }
    cross_total += gap_cross * static_cast<float>(lines.empty() ? 0 : lines.size() - 1);
    // A single unwrapped line takes the box's cross size exactly, even when its content is larger;
    // the wrapping case below only ever enlarges lines.
    if (cross_size && lines.size() == 1 && wrap_mode == kw::nowrap) {
        lines[0].cross = *cross_size;
    } else if (cross_size && !lines.empty() && *cross_size > cross_total) {
        // Lines share the room left (align-content: normal stretches them).
        const float extra = (*cross_size - cross_total) / static_cast<float>(lines.size());
        // In 200 with a gap of 10, lines of 50 and 70 total 130, so each gains 35.
        for (FlexLine& line : lines) line.cross += extra;
    }
    {
        float pos = 0.0f;
        for (FlexLine& line : lines) {
            line.position = pos;
            pos += line.cross + gap_cross;
        }
        if (wrap_mode == kw::wrap_reverse) {
            const float extent = cross_size ? *cross_size : cross_total;
            // Mirrors the stacking: in an extent of 200, lines of 85 at 0 and 105 at 95 move to
            // 115 and 0.
            for (FlexLine& line : lines) line.position = extent - line.position - line.cross;
        }
    }

    const int justify = keyword(e, P::justify_content);
    for (const FlexLine& line : lines) {
        const size_t n = line.end - line.begin;
        // Stretched items take the line's cross size.
        for (size_t i = line.begin; i < line.end; ++i) {
            FlexItem& it = items[i];
            if (!it.stretch) continue;
            const float room = line.cross - it.margin_cross_start - it.margin_cross_end;
            // The item's own minimum and maximum still limit stretching, so it may not fill the
            // line.
            const float stretched = clamp_border_size(*it.e, !row, room, cross_size);
            if (!row && std::fabs(stretched - it.cross) < 0.001f) {
                continue; // a column item was laid out at this width already
            }
            it.cross = stretched;
            if (row) {
                // The first layout used the content's height, so the item is laid out again at the
                // stretched one.
                layout_box(*it.e, cw, ch, it.main, it.cross);
            } else {
                layout_box(*it.e, cw, ch, it.cross, it.main);
            }
        }
        float used = gap_main * static_cast<float>(n - 1);
        int auto_margins = 0;
        for (size_t i = line.begin; i < line.end; ++i) {
            used += items[i].outer_main();
            auto_margins += items[i].auto_start + items[i].auto_end;
        }
        const float free_space = main_extent - used;
        float start = 0.0f;
        float between = gap_main;
        float per_auto = 0.0f;
        if (auto_margins > 0) {
            // Auto margins absorb the spare space before justify-content is considered: 60 free
            // and two auto margins give 30 each. On overflow they get nothing.
            per_auto = std::max(0.0f, free_space) / static_cast<float>(auto_margins);
        } else {
            // With 60 free and three items, space-between adds 30 to each gap; space-around adds
            // 20 and starts at 10; space-evenly adds 15 and starts at 15. On overflow the last two
            // centre the items, while space-between starts at the edge.
            switch (justify) {
            case kw::justify_flex_end: start = free_space; break;
            case kw::justify_center: start = free_space / 2.0f; break;
            case kw::justify_space_between:
                if (n > 1 && free_space > 0.0f) between += free_space / static_cast<float>(n - 1);
                break;
            case kw::justify_space_around:
                if (free_space > 0.0f) {
                    between += free_space / static_cast<float>(n);
                    start = free_space / static_cast<float>(n) / 2.0f;
                } else {
                    start = free_space / 2.0f;
                }
                break;
            case kw::justify_space_evenly:
                if (free_space > 0.0f) {
                    between += free_space / static_cast<float>(n + 1);
                    start = free_space / static_cast<float>(n + 1);
                } else {
                    start = free_space / 2.0f;
                }
                break;
            default: break;
            }
        }
        float pos = start;
        for (size_t i = line.begin; i < line.end; ++i) {
            FlexItem& it = items[i];
            // Added before main_pos and outer_main are read, so the share moves this item and
            // those after it.
            if (it.auto_start) it.margin_start += per_auto;
            if (it.auto_end) it.margin_end += per_auto;
            float main_pos = pos + it.margin_start;
            pos += it.outer_main() + between;
            // Positions are counted from the main start, so reversal mirrors them: an item of 100
            // at 0 in an extent of 300 lands at 200.
            if (reverse) main_pos = main_extent - main_pos - it.main;
            float cross_pos = it.margin_cross_start;
            const float room = line.cross - it.outer_cross();
            // Auto cross margins override align: both centre the item, the start one alone pushes
            // it to the end, and the end one alone leaves it at the start.
            if (it.auto_cross_start && it.auto_cross_end) {
                cross_pos += room / 2.0f;
            } else if (it.auto_cross_start) {
                cross_pos += room;
            } else if (!it.auto_cross_end) {
                switch (it.align) {
                case kw::self_flex_end: cross_pos += room; break;
                case kw::self_center: cross_pos += room / 2.0f; break;
                case kw::self_baseline:
                    // Lowers the item until its baseline meets the line's: 17 against a maximum of
                    // 30 moves it by 13.
                    if (row) cross_pos += line.max_baseline - it.baseline;
                    break;
                default: break;
                }
            }
            cross_pos += line.position;
            LayoutBox& b = it.e->box_;
            b.x = left + (row ? main_pos : cross_pos);
            b.y = top + (row ? cross_pos : main_pos);
            float& physical_start = row ? b.margin.left : b.margin.top;
            float& physical_end = row ? b.margin.right : b.margin.bottom;
            // Undoes the swap made for reversed directions, so the box stores physical margins,
            // including any auto share.
            physical_start = reverse ? it.margin_end : it.margin_start;
            physical_end = reverse ? it.margin_start : it.margin_end;
            if (e.first_baseline_ < 0.0f && it.e->first_baseline_ >= 0.0f) {
                e.first_baseline_ = b.y + it.e->first_baseline_;
                e.last_baseline_ = e.first_baseline_; // a flex box's baseline is its first item's
            }
            apply_relative(*it.e, cw, ch);
        }
    }
    if (row) {
        // A given height is returned even if the content overflows it. The total lacks any extra
        // shared among lines, but that extra arises only when ch is set.
        return ch ? *ch : cross_total;
    }
    return ch ? *ch : content_main_total;
}

} // namespace uidoc
