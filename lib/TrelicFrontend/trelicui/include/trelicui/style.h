/*
 * Turns typed calls into entries of a property map, so that a wrong unit or keyword is a compile
 * error and not a bad string. The typed setters are non-virtual; set_property, remove_property and
 * the four navigation setters are the virtual points where a derived class decides what happens to
 * a value. Some setters depend on earlier calls: hide and show share a remembered display, and the
 * transform setters share one transform. A property that was never set differs from one set to
 * zero, which is why there are separate unset and auto calls.
 */
#pragma once
// A set of style properties with typed setters: screens are built with set_width(100,
// Unit::Percent) rather than style-sheet text. A plain Style only stores its properties
// (a conditional style that elements apply while some of their style names are on); an
// Element overrides set_property to put each one on its document element at once.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "trelicui/theme.h"
#include "trelicui/ui_handles.h"
#include "uidoc/property.h"
#include "uidoc/property_map.h"

namespace trelicui {

// Declared only, since Element derives from Style and its header needs this one first; a pointer
// parameter is all that is used here.
class Element;

// No length setter has a default unit, so each call names one beside its number.
enum class Unit : uint32_t { Px = 0, Dp = 1, Percent = 2 };
// Numbered from None = 0 to TableCell = 13 by position; inserting a name in the middle shifts all
// those after it.
enum class Display : uint32_t {
    None, Block, Inline, InlineBlock, FlowRoot, Flex, InlineFlex,
    Table, InlineTable, TableRow, TableRowGroup, TableColumn, TableColumnGroup, TableCell,
};
// Zero means shown here, whereas zero in Display means None.
enum class Visibility : uint32_t { Visible = 0, Hidden = 1 };
enum class Position : uint32_t { Absolute = 0, Relative = 1 };
enum class JustifyContent : uint32_t { FlexStart, FlexEnd, Center, SpaceBetween, SpaceAround, SpaceEvenly };
enum class FlexDirection : uint32_t { Row = 0, Column = 1, RowReverse = 2, ColumnReverse = 3 };
enum class FlexWrap : uint32_t { NoWrap, Wrap, WrapReverse };
enum class AlignItems : uint32_t { FlexStart, FlexEnd, Center, Baseline, Stretch };
enum class Overflow : uint32_t { Visible, Hidden, Auto, Scroll };
enum class FontStyle : uint32_t { Normal = 0, Italic = 1 };
enum class TextAlign : uint32_t { Left, Right, Center, Justify };
enum class WhiteSpace : uint32_t { Normal, Pre, NoWrap, PreWrap, PreLine };
enum class TextTransform : uint32_t { None, Capitalize, Uppercase, Lowercase };
// The enumerator Drag shares the enum's name, which is legal because the enum is scoped: write
// Drag::Drag.
enum class Drag : uint32_t { None, Drag, DragDrop, Block, Clone };
enum class TabIndex : uint32_t { None = 0, Auto = 1 };
enum class PointerEvents : uint32_t { None = 0, Auto = 1 };
enum class Cursor : uint32_t { Default = 0, Pointer = 1 };
// Clockwise from Up, so opposite directions are two apart: Right (1) and Left (3), Up (0) and Down
// (2).
enum class NavDirection : uint32_t { Up = 0, Right = 1, Down = 2, Left = 3 };

class Style {
public:
    explicit Style(ResourceId id = ResourceId{});
    virtual ~Style();
    // A copy would carry the same resource id as its source, and copying an Element through a
    // Style reference would slice it. With no move operations either, a Style stays where it was
    // constructed: hold it as a member or through a pointer.
    Style(const Style&) = delete;
    Style& operator=(const Style&) = delete;

    // Called from Style's own constructor, this would reach the base version and not an Element's
    // override.
    virtual void set_property(uidoc::PropertyId id, const uidoc::Property& property);
    // The counterpart of set_property: a class that sends properties elsewhere must override both,
    // or a removed property stays in force there.
    virtual void remove_property(uidoc::PropertyId id);
    // Navigation targets: nav-up, nav-right, nav-down or nav-left by direction.
    virtual void set_nav_auto(NavDirection direction);
    // These are virtual so that a composite can forward them; Radio, for one, passes each on to
    // its options.
    virtual void set_nav_none(NavDirection direction);
    /// "#" and the target's id, so navigation jumps to that element.
    virtual void set_nav(NavDirection direction, Element* target);
    // Takes the selector as text, so the caller needs no pointer to the target.
    virtual void set_nav_manual(NavDirection direction, const std::string& selector);
    virtual bool is_element() const { return false; }

    // The live map, not a snapshot: later changes show through the reference, which must not
    // outlive the style.
    const uidoc::PropertyMap& properties() const { return properties_; }
    ResourceId get_resource_id() const { return resource_id_; }

