#pragma once
// The time a frame spends in each module, by the calls through the modules' export tables:
// every routine slot of a watched module's table is pointed at a timing trampoline that
// calls the routine the slot held. A module's time is its exported calls' time less the
// watched calls beneath them, so a call from one watched module into another counts for
// the callee; a module's own calls of its routines (and callbacks it is handed by address)
// count for the module they run in the name of.
#include <array>
#include <algorithm>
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
            const uint32_t trampoline = route(owner, routine, addresses);
            if (trampoline == 0) {
                return false;
            }
            game::kit::guest_word(rdram, word) = trampoline;
        }
        return true;
    }

    /// For a callback a watched module hands out by address: the guest address of a
    /// trampoline that runs the routine at `address` and counts for the module watched as
    /// `name`; 0 for an unwatched name, an unknown routine or past the capacity.
    uint32_t watch_callback(const std::string& name, uint32_t address, uint32_t& addresses) {
        const auto named = std::find(names_.begin(), names_.end(), name);
        trelic_func_t* routine = trelic::overlays::detail::function_map.find(address);
        if (named == names_.end() || routine == nullptr) {
            return 0;
        }
        return route(static_cast<size_t>(named - names_.begin()), routine, addresses);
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

    /// Places the next trampoline at `addresses` for `routine`, counted for `owner`; 0 when full.
    uint32_t route(size_t owner, trelic_func_t* routine, uint32_t& addresses) {
        if (entries_.size() == capacity) {
            return 0;
        }
        const size_t n = entries_.size();
        entries_.push_back({owner, routine});
        functions_.add(addresses, trampolines()[n]);
        const uint32_t trampoline = addresses;
        addresses += 4;
        return trampoline;
    }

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
