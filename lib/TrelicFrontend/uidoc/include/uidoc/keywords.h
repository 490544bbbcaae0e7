#pragma once
// Keyword values of the keyword properties, in the order their style-sheet words are
// listed (the value is the index).
namespace uidoc::kw {

inline constexpr int auto_ = 0; // "auto" of lengths, flex-basis and z-index

enum Display { display_none, display_block, display_inline, display_inline_block, display_flow_root,
               display_flex, display_inline_flex };
enum Position { position_static, position_relative, position_absolute, position_fixed };
enum FlexDirection { row, row_reverse, column, column_reverse };
enum FlexWrap { nowrap, wrap, wrap_reverse };
enum JustifyContent { justify_flex_start, justify_flex_end, justify_center, justify_space_between,
                      justify_space_around, justify_space_evenly };
enum AlignItems { align_flex_start, align_flex_end, align_center, align_baseline, align_stretch };
/// align-self adds "auto" in front of the align-items words.
enum AlignSelf { self_auto, self_flex_start, self_flex_end, self_center, self_baseline, self_stretch };
enum Overflow { overflow_visible, overflow_hidden, overflow_auto, overflow_scroll };
enum TextAlign { text_left, text_right, text_center, text_justify };
enum WhiteSpace { ws_normal, ws_pre, ws_nowrap, ws_pre_wrap, ws_pre_line };
enum TextTransform { tt_none, tt_capitalize, tt_uppercase, tt_lowercase };
enum Visibility { visible, hidden };
enum FontStyle { font_normal, font_italic };
enum BoxSizing { content_box, border_box };
enum Drag { drag_none, drag_drag, drag_drop, drag_block, drag_clone };
enum NoneAuto { none, auto_on }; // tab-index, focus, pointer-events, nav-*

} // namespace uidoc::kw
