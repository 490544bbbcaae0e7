#pragma once
// A world for the string module: the engine world with STRG loaded through the engine's
// qzModuleAcquire, texts placed in the heap, and calls of its export slots and of its
// internal routines where they stand in the module's image now.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine_world.h"
#include "game/engine/ui/strings.h"
#include "game/kit/guest_call.h"

namespace engine_test {

namespace strg = game::engine::strings;

class StringsWorld : public EngineWorld {
protected:
    void SetUp() override {
        EngineWorld::SetUp();
        block_ = acquire(strg::module.tag());
        ASSERT_NE(block_, 0u);
    }

    /// A text in the heap, with its terminator.
    uint32_t text(std::string_view bytes) {
        const uint32_t address = alloc(static_cast<uint32_t>(bytes.size()) + 1);
        ram.write_string(address, bytes);
        return address;
    }

    /// Where a routine of the module stands now.
    uint32_t routine_address(uint32_t offset) const { return image_of(strg::module.tag(), block_) + offset; }
    /// Calls an internal routine with word arguments.
    game::kit::CallResult call_routine(uint32_t offset, std::initializer_list<uint32_t> words) {
        return game::kit::GuestCall::call_with_words(rdram(), &ctx_, routine_address(offset), words);
    }
    /// A call builder for a variadic callee: every argument goes in the argument words.
    game::kit::GuestCall variadic_caller() {
        return game::kit::GuestCall(rdram(), &ctx_, game::kit::GuestCall::Prototype::variadic);
    }

    uint32_t block_ = 0;
};

} // namespace engine_test
