/*
 * Pairs the recursive painting calls with a small copy of the render state they share, so that
 * repeated state changes can be skipped.
 */
#pragma once
// Painting a laid-out document through the render interface: boxes, text, scrollbars,
// clipping, transforms, opacity and z-order.
#include "uidoc/document.h"
#include "uidoc/font_engine.h"
#include "paint_order.h"
#include "uidoc/form_controls.h"

namespace uidoc {

// Holds the render interface and the fonts without owning them, so both must outlive the painter.
// With null fonts, text and caret are left out and boxes are still drawn.
class Painter {
public:
    Painter(RenderInterface& render, FontEngine* fonts, float dp_ratio) : render_(render), fonts_(fonts), dp_(dp_ratio) {}
    void paint(Document& document);

private:
    using Clip = ClipArea;
    void paint_element(Element& e, const Matrix4& parent, bool transformed, float opacity, const Clip& clip);
    void paint_box(Element& e, float x, float y, float opacity);
    void paint_text(Element& e, float x, float y, float opacity);
    void paint_scrollbars(Element& e, float x, float y, float opacity);
    void paint_caret(TextInputElement& input, float opacity);
    void paint_bar(Element& part, const Rect& rect, float opacity);
    void use_transform(const Matrix4& m, bool on);
    void use_clip(const Clip& clip);
    BoxStyle box_style(Element& e, float width, float height, float opacity);

    RenderInterface& render_;
    FontEngine* fonts_;
    float dp_;
    bool transform_on_ = false;
    Matrix4 transform_;
    bool scissor_on_ = false;
    // Meaningful only while scissor_on_ is true.
    int scissor_[4] = {0, 0, 0, 0};
    // Refilled for each scrollbar part and for the caret and drawn at once, so nothing in it
    // lasts.
    Mesh scratch_;
};

} // namespace uidoc
