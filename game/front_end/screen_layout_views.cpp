// Views and borders: a layout's cameras given their viewports, every assigned view
// rendered (or filled white while the views are switched off), the border rectangles
// drawn in the border colour, and the cameras handed out.
#include <initializer_list>

#include "game/car/camera.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace screen_layout_views_cpp {

using namespace game::front_end::screen_layout;
namespace kit = game::kit;
namespace camm_slot = game::car::camera::slot;
namespace geom_slot = game::engine::geometry_builder::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;

// Passes integer words only; a callee that takes floats needs its own GuestCall, as in
// set_fill_colour.
kit::CallResult neighbour(uint8_t* rdram, trelic_context* ctx, uint32_t slot_word, uint32_t slot,
                          std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_word, slot, words);
}

// The fill call carries no colour of its own, so this has to run before the rectangles it is meant
// for.
void set_fill_colour(uint8_t* rdram, trelic_context* ctx, float r, float g, float b, float a) {
    kit::GuestCall call(rdram, ctx);
    call.single(r).single(g).single(b).single(a).call_export(kit::guest_word(rdram, neighbours::geometry),
                                                             geom_slot::set_color);
}

// Gives a guest address, not a record. The number is used as it comes, so it must be the index of
// an existing layout.
uint32_t layout_record(int32_t number) {
    return module.address_of(state::layouts) + layout::bytes * static_cast<uint32_t>(number);
}

/// A record value as the word a callee takes (sign-extended).
uint32_t word_of(int16_t value) {
    // A coordinate of -8 becomes 0xFFFFFFF8; a plain widening of its 16 bits would give 65528.
    return static_cast<uint32_t>(int32_t{value});
}

// Records the layout number, then copies cameras from the caller's list, giving camera i the
// layout's viewport i. A zero in the list ends it early.
TRELIC_FUNC void scrn_setLayout(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const int16_t number = static_cast<int16_t>(args.word(0));
    const uint32_t camera_list = args.word(1);
    const kit::GuestRecord s = module.record(rdram, state::screen);
    s.set_u16(screen::layout_number, static_cast<uint16_t>(number));
    const kit::GuestRecord l(rdram, layout_record(number));
    // Starts at 0 and grows by one after a camera has its viewport, so the count covers exactly
    // the non-zero cameras stored by this call.
    s.set_u16(screen::camera_count, 0);
    const int32_t views = l.s16(layout::views);
    // Taken from the layout's own view count, not from the cameras supplied: a four-view layout
    // given two cameras still marks both as split.
    const uint32_t split = views > 1 ? 1 : 0;
    // MENDED: a record of more than four views wrote cameras over the count and the colour.
    for (int32_t i = 0; i < views && i < static_cast<int32_t>(layout::most_views); ++i) {
        const uint32_t camera = kit::guest_word(rdram, camera_list + 4 * static_cast<uint32_t>(i));
        const uint32_t slot = screen::cameras + 4 * static_cast<uint32_t>(i);
        // Stored before the zero test, so the terminating zero lands in its slot too. Slots after
        // it keep older cameras, which is why readers must go by camera_count.
        s.set_u32(slot, camera);
        if (camera == 0) {
            break;
        }
        const kit::GuestRecord box(rdram,
                                   l.field_address(layout::viewports + layout::box_bytes * static_cast<uint32_t>(i)));
        // The attributes are key and value pairs of no fixed number, so camera_key::end must stay
        // last.
        neighbour(rdram, ctx, neighbours::cameras, camm_slot::set_attributes,
                  {camera, camera_key::x0, word_of(box.s16(layout::x0)), camera_key::x1, word_of(box.s16(layout::x1)),
                   camera_key::y0, word_of(box.s16(layout::y0)), camera_key::y1, word_of(box.s16(layout::y1)),
                   camera_key::split, split, camera_key::end});
        s.set_u16(screen::camera_count, static_cast<uint16_t>(s.s16(screen::camera_count) + 1));
    }
}

// Changes the number alone. The cameras, their count and their viewports stay as the last
// scrn_setLayout left them, so views are still rendered while the borders become those of layout
// 0.
TRELIC_FUNC void scrn_resetLayoutMode(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.record(rdram, state::screen).set_u16(screen::layout_number, 0);
}

