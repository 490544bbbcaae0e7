#pragma once
// Modules that stand in for a neighbour in the benchmarks' and test stages' worlds: an engine module's
// shape (its entry, then one stub per export slot after nine padding words), every slot
// answering 0, and the program's module list with the stand-ins in place of their tags.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_module.h"
#include "game/sections/program_modules.h"

namespace stand_in_modules {

/// An engine module's first export stub: after the entry and nine padding words.
constexpr uint32_t engine_stubs = 0x2C;

inline void answer_zero(uint8_t*, trelic_context* ctx) {
    ctx->r2 = 0;
    ctx->f0.fl = 0.0f;
}

template <uint32_t Tag, uint32_t Slots>
struct StandInModule {
    static void entry(uint8_t* rdram, trelic_context* ctx) {
        module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    }
    template <size_t... Slot>
    static constexpr std::array<game::kit::Routine, Slots + 1> routine_list(std::index_sequence<Slot...>) {
        return {game::kit::Routine{0, entry},
                game::kit::Routine{engine_stubs + 8 * static_cast<uint32_t>(Slot), answer_zero}...};
    }
    template <size_t... Slot>
    static constexpr std::array<uint32_t, Slots> export_list(std::index_sequence<Slot...>) {
        return {(engine_stubs + 8 * static_cast<uint32_t>(Slot))...};
    }
    static constexpr auto routines = routine_list(std::make_index_sequence<Slots>());
    static constexpr auto exports = export_list(std::make_index_sequence<Slots>());
    static inline const game::kit::GuestModule module{Tag, routines, engine_stubs + 8 * Slots, exports};
};

/// The program's modules, each of the stand-ins' tags taken by its stand-in.
inline std::vector<const game::kit::GuestModule*>
modules_with(std::span<const game::kit::GuestModule* const> stand_ins) {
    std::vector<const game::kit::GuestModule*> modules;
    for (const game::kit::GuestModule* module : game::sections::program_modules()) {
        const bool stood_in = std::any_of(stand_ins.begin(), stand_ins.end(),
                                          [module](const auto* s) { return s->tag() == module->tag(); });
        if (!stood_in) {
            modules.push_back(module);
        }
    }
    modules.insert(modules.end(), stand_ins.begin(), stand_ins.end());
    return modules;
}

} // namespace stand_in_modules
