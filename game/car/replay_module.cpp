// The replay module's start and stop: the entry registers the export table, ends a
// finished playback, clears the track camera's cursor and the pad copies and takes the
// number of players the module records for. The shutdown gives nothing back.
#include "game/car/replay.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace game::car::replay {

const kit::GuestModule module(kit::four_cc("rply"), routines(), code_bytes, exports);

} // namespace game::car::replay

namespace replay_module_cpp {

using namespace game::car::replay;
namespace kit = game::kit;

TRELIC_FUNC void rply_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    if (kit::guest_s16(rdram, main_data::replay) == 2) {
        kit::guest_put_u16(rdram, main_data::replay, 0);
    }
    const kit::GuestRecord s = module.cells(rdram);
    s.set_u16(state::camera_cursor + 0x0, 0);
    s.set_u16(state::camera_cursor + 0x2, 0);
    s.set_u32(state::camera_cursor + 0x4, 0);
    s.set_u32(state::camera_cursor + 0x8, 0);
    s.set_u16(state::camera_cursor + 0xC, 0);
    s.set_u8(state::replay_players, static_cast<uint8_t>(kit::guest_word(rdram, main_data::players)));
    s.set_u8(state::camera_mode, 0);
    for (uint32_t p = 0; p < pad::count; ++p) {
        for (uint32_t k = 0; k < pad::size; k += 4) {
            s.set_u32(state::pads + pad::size * p + k, 0);
        }
    }
}

TRELIC_FUNC void rply_shutdown(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace replay_module_cpp
