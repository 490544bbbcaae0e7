#pragma once
// Layout: block flow, inline text, flex boxes and positioned boxes, into each element's
// LayoutBox. Runs over a whole document when something that layout reads changed.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "svg_size_cache.h"
#include "uidoc/element.h"
#include "uidoc/font_engine.h"

namespace uidoc {

class LayoutEngine {
public:
    LayoutEngine(FontEngine* fonts, float dp_ratio) : fonts_(fonts), dp_(dp_ratio), run_(next_run()) {}

    void layout_root(Element& root, float viewport_width, float viewport_height);

    /// The face and metrics an element's text uses (metrics rounded to whole pixels).
    struct TextStyle {
        FontFaceHandle face = 0;
        float ascent = 0.0f;
        float descent = 0.0f;
        float line_height = 0.0f;
        float letter_spacing = 0.0f;
    };
    TextStyle text_style(Element& e);
    /// Where an atomic inline box's baseline is, from its border box's top.
    float atomic_baseline(Element& e);

private:
    static constexpr float unbounded = std::numeric_limits<float>::infinity();

    // Style reading.
    float length(Element& e, PropertyId id, float percent_base);
    bool is_auto(Element& e, PropertyId id);
    bool is_definite(Element& e, PropertyId id, std::optional<float> percent_base);
    int keyword(Element& e, PropertyId id);
    bool border_box_sizing(Element& e);
    bool out_of_flow(Element& e);
    bool is_inline_level(Element& e);
    bool is_collapsible_blank(Element& e);
    bool margins_pass_through(Element& e);
    /// An empty block in flow, whose top and bottom margins adjoin.
    bool margins_collapse_through(Element& e);

    void compute_edges(Element& e, float cb_width);
    float pad_border_h(const Element& e) const;
    float pad_border_v(const Element& e) const;
    /// A width or height property value as a border-box size, or nothing when auto.
    std::optional<float> specified_border_size(Element& e, bool horizontal, std::optional<float> percent_base);
    float clamp_border_size(Element& e, bool horizontal, float size, std::optional<float> percent_base);

    /// Sizes the element and lays out what is inside; the caller places it.
    void layout_box(Element& e, float cb_width, std::optional<float> cb_height,
                    std::optional<float> border_width = {}, std::optional<float> border_height = {});
    void size_box(Element& e, float cb_width, std::optional<float> cb_height, std::optional<float> border_width,
                  std::optional<float> border_height);
    /// Puts back what the box's last sizing in this run left, when it was asked the same
    /// and its content's extent has not moved since; false when it must be laid out.
    bool reuse_last_sizing(Element& e, float cb_width, std::optional<float> cb_height,
                           std::optional<float> border_width, std::optional<float> border_height);
    float layout_content(Element& e, float content_width, std::optional<float> content_height);
    float layout_flow(Element& e, float content_width, std::optional<float> content_height);
    float layout_flex(Element& e, float content_width, std::optional<float> content_height);
    void layout_absolutes(Element& cb);
    void collect_absolutes(Element& e, std::vector<Element*>& out);
    void apply_relative(Element& e, float cb_width, std::optional<float> cb_height);
    void measure_scroll(Element& e);
    /// Widens `right` and `bottom` to the border boxes inside `e` that overflow it, through
    /// every descendant that does not clip; offsets are from the measuring box's padding edge.
    void extend_by_overflowing_descendants(Element& e, float dx, float dy, float& right, float& bottom);
    /// The reach of the boxes below `e` (which does not clip), kept on it for this run.
    const Element::DescendantReach& descendant_reach(Element& e);
    /// A box about to be laid out: its own and its ancestors' reaches no longer hold.
    static void forget_reach_up_from(Element& e);

    /// Lays out a run of inline-level siblings as lines; returns their height. With
    /// `measure` only the widest line is found (into widest), nothing is placed.
    float layout_inline(Element& container, const std::vector<Element*>& run, float left, float top, float width,
                        bool measure, bool min_content, float* widest);

    /// The border box width the content wants: min-content or max-content.
    float intrinsic_width(Element& e, bool min_content);
    /// The same before the box's own min and max width: what a flex item's base size is.
    float unclamped_intrinsic_width(Element& e, bool min_content);
    Element::IntrinsicWidth intrinsic_widths(Element& e, bool min_content);
    Element::IntrinsicWidth measure_intrinsic_width(Element& e, bool min_content);
    float shrink_to_fit(Element& e, float available_border_width);
    /// An image's content size for a content width (or, without one, its own).
    bool is_image(Element& e);
    /// An image's own size, asked of the element once per layout.
    Vector2i intrinsic_image_size(Element& e);
    float image_width_for_height(Element& e, std::optional<float> content_height);
    float image_height_for_width(Element& e, float content_width);

    static uint64_t next_run();

    FontEngine* fonts_;
    float dp_;
    /// Tells this layout's memos on the elements from those of earlier ones.
    uint64_t run_;
    /// While set, this element's own width and height count as auto: its content's size
    /// is being measured (a flex item's automatic minimum).
    Element* content_only_ = nullptr;
    /// The border-box height the box sized last wanted before its own min and max height
    /// (a column flex item's base size).
    float content_border_height_ = 0.0f;
    /// Styles do not change during a layout: each element's text style is looked up once.
    std::unordered_map<const Element*, TextStyle> text_styles_;
    std::unordered_map<const Element*, Vector2i> image_sizes_;
    SvgSizeLookup svg_files_;
    /// Text is measured again and again as boxes are tried at several sizes: each word
    /// once per pass (keyed by face, letter spacing and text).
    std::unordered_map<std::string, float> word_widths_;
    std::string word_key_;
    float word_width(const TextStyle& style, std::string_view text);
};

} // namespace uidoc
