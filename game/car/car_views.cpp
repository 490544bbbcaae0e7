// Each view's look at the cars: before a channel draws, the environment texture is
// grabbed from the framebuffer, texture 1078 scrolls with the current car's speed, and
// every car's body and lamp billboards are shown or hidden for that channel, the
// billboards turned toward its eye. Also the lamp part shown with the lamps' state.
#include "game/car/car_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace car_views_cpp {

using namespace game::car::car;
namespace kit = game::kit;

namespace {

// Bounds the walk in cara_prepareView, which goes by the table's entries rather than by the car
// count.
constexpr uint32_t table_entries = 8;
constexpr int32_t view_callback_order = 20;
constexpr uint32_t texture_side = 32;
constexpr uint32_t texture_row_bytes = 64;
constexpr uint32_t texture_pixels = 0x0C;
constexpr uint32_t grab_start = 0x3CC0;   // line 24, pixel 96
constexpr uint32_t grab_line_step = 1280; // every second line
constexpr uint32_t grab_pixel_step = 8;   // every fourth pixel
constexpr uint16_t grey = 0x7BDF;

void show(uint8_t* rdram, trelic_context* ctx, uint32_t object, bool shown) {
    kit::call_module_slot(rdram, ctx, words::display_objects, shown ? dobj_slot::add_flags : dobj_slot::clear_flags,
                          {object, object_flag::drawn});
}

// Reads through the channel's variadic key list, which must finish with the end key. The eye
// argument is a guest address with room for three floats.
void channel_eye(uint8_t* rdram, trelic_context* ctx, uint32_t channel, uint32_t eye) {
    kit::GuestCall(rdram, ctx, kit::ArgumentLayout::Prototype::variadic)
        .word(channel)
        .word(chan_key::eye)
        .word(eye)
        .word(chan_key::end)
        .call_export(kit::guest_word(rdram, words::channels), chan_slot::get);
}

} // namespace

// Hooks cara_prepareView into the channel's callback list. The list's address has to be fetched
// from the channel first, into a word on the guest stack, before the callback can be added to it.
TRELIC_FUNC void cara_registerViewCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = kit::Arguments(rdram, ctx).word(0);
    kit::GuestStackFrame frame(ctx, 12);
    const uint32_t out = frame.reserve(12);
    kit::GuestCall(rdram, ctx, kit::ArgumentLayout::Prototype::variadic)
        .word(channel)
        .word(chan_key::callback_list)
        .word(out)
        .word(chan_key::end)
        .call_export(kit::guest_word(rdram, words::channels), chan_slot::get);
    kit::call_module_slot(rdram, ctx, words::callback_lists, cbck_slot::add,
                          {kit::guest_word(rdram, out), module.address_of(cara_prepareView_offset), 0,
                           view_callback_order});
}

