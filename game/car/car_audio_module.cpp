// The car audio module's start and stop: the entry registers the export table, takes the car
// and motion modules, resets the handles it plays through, selects the sound manager's second
// effect preset and unbinds the listeners; the unload stops every voice and gives both
// modules back.
#include "game/car/car_audio_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::car::car_audio {

const kit::GuestModule module(kit::four_cc("caud"), routines(), code_bytes, exports);

constexpr kit::Neighbour neighbour_list[] = {{main_data::car_module_tag, state::cara_exports},
                                             {main_data::motion_module_tag, state::motn_exports}};
// The unload gives the motion module back first.
constexpr uint32_t release_order[] = {main_data::motion_module_tag, main_data::car_module_tag};
const kit::ModuleNeighbours neighbours(module, neighbour_list, {.release_order = release_order});

} // namespace game::car::car_audio

namespace car_audio_module_cpp {

using namespace game::car::car_audio;
namespace kit = game::kit;

constexpr int32_t zone_track = 7;
constexpr uint32_t race_effect_preset = 1;

TRELIC_FUNC void caud_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    neighbours.acquire_all(rdram, ctx);
    for (uint32_t p = 0; p < state::players; ++p) {
        reset_handle(rdram, ctx, player_handle(state::skid_handles, p));
        reset_handle(rdram, ctx, player_handle(state::loop_handles, p));
    }
    for (uint32_t n = 0; n < state::ambient_handle_count; ++n) {
        reset_handle(rdram, ctx, player_handle(state::ambient_handles, n));
    }
    if (current_track(rdram) == zone_track) {
        reset_handle(rdram, ctx, cell(state::zone_handle));
        for (uint32_t k = 0; k < 2; ++k) {
            const uint32_t h = player_handle(state::track7_spare_handles, k);
            reset_handle(rdram, ctx, h);
            set_voice_byte(rdram, ctx, h, 0);
        }
    }
    sound(rdram, ctx, sndm_slot::select_fx_preset, {race_effect_preset});
    const kit::GuestRecord s = cells(rdram);
    for (uint32_t k = 0; k < state::listener_count; ++k) {
        s.set_u32(state::listeners + listener::size * k + listener::sound_record, 0);
        s.set_s32(state::listeners + listener::size * k + listener::channel, -1);
    }
    reset_handle(rdram, ctx, cell(state::road_handle));
}

TRELIC_FUNC void caud_unload(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    sound(rdram, ctx, sndm_slot::release_all_emitters);
    neighbours.release_all(rdram, ctx);
}

} // namespace car_audio_module_cpp
