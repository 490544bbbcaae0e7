#include "qev/hooks/module_relocation.h"

#include "qev/hooks/game_routines.h"
#include "qev/hooks/loaded_modules.h"
#include "platform/log.h"
#include "platform/switches.h"
#include "qev/module_tags.h"
#include "qev/translated_function.h"
#include "trelic/overlays.h"

namespace qev {

namespace {

constexpr uint32_t header_code_size_offset = 0x08;
constexpr uint32_t header_name_tag_offset = 0x1C;

char tag_char(uint32_t tag, int index) {
    return static_cast<char>((tag >> (24 - 8 * index)) & 0xFF);
}

bool debug_overlays() {
    static const bool enabled = platform::switches::on<platform::switches::Switch::QEV_DEBUG_OVERLAYS>();
    return enabled;
}

} // namespace

TRELIC_FUNC void do_module_relocs_hook(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = U32(ctx->r4);
    const uint32_t tag = MEM_WU(header_name_tag_offset, ctx->r5);
    // Recorded for every module, translated or not: a call into a routine it lacks is
    // then reported by module and routine.
    note_loaded_module(tag, address, MEM_WU(header_code_size_offset, ctx->r5));

    const std::optional<uint32_t> id = find_module_id(tag);
    if (!id) {
        // The module's functions stay out of the address map: a later call into
        // it stops in the runtime's missing-function report.
        platform::log_line(platform::LogChannel::app,
                           "WARN: unknown module nameTag '%c%c%c%c' (0x%08X) @ 0x%08X — not registered",
                           tag_char(tag, 0), tag_char(tag, 1), tag_char(tag, 2), tag_char(tag, 3), tag, address);
    } else {
        // A module reloaded elsewhere must not leave its old addresses behind.
        trelic::overlays::unload_overlay_by_id(*id);
        trelic::overlays::load_overlay_by_id(*id, address);
        if (debug_overlays()) {
            platform::log_line(platform::LogChannel::app, "overlay '%c%c%c%c' (id %d) -> 0x%08X", tag_char(tag, 0),
                               tag_char(tag, 1), tag_char(tag, 2), tag_char(tag, 3), static_cast<int>(*id), address);
        }
    }

    // The game's relocations now patch the image as they would on the console.
    run_game_routine(GameRoutine::module_relocs, rdram, ctx);
}

} // namespace qev