// Runs for each channel it was registered on. The cars' display objects are shared by the views,
// so their flags and lamp matrices hold only for the channel being prepared and are written again
// for the next.
TRELIC_FUNC void cara_prepareView(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t channel = kit::Arguments(rdram, ctx).signed_word(0);
    const kit::GuestRecord s = module.cells(rdram);
    // The grab is made only with fewer than two players; otherwise the texture keeps the pixels it
    // has.
    if (kit::guest_s32(rdram, global_address(game::main_segment::game_globals::players)) < 2) {
        module.call(rdram, ctx, cara_grabEnvironmentTexture_offset, {1});
    }
    const uint32_t current = s.u32(state::current_car);
    if (current != 0 && kit::engine_asset_get(rdram, ctx, asset::texture_type, asset::scrolled_texture) != 0) {
        const float k = s.f32(state::scroll_factor) * car_of(rdram, current).f32(car_record::speed);
        // The two codes lie one word apart, and the first gets twice the offset of the second: a
        // factor of 0.5 at speed 10 gives k = 5, so offsets of 10 and 5.
        for (const auto& [code, value] : {std::pair{0u, 2.0f * k}, std::pair{4u, k}}) {
            kit::call_module_slot(rdram, ctx, words::utility, misc_slot::set_texture_offset,
                                  {asset::scrolled_texture, module.address_of(state::scroll_codes + code), bits(value)});
        }
    }
    for (uint32_t i = 0; i < table_entries; ++i) {
        const uint32_t car = s.u32(state::car_table + 4 * i);
        // An empty entry ends the walk, so the table must be filled from the front without gaps.
        if (car == 0) {
            return;
        }
        const kit::GuestRecord c = car_of(rdram, car);
        const int32_t loaded = c.s32(car_record::loaded_type);
        // A type of -1 cannot index the type table. It ends the walk too, leaving the flags of
        // later cars as they were.
        if (loaded == -1) {
            return;
        }
        const uint32_t view = c.u32(car_record::view);
        // A car is hidden in the channel its own view names unless shown_in_own_view is set. With
        // that flag clear and a view naming channel 2, it is drawn in channel 1 but not in 2; with
        // no view at all it is drawn in neither.
        const bool visible = c.s32(car_record::shown) != 0 &&
                             (c.s32(car_record::shown_in_own_view) != 0 ||
                              (view != 0 && kit::guest_s16(rdram, view) != channel));
        show(rdram, ctx, c.u32(car_record::display_object), visible);
        const kit::GuestRecord type = type_of(rdram, loaded);
        // For such a type the lamp objects keep the flags cara_loadType cleared when the type was
        // loaded.
        if (type.s32(car_type::has_lamp_billboards) == 0) {
            continue;
        }
        const bool lamps = visible && c.u8(car_record::lights_on) != 0;
        for (uint32_t k = 0; k < 4; ++k) {
            show(rdram, ctx, c.u32(car_record::lamp_object + 4 * k), lamps);
        }
        // Turning the billboards is left out when they will not be drawn. It has to be done per
        // channel, because each eye sees them from another direction.
        if (lamps) {
            module.call(rdram, ctx, cara_orientLampBillboards_offset, {car, type.address(), static_cast<uint32_t>(channel)});
        }
    }
}

// Builds one rotation facing along the line from the eye to the car's body and uses it for all
// four lamps, changing only the translation between them.
TRELIC_FUNC void cara_orientLampBillboards(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t car = args.word(0);
    const kit::GuestRecord type(rdram, args.word(1));
    const uint32_t channel = args.word(2);
    const kit::GuestRecord c = car_of(rdram, car);
    if (c.u8(car_record::lamp_billboards) == 0 || module.cells(rdram).u8(state::stretch_mode) != 0) {
        return;
    }
    kit::GuestStackFrame frame(ctx, matrix_bytes + 12);
    const uint32_t m = frame.reserve(matrix_bytes);
    const uint32_t eye = frame.reserve(12);
    channel_eye(rdram, ctx, channel, eye);
    // The identity supplies more than a start value: its third row, (0, 0, 1), is the up direction
    // the first cross product needs.
    kit::call_module_slot(rdram, ctx, words::float_matrices, fmtx_slot::identity, {m});
    const Vec3 body = load_vec3(rdram, car + car_record::body_position);
    const Vec3 from = load_vec3(rdram, eye);
    // The eye's slot is reused here for the offset from the eye to the body, which becomes the
    // facing row once normalized.
    store_vec3(rdram, eye, {body.x - from.x, body.y - from.y, body.z - from.z});
    const uint32_t vectors = words::vectors;
    kit::call_module_slot(rdram, ctx, vectors, fvec_slot::normalize, {m + 16, eye});
    // The first row comes from facing and up, then the third is rebuilt from the first two so that
    // all three are at right angles. Facing (0, 1, 0) gives a first row of (1, 0, 0) and a third
    // of (0, 0, 1), the identity again.
    kit::call_module_slot(rdram, ctx, vectors, fvec_slot::cross, {m, m + 16, m + 32});
    kit::call_module_slot(rdram, ctx, vectors, fvec_slot::normalize, {m, m});
    kit::call_module_slot(rdram, ctx, vectors, fvec_slot::cross, {m + 32, m, m + 16});
    kit::call_module_slot(rdram, ctx, vectors, fvec_slot::normalize, {m + 32, m + 32});
    for (uint32_t i = 0; i < 4; ++i) {
        // The type keeps the lamp offsets in the body's own frame, so the body's world matrix
        // places each one. Only the translation row is written, which leaves the shared rotation
        // intact for the next lamp.
        kit::call_module_slot(rdram, ctx, words::float_matrices, fmtx_slot::transform_point,
                              {car + car_record::body_world_matrix, m + translation_row,
                               type.field_address(car_type::lamp_offset + 12 * i)});
        kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::set_joint_matrix,
                              {c.u32(car_record::lamp_object + 4 * i), 0, m, 0});
    }
}

