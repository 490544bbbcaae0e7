/*
 * Works out the computed values of the elements in a tree. update() walks from the root, and each
 * element that needs it goes through cascade(), which gathers the winning declarations and then
 * takes a matching value set from the sharing store or has compute_values() build one. Parents
 * must be styled before their children, because inherited values and relative font sizes come from
 * the parent's computed set. The local_ arrays only point into the sheet's rules and the inline
 * declarations, so those must stay in place while the pointers are read.
 */
#include "style_engine.h"

#include <algorithm>
#include <utility>

#include "uidoc/context.h"
#include "uidoc/keywords.h"

namespace uidoc {

namespace {

// Every part given must hold and absent parts are not tested, so an empty compound matches any
// element that is not text.
bool matches_compound(const CompoundSelector& c, const Element& e) {
    if (c.pseudo_element || e.is_text()) {
        return false;
    }
    if (!c.tag.empty() && c.tag != e.tag()) {
        return false;
    }
    if (!c.id.empty() && c.id != e.id()) {
        return false;
    }
    for (const std::string& cls : c.classes) {
        if (!e.is_class_set(cls)) {
            return false;
        }
    }
    // All the required bits must be set: a selector asking for hover and focus fails on an element
    // that is only hovered.
    if ((e.pseudo_classes() & c.pseudo_classes) != c.pseudo_classes) {
        return false;
    }
    for (const CompoundSelector& n : c.negations) {
        if (matches_compound(n, e)) {
            return false;
        }
    }
    return true;
}

// Works from right to left: the compound at index is tested on e, the earlier ones on its
// ancestors. combinators[index - 1] joins compounds index - 1 and index. A descendant step tries
// further ancestors when one fails, so in `a > b c` an outer b can match although the nearest b
// has the wrong parent.
bool matches_from(const ComplexSelector& s, int index, const Element& e) {
    if (!matches_compound(s.compounds[static_cast<size_t>(index)], e)) {
        return false;
    }
    if (index == 0) {
        return true;
    }
    const auto combinator = s.combinators[static_cast<size_t>(index - 1)];
    for (const Element* p = e.parent(); p; p = p->parent()) {
        if (matches_from(s, index - 1, *p)) {
            return true;
        }
        // A child combinator allows only the direct parent, so the climb ends after one step.
        if (combinator == ComplexSelector::Combinator::child) {
            return false;
        }
    }
    return false;
}

} // namespace

// The check for an empty selector also keeps the starting index from being -1.
bool StyleEngine::matches(const ComplexSelector& selector, const Element& element) {
    return !selector.compounds.empty() &&
           matches_from(selector, static_cast<int>(selector.compounds.size()) - 1, element);
}

// 10dp at ratio 1.5 gives 15, and 50% of a base of 200 gives 100.
float StyleEngine::resolve(const Property& p, float percent_base, float dp_ratio) {
    switch (p.unit) {
    case Unit::dp: return p.number * dp_ratio;
    case Unit::percent: return p.number * percent_base / 100.0f;
    case Unit::px:
    case Unit::number:
    case Unit::none: return p.number;
    // Keywords and the remaining units count as 0, so a caller that must tell `auto` from a zero
    // length has to look at the unit first.
    default: return 0.0f;
    }
}

void StyleEngine::cascade(Element& e, const StyleSheet& sheet, float dp_ratio, StyleSharing& sharing,
                          bool& layout_changed) {
    // Text has no rules or declarations of its own: it computes from nothing local.
    static const std::array<const Property*, property_count> nothing_local{};
    if (!e.is_text()) {
        // The array is kept between passes and emptied each time, or declarations of rules that no
        // longer match would linger.
        if (!e.local_) e.local_ = std::make_unique<std::array<const Property*, property_count>>();
        e.local_->fill(nullptr);
    }
    const std::array<const Property*, property_count>& local_values = e.local_ ? *e.local_ : nothing_local;
    // The inputs identify a value set: the parent's set, the matched rules in cascade order and
    // the inline declarations.
    CascadeInputs inputs;
    if (e.parent_) inputs.parent = e.parent_->computed_;
    if (!e.is_text()) {
        // Matching rules by specificity, then order; later entries overwrite.
        std::vector<const StyleRule*>& matched = inputs.rules;
        for (const StyleRule& rule : sheet.rules()) {
            if (matches(rule.selector, e)) {
                matched.push_back(&rule);
            }
        }
        std::stable_sort(matched.begin(), matched.end(), [](const StyleRule* a, const StyleRule* b) {
            return a->selector.specificity != b->selector.specificity
                       ? a->selector.specificity < b->selector.specificity
                       : a->order < b->order;
        });
        for (const StyleRule* rule : matched) {
            for (const Declaration& d : rule->declarations) {
                (*e.local_)[static_cast<size_t>(d.id)] = &d.value;
            }
        }
        // Written after the rules, so inline declarations win whatever a rule's specificity.
        for (const auto& [id, value] : e.inline_) {
            (*e.local_)[static_cast<size_t>(id)] = &value;
        }
        inputs.inline_declarations = &e.inline_;
    }
    // Elements with equal inputs share one set, hence the const: changing it would restyle them
    // all.
    std::shared_ptr<const ComputedValues> next = sharing.find(inputs);
    if (!next) {
        next = compute_values(local_values, inputs.parent.get(), dp_ratio);
        sharing.add(inputs, next);
    }
    if (!e.computed_) {
        layout_changed = true;
        e.geometry_dirty_ = true;
    } else if (e.computed_ != next) {
        // A different pointer can still hold equal values, so the sets are compared one by one. A
        // change that leaves layout alone marks only the geometry, and the loop goes on because a
        // later property may affect layout; once both flags are set there is nothing left to find.
        for (size_t i = 0; i < static_cast<size_t>(property_count); ++i) {
            if (!(*e.computed_)[i].same_value((*next)[i])) {
                e.geometry_dirty_ = true;
                if (affects_layout(static_cast<PropertyId>(i))) {
                    layout_changed = true;
                    break;
                }
            }
        }
    }
    e.computed_ = std::move(next);
}

// Fills every slot: the local declaration first, then the parent's value if the property is
// inherited, otherwise the default.
std::shared_ptr<const ComputedValues> StyleEngine::compute_values(const std::array<const Property*, property_count>& local,
                                                                  const ComputedValues* parent_computed,
                                                                  float dp_ratio) {
    auto next = std::make_shared<ComputedValues>();
    for (size_t i = 0; i < static_cast<size_t>(property_count); ++i) {
        const auto id = static_cast<PropertyId>(i);
        const Property* chosen = local[i];
        if (!chosen) {
            chosen = (parent_computed && is_inherited(id)) ? &(*parent_computed)[i] : &default_value(id);
        }
        (*next)[i] = *chosen;
    }
    // Font sizes are kept in px so that children inherit the size, not the percentage.
    const size_t size_index = static_cast<size_t>(PropertyId::font_size);
    // The parent's size is already in px, having gone through this function. With a parent at
    // 20px, 150% becomes 30px, and a child without its own size copies those 30px instead of
    // applying 150% again.
    const float parent_size =
        parent_computed ? (*parent_computed)[size_index].number : default_value(PropertyId::font_size).number;
    Property& size = (*next)[size_index];
    size = Property::length(resolve(size, parent_size, dp_ratio), Unit::px);
    return next;
}

void StyleEngine::style_scrollbar(std::unique_ptr<Element>& bar, Element& owner, const char* tag,
                                  const StyleSheet& sheet, float dp_ratio, StyleSharing& sharing,
                                  bool& layout_changed) {
    if (!bar) {
        // The bar, its track and its slider are styled by the sheets like children of the
        // scrolling element, but are not among its children.
        bar = std::make_unique<Element>(nullptr, tag);
        auto track = std::make_unique<Element>(nullptr, "slidertrack");
        auto slider = std::make_unique<Element>(nullptr, "sliderbar");
        // Set as inline properties, so no sheet rule can change the display of the parts. The flag
        // makes walk() ignore their overflow.
        for (auto* part : {bar.get(), track.get(), slider.get()}) {
            part->set_property(PropertyId::display, Property::make_keyword(kw::display_block));
            part->scrollbar_part_ = true;
        }
        // The parts go straight into children_, so parent_ is set by hand; selector matching and
        // inheritance both climb through it.
        track->parent_ = bar.get();
        slider->parent_ = bar.get();
        bar->children_.push_back(std::move(track));
        bar->children_.push_back(std::move(slider));
    }
    bar->parent_ = &owner;
    bar->style_dirty_ = true;
    // The bar is not in the owner's children_, so walk()'s loop over the children would not reach
    // it.
    walk(*bar, sheet, dp_ratio, true, sharing, layout_changed);
}

void StyleEngine::walk(Element& e, const StyleSheet& sheet, float dp_ratio, bool force, StyleSharing& sharing,
                       bool& layout_changed) {
    // Once an element is restyled its whole subtree is too, as descendants may inherit from it or
    // match through its state.
    force = force || e.style_dirty_;
    if (force) {
        cascade(e, sheet, dp_ratio, sharing, layout_changed);
        e.style_dirty_ = false;
        // A sheet may give the bars themselves overflow (`* { overflow: scroll }`): bars of
        // bars would never end.
        const int ox = e.scrollbar_part_ ? kw::overflow_visible
                                         : (*e.computed_)[static_cast<size_t>(PropertyId::overflow_x)].keyword;
        const int oy = e.scrollbar_part_ ? kw::overflow_visible
                                         : (*e.computed_)[static_cast<size_t>(PropertyId::overflow_y)].keyword;
        // A bar is created when first needed and is not removed here if the overflow changes
        // later.
        if (oy == kw::overflow_auto || oy == kw::overflow_scroll) {
            style_scrollbar(e.scrollbar_vertical_, e, "scrollbarvertical", sheet, dp_ratio, sharing, layout_changed);
        }
        if (ox == kw::overflow_auto || ox == kw::overflow_scroll) {
            style_scrollbar(e.scrollbar_horizontal_, e, "scrollbarhorizontal", sheet, dp_ratio, sharing,
                            layout_changed);
        }
    }
    // Clean elements are still walked through, since a dirty one may lie below them.
    for (auto& c : e.children_) {
        walk(*c, sheet, dp_ratio, force, sharing, layout_changed);
    }
}

bool StyleEngine::update(Element& root, const StyleSheet& sheet, float dp_ratio, bool all, StyleSharing& sharing) {
    bool layout_changed = false;
    walk(root, sheet, dp_ratio, all, sharing, layout_changed);
    // Comes after the walk, when the restyled elements have let go of their former sets.
    sharing.drop_unused();
    return layout_changed;
}

} // namespace uidoc
