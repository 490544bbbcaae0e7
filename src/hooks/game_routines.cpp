/*
 * Keeps one function pointer per routine, indexed by the enum's value, which the binding fills and
 * the port's replacements call through.
 */
#include "qev/hooks/game_routines.h"

#include <array>
#include <atomic>
#include <cstdio>

#include "platform/log.h"

namespace qev {

namespace {

// Handed over before the game's threads exist, read by them afterwards.
std::array<std::atomic<trelic_func_t*>, game_routine_count> handed_over{};

// Indexed by GameRoutine, so the order must follow the enum; a swapped pair would make the fatal
// report name the wrong routine.
constexpr std::array<const char*, game_routine_count> routine_names = {
    "qzDoModuleRelocs",
    "qzGfxGetFrameTime",
    "qzGfxGetScreenWidth",
    "qzGfxGetScreenHeight",
};

size_t index_of(GameRoutine routine) {
    return static_cast<size_t>(routine);
}

} // namespace

const char* game_routine_name(GameRoutine routine) {
    return routine_names[index_of(routine)];
}

void hand_over_game_routine(GameRoutine routine, trelic_func_t* function) {
    handed_over[index_of(routine)].store(function);
}

void run_game_routine(GameRoutine routine, uint8_t* rdram, trelic_context* ctx) {
    // Loaded once, so that the pointer tested for null is the one called.
    trelic_func_t* function = handed_over[index_of(routine)].load();
    if (function == nullptr) {
        platform::fatal(1, platform::LogChannel::runtime, "The game's routine %s was never handed to the port",
                        game_routine_name(routine));
    }
    // The routine works on the caller's own context, so its results and register changes stay
    // there.
    function(rdram, ctx);
}

} // namespace qev