// Fills the environment texture with a 32 by 32 sample of the draw buffer, or with plain grey when
// the argument is zero. Nothing is written if the texture is not loaded.
TRELIC_FUNC void cara_grabEnvironmentTexture(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const bool from_framebuffer = kit::Arguments(rdram, ctx).word(0) != 0;
    const uint32_t current = kit::call_module_slot(rdram, ctx, words::texture_binding, text_slot::peek_shared_buffer).v0;
    const uint32_t texture = kit::engine_asset_get(rdram, ctx, asset::texture_type, asset::environment_texture);
    const uint32_t framebuffer = kit::call_module_slot(rdram, ctx, words::graphics_manager, gmgr_slot::get_draw_buffer).v0;
    if (texture == 0) {
        return;
    }
    const uint32_t pixels = kit::guest_word(rdram, texture + texture_pixels);
    // Pixels at the address peek_shared_buffer returned are left alone, as are missing ones.
    if (pixels == 0 || pixels == current) {
        return;
    }
    for (uint32_t column = 0; column < texture_side; ++column) {
        for (uint32_t k = 0; k < texture_side; ++k) {
            // The picture is stored upside down: the first line sampled, k = 0, goes to row 31 and
            // the last to row 0.
            const uint32_t row = texture_side - 1 - k;
            // Odd rows hold their texels as a block load leaves them: the word halves swapped.
            const uint32_t index = (row & 1u) != 0 ? column ^ 2u : column;
            const uint16_t texel =
                from_framebuffer ? kit::guest_u16(rdram, framebuffer + grab_start + k * grab_line_step + column * grab_pixel_step)
                                 : grey;
            // For k = 0 and column 1 the row is 31, which is odd, so the index is 1 ^ 2 = 3 and
            // the texel lands at byte 31 * 64 + 6 = 1990.
            kit::guest_put_u16(rdram, pixels + row * texture_row_bytes + 2 * index, texel);
        }
    }
}

// Brings the lamp part in line with lights_on. cara_loadType hides the part of a new type whatever
// the lights are doing, so this has to follow a type change for lit lamps to show.
TRELIC_FUNC void cara_applyLampPart(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord c = car_of(rdram, kit::Arguments(rdram, ctx).word(0));
    const int32_t loaded = c.s32(car_record::loaded_type);
    if (loaded == -1) {
        return;
    }
    const int32_t lamp_part = type_of(rdram, loaded).s32(car_type::lamp_part);
    if (lamp_part == -1) {
        return;
    }
    kit::GuestCall(rdram, ctx, kit::ArgumentLayout::Prototype::variadic)
        .word(c.u32(car_record::display_object))
        .signed_word(c.u8(car_record::lights_on) != 0 ? dobj_key::show_part : dobj_key::hide_part)
        .signed_word(lamp_part)
        .word(dobj_key::end)
        .call_export(kit::guest_word(rdram, words::display_objects), dobj_slot::set);
}

} // namespace car_views_cpp
