// The car module's small services: the surface table and the paint colours handed to
// other modules, the debug page of tuning sliders (module values, fields of the first car,
// the paint colour and the surface table) and the environment texture shown in a corner.
#include "game/car/car_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace car_debug_page_cpp {

using namespace game::car::car;
namespace kit = game::kit;

namespace {

// Valid colour indices are 0 to 20; both the edit and the query below test against this before
// touching the table.
constexpr uint32_t colour_count = 21;

/// One slider of the page: its label, flags, range and variable.
struct Slider {
    // Turned into a guest address by add_slider, so it must not be resolved beforehand.
    uint32_t label;      // image offset
    uint32_t flags;
    float minimum, maximum;
    // Handed on unchanged: module cells must already be resolved with address_of, and car fields
    // given as the car's address plus an offset.
    uint32_t variable;   // guest address
};

namespace slider_flags {
constexpr uint32_t float_text = 0x11;
constexpr uint32_t integer_text = 0x12;
constexpr uint32_t integer_named = 2;
} // namespace slider_flags

/// misc_addSlider; the new slider, or 0.
uint32_t add_slider(uint8_t* rdram, trelic_context* ctx, uint32_t menu, const Slider& slider) {
    // The called routine reports the new slider through a pointer, which has to be a guest
    // address, so the result word is set aside on the guest stack.
    kit::GuestStackFrame frame(ctx, 4);
    const uint32_t out = frame.reserve(4);
    // Cleared first, so that a call that writes nothing is read back as 0 and not as old stack
    // contents.
    kit::guest_word(rdram, out) = 0;
    kit::GuestCall(rdram, ctx)
        .word(menu)
        .word(module.address_of(slider.label))
        .word(slider.flags)
        .single(slider.minimum)
        .single(slider.maximum)
        .word(slider.variable)
        .word(out)
        .call_export(kit::guest_word(rdram, words::utility), misc_slot::add_value_item);
    return kit::guest_word(rdram, out);
}

// The routine is given as an offset in this module and resolved to its loaded address here, since
// the toolkit stores a callable guest address.
void set_callback(uint8_t* rdram, trelic_context* ctx, uint32_t slider, uint32_t routine_offset) {
    kit::call_module_slot(rdram, ctx, words::gui_toolkit, ugui_slot::set_slider_callback,
                          {slider, module.address_of(routine_offset)});
}

/// cara_applyPendingType once with the slider, as the page's type sliders take it.
void apply_pending_type_with(uint8_t* rdram, trelic_context* ctx, uint32_t slider) {
    // The callback is registered even when no car exists yet; only the immediate run below depends
    // on one.
    set_callback(rdram, ctx, slider, cara_applyPendingType_offset);
    // MENDED: a page built before any car existed ran the pending type on no car (it read
    // the fields of address 0); the call waits for a current car.
    if (module.cells(rdram).u32(state::current_car) != 0) {
        module.call(rdram, ctx, cara_applyPendingType_offset, {slider});
    }
}

} // namespace