    // Lengths.
    void set_left(float value, Unit unit);
    void set_top(float value, Unit unit);
    void set_right(float value, Unit unit);
    void set_bottom(float value, Unit unit);
    void set_width(float value, Unit unit);
    void set_height(float value, Unit unit);
    void set_min_width(float value, Unit unit);
    void set_min_height(float value, Unit unit);
    void set_max_width(float value, Unit unit);
    void set_max_height(float value, Unit unit);
    void set_padding_left(float value, Unit unit);
    void set_padding_top(float value, Unit unit);
    void set_padding_right(float value, Unit unit);
    void set_padding_bottom(float value, Unit unit);
    void set_margin_left(float value, Unit unit);
    void set_margin_top(float value, Unit unit);
    void set_margin_right(float value, Unit unit);
    void set_margin_bottom(float value, Unit unit);
    void set_border_left_width(float value, Unit unit);
    void set_border_top_width(float value, Unit unit);
    void set_border_right_width(float value, Unit unit);
    void set_border_bottom_width(float value, Unit unit);
    void set_border_top_left_radius(float value, Unit unit);
    void set_border_top_right_radius(float value, Unit unit);
    void set_border_bottom_left_radius(float value, Unit unit);
    void set_border_bottom_right_radius(float value, Unit unit);
    void set_flex_basis(float value, Unit unit);
    void set_font_size(float value, Unit unit);
    void set_letter_spacing(float value, Unit unit);
    void set_line_height(float value, Unit unit);
    void set_row_gap(float value, Unit unit);
    void set_column_gap(float value, Unit unit);

    // Several lengths at once.
    void set_inset(float value, Unit unit);
    // The last call wins for each side: set_padding(8, Unit::Dp) and then set_padding_left(2,
    // Unit::Dp) gives 2 on the left and 8 elsewhere; in the opposite order the left is 8 too.
    void set_padding(float value, Unit unit);
    void set_margin(float value, Unit unit);
    void set_border_width(float value, Unit unit);
    void set_border_radius(float value, Unit unit);
    void set_gap(float value, Unit unit);

    // "auto".
    void set_width_auto();
    void set_height_auto();
    void set_flex_basis_auto();
    void set_margin_left_auto();
    void set_margin_top_auto();
    void set_margin_right_auto();
    void set_margin_bottom_auto();
    void set_margin_auto();

    // Not the same as setting 0, which still pins that edge to the container.
    void unset_left();
    void unset_top();
    void unset_right();
    void unset_bottom();
    // Drops translation, scale and rotation together, as they live in one property.
    void unset_transform();

    // Numbers.
    void set_opacity(float value);
    void set_flex_grow(float value);
    void set_flex_shrink(float value);
    void set_flex(float grow, float shrink);
    // For example, set_flex(1, 0, 100, Unit::Dp) starts at 100 dp, takes a share of spare room and
    // is not squeezed below 100 dp.
    void set_flex(float grow, float shrink, float basis, Unit unit);

    // Colours: as given, or a theme colour with an alpha (-1 keeps the theme's own).
    void set_background_color(const Color& color);
    // The alpha is an int because 0 is a real value, fully transparent, so "keep the theme's"
    // needs a number outside the alpha range.
    void set_background_color(theme::color color, int alpha = -1);
    void set_color(const Color& color);
    void set_color(theme::color color, int alpha = -1);
    void set_image_color(const Color& color);
    void set_image_color(theme::color color, int alpha = -1);
    void set_border_left_color(const Color& color);
    void set_border_left_color(theme::color color, int alpha = -1);
    void set_border_top_color(const Color& color);
    void set_border_top_color(theme::color color, int alpha = -1);
    void set_border_right_color(const Color& color);
    void set_border_right_color(theme::color color, int alpha = -1);
    void set_border_bottom_color(const Color& color);
    void set_border_bottom_color(theme::color color, int alpha = -1);
    void set_border_color(const Color& color);
    void set_border_color(theme::color color, int alpha = -1);

    // Keywords.
    void set_visibility(Visibility visibility);
    void set_position(Position position);
    void set_display(Display display);
    void set_justify_content(JustifyContent justify);
    void set_flex_direction(FlexDirection direction);
    void set_flex_wrap(FlexWrap wrap);
    void set_align_items(AlignItems align);
    void set_overflow_x(Overflow overflow);
    void set_overflow_y(Overflow overflow);
    void set_overflow(Overflow overflow);
    void set_font_style(FontStyle style);
    /// The weight as the keyword value (normal 400, bold 700).
    void set_font_weight(uint16_t weight);
    void set_text_align(TextAlign align);
    void set_white_space(WhiteSpace white_space);
    void set_text_transform(TextTransform transform);
    void set_drag(Drag drag);
    void set_tab_index(TabIndex tab_index);
    void set_tab_index_auto();
    void set_tab_index_none();
    void set_focusable(bool focusable);
    void set_pointer_events(PointerEvents pointer_events);

    // Strings.
    void set_cursor(Cursor cursor);
    void set_font_family(std::string_view family);

    void set_typography(theme::Typography typography);

    /// The own display (block when unset); hide and show remember it.
    Display get_display() const;
    void hide();
    void show();

    // Transform primitives, each kept when the others are set.
    void set_translate_2d(float x, float y, Unit unit);
    void set_scale_2d(float x, float y);
    void set_rotation(float degrees);

protected:
    /// One value for several properties, set in the order given.
    void set_each(std::initializer_list<uidoc::PropertyId> ids, const uidoc::Property& property);

    uidoc::PropertyMap properties_;
    // What show brings back: a Flex element that is hidden returns as Flex, not Block. The
    // starting value matches what get_display gives when no display is set.
    Display remembered_display_ = Display::Block;
    // Has no public setter, so after construction only a derived class can change it.
    ResourceId resource_id_;
};

} // namespace trelicui