// Takes the address of a layout record, not its number, and draws in the fill colour the caller
// has already set.
TRELIC_FUNC void scrn_drawLayoutBorders(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord l(rdram, kit::Arguments(rdram, ctx).word(0));
    if (module.cells(rdram).s32(state::borders_off) != 0) {
        return;
    }
    const int32_t rectangles = l.s16(layout::rectangles);
    for (int32_t i = 0; i < rectangles; ++i) {
        const kit::GuestRecord box(rdram,
                                   l.field_address(layout::borders + layout::box_bytes * static_cast<uint32_t>(i)));
        // The corners go as x0, y0, x1, y1, while the camera attributes above are listed as x0,
        // x1, y0, y1; the two orders must not be mixed up.
        neighbour(rdram, ctx, neighbours::geometry, geom_slot::fill_rect,
                  {word_of(box.s16(layout::x0)), word_of(box.s16(layout::y0)), word_of(box.s16(layout::x1)),
                   word_of(box.s16(layout::y1))});
    }
}

TRELIC_FUNC void scrn_renderViews(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.record(rdram, state::screen);
    // The count is read again on every pass: a view's rendering may set a new layout.
    for (int32_t i = 0; i < s.s16(screen::camera_count); ++i) {
        const uint32_t camera = s.u32(screen::cameras + 4 * static_cast<uint32_t>(i));
        // The update runs before the test of views_off, so cameras keep being updated while their
        // pictures are switched off.
        neighbour(rdram, ctx, neighbours::cameras, camm_slot::update, {camera});
        if (kit::guest_s32(rdram, views_off) == 0) {
            neighbour(rdram, ctx, neighbours::cameras, camm_slot::activate, {camera});
        } else {
            // Set anew for each view, so the white does not depend on what an earlier call left as
            // the fill colour.
            set_fill_colour(rdram, ctx, 1.0f, 1.0f, 1.0f, 1.0f);
            neighbour(rdram, ctx, neighbours::geometry, geom_slot::fill_rect, {0, 0, 320, 240});
        }
    }
}

TRELIC_FUNC void scrn_drawBorders(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.record(rdram, state::screen);
    // Set once for both border calls below, neither of which sets a colour.
    set_fill_colour(rdram, ctx, s.f32(screen::border_red), s.f32(screen::border_green), s.f32(screen::border_blue),
                    1.0f);
    // Only the low 16 bits of the returned register are used as the size.
    const uint32_t width = neighbour(rdram, ctx, neighbours::graphics_manager, gmgr_slot::get_screen_width).v0 & 0xFFFF;
    const uint32_t height =
        neighbour(rdram, ctx, neighbours::graphics_manager, gmgr_slot::get_screen_height).v0 & 0xFFFF;
    // The viewport covers the whole screen, so that borders are not confined to the last view's
    // box.
    neighbour(rdram, ctx, neighbours::graphics_manager, gmgr_slot::push_viewport, {0, width, 0, height});
    const uint32_t current = layout_record(s.s16(screen::layout_number));
    // A layout may ask for layout 0's borders as well. They are drawn first, so its own rectangles
    // lie on top where the two overlap.
    if (kit::guest_s16(rdram, current + layout::with_layout_0) != 0) {
        module.call(rdram, ctx, scrn_drawLayoutBorders_offset, {layout_record(0)});
    }
    module.call(rdram, ctx, scrn_drawLayoutBorders_offset, {current});
}

// Returns the count and writes that many camera addresses to the caller's buffer, which needs room
// for layout::most_views words. With no cameras it returns 0 and leaves the buffer untouched.
TRELIC_FUNC void scrn_getCameras(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t out = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.record(rdram, state::screen);
    const int32_t count = s.s16(screen::camera_count);
    for (int32_t i = 0; i < count; ++i) {
        kit::guest_word(rdram, out + 4 * static_cast<uint32_t>(i)) =
            s.u32(screen::cameras + 4 * static_cast<uint32_t>(i));
    }
    kit::return_signed(ctx, count);
}

} // namespace screen_layout_views_cpp
