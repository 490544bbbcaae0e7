/*
 * Runs a guest thread's entry function on the calling host thread with a fresh register context,
 * which the current game's callback may adjust first; without a current game it returns false and
 * runs nothing.
 */
#include "trelic/thread_entry.h"

#include <optional>

#include "trelic/current_game.h"
#include "trelic/function_lookup.h"

namespace trelic {

bool run_thread_entry(uint8_t* rdram, gpr entry, gpr sp, gpr arg) {
    const std::optional<GameEntry> game = get_current_game_entry();
    if (!game) {
        return false;
    }

    trelic_context ctx{};
    ctx.r29 = sign_extend_word(static_cast<uint32_t>(sp));
    ctx.r4 = sign_extend_word(static_cast<uint32_t>(arg));
    // Points into ctx itself, so ctx must stay in place from here on.
    ctx.f_odd = &ctx.f0.u32h;

    if (game->thread_create_callback != nullptr) {
        game->thread_create_callback(rdram, &ctx);
    }
    get_function(static_cast<int32_t>(static_cast<uint32_t>(entry)))(rdram, &ctx);
    return true;
}

} // namespace trelic
