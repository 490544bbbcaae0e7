#include "qev/hooks/replacement_table.h"

#include "guest_map/graphics_manager/routines.h"
#include "guest_map/main_segment/routines.h"
#include "qev/hooks/frame_time.h"
#include "qev/hooks/module_relocation.h"
#include "qev/hooks/pi_word_read.h"
#include "qev/hooks/viewport.h"
#include "qev/module_tags.h"

namespace qev {

namespace {

constexpr uint32_t graphics_manager_tag = make_module_tag("GMGR");

constexpr GameFunctionReplacement replacements[] = {
    {game::main_segment::qzDoModuleRelocs_address, do_module_relocs_hook, GameRoutine::module_relocs},
    {game::main_segment::rom_word_read_address, pi_read_io, std::nullopt}, // the PI read of one ROM word
    {game::engine::graphics_manager::qzGfxGetFrameTime_image_offset, frame_time_hook, GameRoutine::frame_time,
     graphics_manager_tag},
    {game::engine::graphics_manager::qzGfxSetupViewport_image_offset, viewport_setup_patch, std::nullopt, graphics_manager_tag},
};

} // namespace

std::span<const GameFunctionReplacement> game_function_replacements() {
    return replacements;
}

} // namespace qev
