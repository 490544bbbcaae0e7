#pragma once
// The time a frame spends in each module, by the calls through the modules' export tables:
// every routine slot of a watched module's table is pointed at a timing trampoline that
// calls the routine the slot held. A module's time is its exported calls' time less the
// watched calls beneath them, so a call from one watched module into another counts for
// the callee; a module's own calls of its routines (and callbacks it is handed by address)
// count for the module they run in the name of.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/kit/guest_memory.h"
#include "game/kit/guest_module.h"
#include "registered_functions.h"
#include "trelic/function_lookup.h"

namespace bench_support {

class ModuleClock {
public:
    static constexpr size_t capacity = 1024;
    using clock = std::chrono::steady_clock;

    ModuleClock() { current() = this; }
    ~ModuleClock() {
        functions_.clear();
        current() = nullptr;
    }
    ModuleClock(const ModuleClock&) = delete;
    ModuleClock& operator=(const ModuleClock&) = delete;

    /// Watches the export table at `table` of `module` under `name`: each slot holding a
    /// routine goes through a trampoline placed at the next word of `addresses` (guest
    /// memory of 4 bytes a slot that nothing else uses). False past the capacity.
    bool watch(uint8_t* rdram, const std::string& name, const game::kit::GuestModule& module, uint32_t table,
               uint32_t& addresses) {
        const size_t owner = names_.size();
        names_.push_back(name);
        seconds_.push_back(0.0);
        for (uint32_t slot = 0; slot < module.exports().size(); ++slot) {
            const uint32_t word = table + 4 * slot;
            trelic_func_t* routine = trelic::overlays::detail::function_map.find(game::kit::guest_word(rdram, word));
            if (routine == nullptr) {
                continue; // a cell or an empty slot
            }
            if (entries_.size() == capacity) {
                return false;
            }
            const size_t n = entries_.size();
            entries_.push_back({owner, routine});
            functions_.add(addresses, trampolines()[n]);
            game::kit::guest_word(rdram, word) = addresses;
            addresses += 4;
        }
        return true;
    }

    /// Each watched module's name and its seconds since the last reset.
    std::vector<std::pair<std::string, double>> totals() const {
        std::vector<std::pair<std::string, double>> out;
        for (size_t k = 0; k < names_.size(); ++k) {
            out.emplace_back(names_[k], seconds_[k]);
        }
        return out;
    }
    void reset() {
        for (double& s : seconds_) {
            s = 0.0;
        }
    }

private:
    struct Entry {
        size_t owner;
        trelic_func_t* routine;
    };
    struct Open {
        clock::time_point start;
        double beneath;
    };

    static ModuleClock*& current() {
        static ModuleClock* clock = nullptr;
        return clock;
    }

    template <size_t N>
    static void trampoline(uint8_t* rdram, trelic_context* ctx) {
        ModuleClock& c = *current();
        const Entry entry = c.entries_[N];
        c.open_.push_back({clock::now(), 0.0});
        entry.routine(rdram, ctx);
        const Open done = c.open_.back();
        c.open_.pop_back();
        const double elapsed = std::chrono::duration<double>(clock::now() - done.start).count();
        c.seconds_[entry.owner] += elapsed - done.beneath;
        if (!c.open_.empty()) {
            c.open_.back().beneath += elapsed;
        }
    }
    template <size_t... N>
    static constexpr std::array<trelic_func_t*, capacity> make_trampolines(std::index_sequence<N...>) {
        return {&trampoline<N>...};
    }
    static const std::array<trelic_func_t*, capacity>& trampolines() {
        static constexpr std::array<trelic_func_t*, capacity> all = make_trampolines(std::make_index_sequence<capacity>{});
        return all;
    }

    std::vector<std::string> names_;
    std::vector<double> seconds_;
    std::vector<Entry> entries_;
    std::vector<Open> open_;
    test::RegisteredFunctions functions_;
};

} // namespace bench_support
