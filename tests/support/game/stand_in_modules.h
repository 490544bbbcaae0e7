#pragma once
// Modules that stand in for a neighbour in the benchmarks' and test stages' worlds: an engine module's
// shape (its entry, then one stub per export slot after nine padding words), every slot
// answering 0, and the program's module list with the stand-ins in place of their tags.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "game/kit/guest_module.h"
#include "game/sections/program_modules.h"
#include "module_spies.h"

namespace stand_in_modules {

/// An engine module's first export stub: after the entry and nine padding words.
constexpr uint32_t engine_stubs = 0x2C;

/// The answer of a stand-in that only has to be there: no log, every slot 0.
struct AnswerZero {
    static void entered(uint8_t*, trelic_context*, const game::kit::GuestModule&) {}
    template <uint32_t Tag, uint32_t Slot>
    static void slot(uint8_t*, trelic_context* ctx) {
        ctx->r2 = 0;
        ctx->f0.fl = 0.0f;
    }
};

template <uint32_t Tag, uint32_t Slots>
using StandInModule = test::spies::StubModule<Tag, Slots, engine_stubs, engine_stubs + 8 * Slots, AnswerZero>;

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
