#pragma once
// Guest functions placed in the function map for one test: whatever was added
// is taken out again when the owner goes, so no test leaves its doubles behind
// for the next one.
#include <cstdint>
#include <vector>

#include "trelic/abi.h"
#include "trelic/overlays.h"

namespace test {

class RegisteredFunctions {
public:
    RegisteredFunctions() = default;
    ~RegisteredFunctions() { clear(); }
    RegisteredFunctions(const RegisteredFunctions&) = delete;
    RegisteredFunctions& operator=(const RegisteredFunctions&) = delete;

    void add(uint32_t address, trelic_func_t* function) {
        trelic::overlays::add_loaded_function(address, function);
        addresses_.push_back(address);
    }

    /// Every entry of a list whose elements carry `function` and its `address` (or,
    /// in a fixed-address routine table, its `position`).
    template <typename Functions>
    void add_all(const Functions& functions) {
        for (const auto& entry : functions) {
            if constexpr (requires { entry.position; }) {
                add(entry.position, entry.function);
            } else {
                add(entry.address, entry.function);
            }
        }
    }

    /// Takes out everything added so far, the latest first.
    void clear() {
        while (!addresses_.empty()) {
            trelic::overlays::add_loaded_function(addresses_.back(), nullptr);
            addresses_.pop_back();
        }
    }

private:
    std::vector<uint32_t> addresses_;
};

} // namespace test