// Builds the page in dependency order: surface names, the menu itself, then sliders bound to live
// memory. The car sliders receive addresses inside the car that is current at this moment, and are
// left out altogether when there is none; the module and surface sliders are added either way.
TRELIC_FUNC void cara_buildDebugPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t strip = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    // The names sit one surface record apart in the table, but the label call takes a single
    // array, so the pointers are gathered 4 bytes apart first.
    for (uint32_t k = 0; k < surface::count; ++k) {
        s.set_u32(state::surface_names + 4 * k, kit::guest_word(rdram, surface_address(k) + surface::name));
    }
    const uint32_t id = kit::call_module_slot(rdram, ctx, words::gui_toolkit, ugui_slot::alloc_menu).v0;
    // The menu id is a signed 16-bit value. Only its low half is kept and sign-extended, so 0xFFFF
    // is passed on as -1 and not as 65535.
    const uint32_t menu = kit::call_module_slot(rdram, ctx, words::gui_toolkit, ugui_slot::get_menu,
                                                {static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(id)))})
                              .v0;
    kit::call_module_slot(rdram, ctx, words::gui_toolkit, ugui_slot::set_menu_name,
                          {menu, module.address_of(state::debug_labels)});
    kit::call_module_slot(rdram, ctx, words::gui_toolkit, ugui_slot::add_menu, {strip, menu});

    const auto cell = [](uint32_t offset) { return module.address_of(offset); };
    add_slider(rdram, ctx, menu, {0x63B8, slider_flags::float_text, -1.0f, 1.0f, cell(state::rear_axle_offset)});
    add_slider(rdram, ctx, menu, {0x63C4, slider_flags::float_text, -1.0f, 1.0f, cell(state::rear_axle_angle)});
    const uint32_t car = s.u32(state::current_car);
    if (car != 0) {
        add_slider(rdram, ctx, menu, {0x63D0, slider_flags::float_text, 0.0f, 1.0f, car + car_record::float_450});
        add_slider(rdram, ctx, menu, {0x63D8, slider_flags::float_text, 0.0f, 100.0f, car + car_record::rates_424 + 8});
        add_slider(rdram, ctx, menu, {0x63E0, slider_flags::float_text, 0.0f, 1.0f, car + car_record::float_454});
        add_slider(rdram, ctx, menu, {0x63EC, slider_flags::float_text, 0.0f, 1.0f, car + car_record::float_458});
        // The range 0 to 20 matches the 21 table colours. Moving the slider only changes the wish;
        // apply_table_colour acts on it when it differs from the applied index.
        add_slider(rdram, ctx, menu, {0x63F8, slider_flags::integer_text, 0.0f, 20.0f, car + car_record::wanted_colour});
        // Red, green and blue are three separate words, 4 bytes apart, each edited as 0 to 255.
        // They share one callback, which packs all three again whichever slider moved.
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t labels[] = {0x6400, 0x6404, 0x640C};
            const uint32_t slider = add_slider(
                rdram, ctx, menu, {labels[k], slider_flags::integer_text, 0.0f, 255.0f, cell(state::edit_colour + 4 * k)});
            set_callback(rdram, ctx, slider, cara_applyEditColour_offset);
        }
        add_slider(rdram, ctx, menu, {0x6414, slider_flags::float_text, 0.0f, 200.0f, cell(state::fade_speed)});
        const uint32_t type_slider =
            add_slider(rdram, ctx, menu, {0x6420, slider_flags::integer_named, 0.0f, 13.0f, car + car_record::wanted_type});
        apply_pending_type_with(rdram, ctx, type_slider);
    }
    // The picker changes surface_pick alone. cara_animate notices that it differs from
    // surface_index and then loads the chosen row into the work copy.
    const uint32_t picker =
        add_slider(rdram, ctx, menu, {0x6424, slider_flags::integer_named, 0.0f, 29.0f, cell(state::surface_pick)});
    kit::call_module_slot(rdram, ctx, words::gui_toolkit, ugui_slot::set_slider_labels,
                          {picker, cell(state::surface_names)});
    // This slider and the next edit the work copy, not a table row, so they need not be rebound
    // when another surface is picked; cara_animate copies the result into the table.
    add_slider(rdram, ctx, menu, {0x642C, slider_flags::float_text, 0.0f, 1.0f, cell(state::surface_work + surface::value_a)});
    const uint32_t last =
        add_slider(rdram, ctx, menu, {0x6434, slider_flags::float_text, 0.0f, 1.0f, cell(state::surface_work + surface::value_b)});
    apply_pending_type_with(rdram, ctx, last);
}

