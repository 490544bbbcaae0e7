// cara's start and stop: the entry fills the table, takes the effect modules (three of
// them into qzModuleSlots words, the shadows into a cell), the assets its objects and
// effects use, saves the particle effects' colours and hooks the lit flags' reset into
// the frame; the shutdown hands the effect modules back.
#include <iterator>

#include "game/car/car_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::car::car {

namespace {

static_assert(std::size(exports) == slot::count);

constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("shad"), state::shadow_module}};

} // namespace

const kit::GuestModule module(kit::four_cc("cara"), routines(), code_bytes, exports);
const kit::ModuleNeighbours neighbours(module, neighbour_list, {.released = kit::ReleasedHandle::cleared});

} // namespace game::car::car

namespace car_module_cpp {

using namespace game::car::car;
namespace kit = game::kit;

namespace {

/// The effect modules whose tables go into qzModuleSlots words, in the entry's order.
struct SlotModule {
    uint32_t tag;
    uint32_t word;
};
constexpr SlotModule slot_modules[] = {{kit::four_cc("skid"), words::skid_marks},
                                       {kit::four_cc("spry"), words::spray_ribbons},
                                       {kit::four_cc("spar"), words::sparks}};

struct AcquiredAsset {
    uint32_t type;
    uint32_t id;
};
constexpr AcquiredAsset load_assets[] = {
    {asset::model_type, asset::lamp_model},   {asset::model_type, asset::glow_model},
    {asset::texture_type, asset::texture_181}, {asset::effect_type, 11},
    {asset::effect_type, 13},                  {asset::effect_type, 10},
    {asset::effect_type, 14},                  {asset::effect_type, asset::glow_effect}};

} // namespace

TRELIC_FUNC void cara_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    s.set_s32(state::car_count, 0);
    for (const SlotModule& effect : slot_modules) {
        kit::guest_word(rdram, effect.word) = kit::acquire_module(rdram, ctx, effect.tag);
    }
    neighbours.acquire(rdram, ctx, state::shadow_module);
    for (const AcquiredAsset& a : load_assets) {
        kit::engine_asset_acquire(rdram, ctx, a.type, a.id);
    }
    const uint32_t picked = surface_address(static_cast<uint32_t>(s.s32(state::surface_index)));
    for (uint32_t w = 0; w < surface::words; ++w) {
        s.set_u32(state::surface_work + 4 * w, kit::guest_word(rdram, picked + 4 * w));
    }
    for (uint32_t k = 0; k < std::size(asset::saved_colour_effects); ++k) {
        const uint32_t first = module.address_of(state::saved_colours + 32 * k);
        module.call(rdram, ctx, cara_saveEffectColours_offset, {asset::saved_colour_effects[k], first, first + 16});
    }
    kit::engine_asset_acquire(rdram, ctx, asset::texture_type, asset::environment_texture);
    if (kit::guest_s32(rdram, global_address(game::main_segment::game_globals::players)) > 1) {
        module.call(rdram, ctx, cara_grabEnvironmentTexture_offset, {0});
    }
    const uint32_t list =
        kit::call_module_slot(rdram, ctx, words::graphics_manager, gmgr_slot::get_callback_list, {frame_list}).v0;
    kit::call_module_slot(rdram, ctx, words::callback_lists, cbck_slot::add,
                          {list, module.address_of(cara_clearLitFlags_offset), 0, 0});
}

TRELIC_FUNC void cara_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (const SlotModule& effect : slot_modules) {
        if (kit::guest_word(rdram, effect.word) != 0) {
            kit::release_module(rdram, ctx, effect.tag);
            kit::guest_word(rdram, effect.word) = 0;
        }
    }
    if (neighbours.handle(rdram, state::shadow_module) != 0) {
        neighbours.release(rdram, ctx, state::shadow_module);
    }
    // MENDED: the frame callback stayed in the graphics manager's list after the module
    // was unloaded, so the next frame called into freed code; it leaves with the module.
    const uint32_t list =
        kit::call_module_slot(rdram, ctx, words::graphics_manager, gmgr_slot::get_callback_list, {frame_list}).v0;
    kit::call_module_slot(rdram, ctx, words::callback_lists, cbck_slot::remove,
                          {list, module.address_of(cara_clearLitFlags_offset)});
}

} // namespace car_module_cpp
