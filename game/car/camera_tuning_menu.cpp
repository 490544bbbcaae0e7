// The developer's tuning menu: sliders bound to the global level-of-detail factor, to
// preset 0 (a copy of the preset the first car-following camera shows) and to that
// camera's field of view.
#include "game/car/camera.h"
#include "game/car/camera_calls.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace camera_tuning_menu_cpp {

using namespace game::car::camera;
namespace kit = game::kit;
namespace ugui_slot = game::engine::gui_toolkit::slot;

constexpr uint32_t slider_flags = 17;
// Written over the copied next_preset, so that field of preset 0 is 3 whichever preset the copy
// came from.
constexpr int32_t menu_next_preset = 3;

// Argument 0 is the strip the menu is added to. The method picks a camera, turns preset 0 into a
// working copy, moves the camera onto it, then builds one slider per table row. With no suitable
// camera it returns before anything is written.
TRELIC_FUNC void camm_openTuningMenu(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t strip = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = camera_cells(rdram);
    uint32_t camera = 0;
    // The scan ends at the first entry that has a target. Empty entries are skipped before their
    // target is read, since that read would start from address 0.
    for (uint32_t k = 0; k < state::table_channels && camera == 0; ++k) {
        const uint32_t entry = s.u32(state::camera_table + 4 * k);
        if (entry != 0 && kit::guest_word(rdram, entry + record::target) != 0) {
            camera = entry;
        }
    }
    if (camera == 0) {
        return;
    }
    // camm_onFovEdited takes its camera from this cell, so it has to be filled before a slider can
    // call back.
    s.set_u32(state::tuning_camera, camera);
    // This gives the preset in force, which is the alternate while the view button is held. It
    // must run before preset_index becomes 0 below, or it would start from preset 0 itself. It can
    // also trigger a view switch.
    const int32_t shown = static_cast<int32_t>(module.call(rdram, ctx, camm_resolvePreset_offset, {camera}).v0);
    const uint32_t edited = preset_address(0);
    const uint32_t source = preset_address(shown);
    // If preset 0 is already the one shown, source and destination are the same and the copy
    // changes nothing.
    for (uint32_t k = 0; k < preset::size; k += 4) {
        kit::guest_word(rdram, edited + k) = kit::guest_word(rdram, source + k);
    }
    kit::guest_word(rdram, camera + record::preset_index) = 0;
    kit::guest_word(rdram, edited + preset::next_preset) = signed_word(menu_next_preset);
    const uint32_t id = call_word(rdram, ctx, neighbour_words::gui_toolkit, ugui_slot::alloc_menu).v0;
    // Only the low 16 bits of the id count, read as signed: a low half of 0xFFFF is passed on as
    // -1.
    const uint32_t menu =
        call_word(rdram, ctx, neighbour_words::gui_toolkit, ugui_slot::get_menu, {signed_word(static_cast<int16_t>(id))})
            .v0;
    call_word(rdram, ctx, neighbour_words::gui_toolkit, ugui_slot::set_menu_name,
              {menu, module.address_of(state::menu_title)});
    call_word(rdram, ctx, neighbour_words::gui_toolkit, ugui_slot::add_menu, {strip, menu});
    // Row order matters twice: row k takes its text from slider_labels[k], and the last row gets
    // the field-of-view callback. A new row needs a label at the same position and must go before
    // the last one. The variables are guest addresses, and three of the maxima are read from the
    // module's data when the menu opens.
    const struct {
        uint32_t variable;
        float minimum;
        float maximum;
    } sliders[] = {
        {module.address_of(state::lod_scale_global), 0.01f, 10.0f},
        {edited + preset::fwd_blend_max, 0.0f, 1.0f},
        {edited + preset::roll_factor, -2.0f, 2.0f},
        {edited + preset::pitch_factor, -2.0f, 2.0f},
        {edited + preset::smooth_rate, 0.0f, 100.0f},
        {edited + preset::min_dist, 1.0f, 100.0f},
        {edited + preset::dist, 1.0f, 100.0f},
        {edited + preset::pitch_offset, 0.0f, s.f32(state::slider_maxima)},
        {edited + preset::min_dist_pitch, 0.0f, s.f32(state::slider_maxima + 4)},
        {edited + preset::yaw_offset, -3.12f, s.f32(state::slider_maxima + 8)},
        {edited + preset::dist_per_speed, 0.0f, 1.0f},
        {edited + preset::dist_per_accel, 0.0f, 1.0f},
        {camera + record::fov_degrees, 1.0f, 179.0f},
    };
    kit::GuestStackFrame frame(ctx, 8);
    // One word on the guest stack that each pass reuses: its address goes to add_value_item, and
    // the slider is read back from it for set_slider_callback.
    const uint32_t slider_word = frame.reserve(4);
    for (uint32_t k = 0; k < std::size(sliders); ++k) {
        call_word(rdram, ctx, neighbour_words::utility, misc_slot::add_value_item,
                  {menu, module.address_of(state::slider_labels[k]), slider_flags, bits(sliders[k].minimum),
                   bits(sliders[k].maximum), sliders[k].variable, slider_word});
        // With 13 rows, k = 0 to 11 get the preset callback, the level-of-detail row included, and
        // k = 12 gets the field-of-view one.
        const uint32_t callback =
            module.address_of(k + 1 == std::size(sliders) ? camm_onFovEdited_offset : camm_onPresetEdited_offset);
        call_word(rdram, ctx, neighbour_words::gui_toolkit, ugui_slot::set_slider_callback,
                  {kit::guest_word(rdram, slider_word), callback});
    }
}

TRELIC_FUNC void camm_onPresetEdited(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t first = camera_cells(rdram).u32(state::camera_table);
    // MENDED: with no camera on channel 0 the preset index was written through a null address.
    if (first != 0) {
        // The preset sliders are bound to preset 0, so a camera on another index would not show
        // their edits.
        kit::guest_word(rdram, first + record::preset_index) = 0;
    }
}

TRELIC_FUNC void camm_onFovEdited(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord cam(rdram, camera_cells(rdram).u32(state::tuning_camera));
    // The slider holds degrees; fov_x holds the same angle multiplied by the factor from the
    // module's data.
    cam.set_f32(record::fov_x, camera_cells(rdram).f32(state::degrees_to_angle) * cam.f32(record::fov_degrees));
    // camm_update tests this flag and calls camm_applyProjection, so the new angle is applied at
    // the camera's next update, not here.
    cam.set_s32(record::proj_dirty, 1);
    cam.set_s32(record::fov_mode, 1);
}

} // namespace camera_tuning_menu_cpp
