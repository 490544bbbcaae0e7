#pragma once
// A module that stands in for an engine module in a benchmark's game sections: an entry
// that registers its export table and a stub in every slot answering 0. For the modules
// whose own starts need what a benchmark does not run (the graphics manager and the
// render state want the scheduler) and whose answers the measured code does not use.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/sections/program_modules.h"

namespace bench_support {

inline void answer_zero(uint8_t*, trelic_context* ctx) {
    ctx->r2 = 0;
    ctx->f0.fl = 0.0f;
}

template <uint32_t Tag, uint32_t Slots, uint32_t Stubs = 0x2C>
struct StandInModule {
    static void entry(uint8_t* rdram, trelic_context* ctx) {
        module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    }
    template <size_t... Slot>
    static constexpr std::array<game::kit::Routine, Slots + 1> routine_list(std::index_sequence<Slot...>) {
        return {game::kit::Routine{0, entry},
                game::kit::Routine{Stubs + 8 * static_cast<uint32_t>(Slot), answer_zero}...};
    }
    template <size_t... Slot>
    static constexpr std::array<uint32_t, Slots> export_list(std::index_sequence<Slot...>) {
        return {(Stubs + 8 * static_cast<uint32_t>(Slot))...};
    }
    static constexpr auto routines = routine_list(std::make_index_sequence<Slots>());
    static constexpr auto exports = export_list(std::make_index_sequence<Slots>());
    static inline const game::kit::GuestModule module{Tag, routines, Stubs + 8 * Slots, exports};
};

/// The program's modules with `stand_ins` in the place of those of their tags.
inline std::vector<const game::kit::GuestModule*>
modules_with(std::initializer_list<const game::kit::GuestModule*> stand_ins) {
    std::vector<const game::kit::GuestModule*> modules;
    for (const game::kit::GuestModule* module : game::sections::program_modules()) {
        bool replaced = false;
        for (const game::kit::GuestModule* s : stand_ins) {
            replaced = replaced || s->tag() == module->tag();
        }
        if (!replaced) {
            modules.push_back(module);
        }
    }
    modules.insert(modules.end(), stand_ins.begin(), stand_ins.end());
    return modules;
}

} // namespace bench_support