// Stores the edited colour in the table and also sends it to the car's lights. The direct send is
// needed because apply_table_colour returns early while the index is unchanged, and so would not
// notice new contents under the same index. A current car must exist.
TRELIC_FUNC void cara_applyEditColour(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord c = car_of(rdram, s.u32(state::current_car));
    // Packs red into the top byte and leaves the lowest byte 0: 255, 128, 0 becomes 0xFF800000.
    // Red needs no mask, because the shift by 24 already drops its higher bits.
    const uint32_t colour = (s.u32(state::edit_colour) << 24) | ((s.u32(state::edit_colour + 4) & 0xFFu) << 16) |
                            ((s.u32(state::edit_colour + 8) & 0xFFu) << 8);
    const int32_t index = c.s32(car_record::colour_index);
    // MENDED: with no colour applied (index -1, a cycling colour) the write landed before
    // the table; only an index of the table is written.
    if (index >= 0 && static_cast<uint32_t>(index) < colour_count) {
        s.set_u32(state::colour_table + 4 * static_cast<uint32_t>(index), colour);
    }
    kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::set_light_colours,
                          {c.u32(car_record::display_object), colour, colour, 0});
}

TRELIC_FUNC void cara_drawEnvironmentTexture(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (kit::engine_asset_get(rdram, ctx, asset::texture_type, asset::environment_texture) == 0) {
        // Leaves before the push, so the state stack stays balanced when the texture is not
        // loaded.
        return;
    }
    // Everything changed from here on is bracketed by the pop at the end, so later drawing does
    // not inherit the texture or flags.
    kit::call_module_slot(rdram, ctx, words::render_state, stat_slot::push);
    kit::call_module_slot(rdram, ctx, words::render_state, stat_slot::set_texture_index, {asset::environment_texture});
    kit::call_module_slot(rdram, ctx, words::render_state, stat_slot::set_flags, {0x20000u});
    // The lowest bit of this mask is 0x40000, so the 0x20000 set just before survives the clear.
    kit::call_module_slot(rdram, ctx, words::render_state, stat_slot::clear_flags, {0x9FFC0000u});
    kit::GuestCall(rdram, ctx)
        .single(1.0f)
        .single(1.0f)
        .single(1.0f)
        .single(1.0f)
        .call_export(kit::guest_word(rdram, words::geometry), geom_slot::set_color);
    // The two pairs each span 32 units, 292 - 260 and 42 - 10, and the coordinates run from 0 to
    // 1, so the whole texture is shown once.
    kit::GuestCall(rdram, ctx)
        .word(260)
        .word(292)
        .word(10)
        .word(42)
        .single(0.0f)
        .single(1.0f)
        .single(0.0f)
        .single(1.0f)
        .call_export(kit::guest_word(rdram, words::render_state), stat_slot::draw_rect);
    kit::call_module_slot(rdram, ctx, words::render_state, stat_slot::pop);
}

TRELIC_FUNC void cara_getSurface(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    uint32_t id = kit::Arguments(rdram, ctx).word(0);
    // Both the "no surface" id and the global switch fall back to row 0, so in these cases the
    // caller still gets a usable record address and not null. Other ids are taken as they are.
    if (id == surface::none || kit::guest_s32(rdram, global_address(globals_field::surface_lookup_off)) != 0) {
        id = 0;
    }
    // The result points into the live table, so a caller that keeps it sees later edits from the
    // debug page.
    kit::return_unsigned(ctx, surface_address(id));
}

TRELIC_FUNC void cara_getColour(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    // Read as signed so that -1, a car with no table colour, fails the range test instead of
    // becoming a huge index.
    const int32_t index = args.signed_word(0);
    // White is the answer for an index outside the table.
    uint8_t r = 255, g = 255, b = 255;
    if (index >= 0 && static_cast<uint32_t>(index) < colour_count) {
        const uint32_t colour = module.cells(rdram).u32(state::colour_table + 4 * static_cast<uint32_t>(index));
        // Undoes the packing of cara_applyEditColour: 0x12345600 gives 0x12, 0x34 and 0x56, and
        // the low byte is ignored.
        r = static_cast<uint8_t>(colour >> 24);
        g = static_cast<uint8_t>(colour >> 16);
        b = static_cast<uint8_t>(colour >> 8);
    }
    // The three outputs are single bytes and are written on both paths, so the caller never reads
    // its own old values.
    kit::guest_put_u8(rdram, args.word(1), r);
    kit::guest_put_u8(rdram, args.word(2), g);
    kit::guest_put_u8(rdram, args.word(3), b);
}

} // namespace car_debug_page_cpp
