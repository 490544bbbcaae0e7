// The camera module's start and stop: the entry registers the export table, starts the
// global level-of-detail factor and the camera count, takes the font asset and the car
// module, and registers its two profiling sections. The shutdown gives nothing back.
#include "game/car/camera.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::car::camera {

const kit::GuestModule module(kit::four_cc("camm"), routines(), code_bytes, exports);

constexpr kit::Neighbour neighbour_list[] = {{main_data::car_module_tag, state::cara_exports}};
const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::car::camera

namespace camera_module_cpp {

using namespace game::car::camera;
namespace kit = game::kit;

constexpr uint32_t font_asset_tag = kit::four_cc("QZFT");
constexpr uint32_t font_asset_id = 3;

TRELIC_FUNC void camm_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    s.set_f32(state::lod_scale_global, 1.0f);
    s.set_s32(state::camera_count, 0);
    // QUIRK: the font is taken for the tuning menu's texts and never given back.
    kit::engine_asset_acquire(rdram, ctx, font_asset_tag, font_asset_id);
    neighbours.acquire_all(rdram, ctx);
    s.set_s32(state::profile_probe, kit::engine_profile_add(rdram, ctx, module.address_of(state::probe_section_name)));
    s.set_s32(state::profile_fog, kit::engine_profile_add(rdram, ctx, module.address_of(state::fog_section_name)));
}

TRELIC_FUNC void camm_shutdown(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
    // QUIRK: unloading releases neither the car module nor the font it acquired.
}

} // namespace camera_module_cpp
