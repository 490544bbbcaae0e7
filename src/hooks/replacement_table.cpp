#include "hooks/replacement_table.h"

#include "guest_map/main_segment/routines.h"
#include "hooks/frame_time.h"
#include "hooks/module_relocation.h"
#include "hooks/pi_word_read.h"
#include "hooks/viewport.h"

namespace qev {

namespace {

constexpr GameFunctionReplacement replacements[] = {
    {game::main_segment::qzDoModuleRelocs_address, do_module_relocs_hook, GameRoutine::module_relocs},
    {game::main_segment::rom_word_read_address, pi_read_io, std::nullopt}, // the PI read of one ROM word
    {0x80915E24u, frame_time_hook, GameRoutine::frame_time},               // qzGfxGetFrameTime (GMGR)
    {0x80916814u, viewport_setup_patch, std::nullopt},                     // the viewport set-up (GMGR)
};

} // namespace

std::span<const GameFunctionReplacement> game_function_replacements() {
    return replacements;
}

} // namespace qev
