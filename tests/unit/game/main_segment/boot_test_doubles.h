#pragma once
// Doubles of guest routines for the boot and game-state tests: each stands at a
// guest address in the function map, records its call with its word arguments
// ("name(arg, ...)") in one shared log, and may answer through a behaviour. Module
// export tables are written into guest RAM with a double behind every slot, so the
// code under test reaches them through the handles as it would reach real modules.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "emulated_ram.h"
#include "game/kit/guest_arguments.h"
#include "registered_functions.h"
#include "trelic/abi.h"
#include "trelic/overlays.h"

namespace boot_test {

using Behaviour = std::function<void(uint8_t* rdram, trelic_context* ctx)>;

inline std::vector<std::string>& call_log() {
    static std::vector<std::string> log;
    return log;
}

/// A word argument as the log shows it: four-character codes quoted, small values
/// in decimal (signed), others in hex.
inline std::string describe(uint32_t value) {
    std::string code;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>(value >> shift);
        code += std::isalnum(static_cast<unsigned char>(c)) ? c : '\0';
    }
    if (code.find('\0') == std::string::npos) {
        return "'" + code + "'";
    }
    const auto signed_value = static_cast<int32_t>(value);
    if (signed_value > -0x10000 && signed_value < 0x10000) {
        return std::to_string(signed_value);
    }
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

struct DoubleSlot {
    uint32_t address = 0;
    std::string name;
    int argument_count = 0;
    Behaviour behaviour;
};

constexpr size_t max_doubles = 96;

inline std::array<DoubleSlot, max_doubles>& double_slots() {
    static std::array<DoubleSlot, max_doubles> slots;
    return slots;
}

template <size_t Index>
void recording_double(uint8_t* rdram, trelic_context* ctx) {
    const DoubleSlot& slot = double_slots()[Index];
    const game::kit::Arguments arguments(rdram, ctx);
    std::string text = slot.name + "(";
    for (int i = 0; i < slot.argument_count; ++i) {
        text += (i == 0 ? "" : ",") + describe(arguments.word(i));
    }
    call_log().push_back(text + ")");
    ctx->r2 = 0;
    if (slot.behaviour) {
        slot.behaviour(rdram, ctx);
    }
}

template <size_t... Indices>
constexpr std::array<trelic_func_t*, sizeof...(Indices)> make_double_functions(std::index_sequence<Indices...>) {
    return {recording_double<Indices>...};
}

inline constexpr auto double_functions = make_double_functions(std::make_index_sequence<max_doubles>{});

/// Places doubles in the function map for one test and takes them out again.
class GuestDoubles {
public:
    GuestDoubles() {
        static trelic::overlays::CodeSection no_sections[1] = {};
        trelic::overlays::register_overlays({no_sections, 0, 0}, {nullptr, 0});
        trelic::overlays::init_overlays();
        call_log().clear();
    }
    ~GuestDoubles() {
        registered_.clear();
        for (size_t i = 0; i < used_; ++i) {
            double_slots()[i] = {};
        }
        call_log().clear();
    }
    GuestDoubles(const GuestDoubles&) = delete;
    GuestDoubles& operator=(const GuestDoubles&) = delete;

    void place(uint32_t address, std::string name, int argument_count, Behaviour behaviour = {}) {
        if (used_ == max_doubles) {
            ADD_FAILURE() << "out of guest doubles";
            return;
        }
        double_slots()[used_] = {address, std::move(name), argument_count, std::move(behaviour)};
        registered_.add(address, double_functions[used_]);
        ++used_;
    }

    /// Replaces the behaviour of the double at `address`.
    void answer(uint32_t address, Behaviour behaviour) {
        for (size_t i = 0; i < used_; ++i) {
            if (double_slots()[i].address == address) {
                double_slots()[i].behaviour = std::move(behaviour);
                return;
            }
        }
        ADD_FAILURE() << "no double at " << describe(address);
    }

    /// Writes an export table at `handle` whose listed slots lead to doubles named
    /// "<module>.<slot>"; the slot functions stand 0x10 apart from `functions`.
    void place_module(test::EmulatedRam& ram, uint32_t handle, uint32_t functions, const std::string& module,
                      std::initializer_list<std::pair<uint32_t, int>> slots_and_argument_counts) {
        for (const auto& [slot, argument_count] : slots_and_argument_counts) {
            const uint32_t address = functions + 0x10 * slot;
            ram.write_u32(handle + 4 * slot, address);
            place(address, module + "." + std::to_string(slot), argument_count);
        }
    }

private:
    size_t used_ = 0;
    test::RegisteredFunctions registered_;
};

inline void return_word(trelic_context* ctx, uint32_t value) {
    ctx->r2 = trelic::sign_extend_word(value);
}

inline std::string join(const std::vector<std::string>& calls) {
    std::string text;
    for (const std::string& call : calls) {
        text += call + "\n";
    }
    return text;
}

} // namespace boot_test
