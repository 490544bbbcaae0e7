// Start of an emulated thread's guest code: a fresh register file with sp, the
// argument and FR = 0, the game's thread-creation callback first, then the
// function registered at the entry address.
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "emulated_ram.h"
#include "trelic/abi.h"
#include "trelic/current_game.h"
#include "trelic/game_registry.h"
#include "trelic/overlays.h"
#include "trelic/thread_entry.h"

namespace abi_thread_entry_test {
namespace {

// Results that the guest functions leave for the assertions. They are plain functions with a fixed
// signature, so a file-level object is their way to hand anything back to the test.
struct Seen {
    std::vector<std::string> calls;
    gpr sp = 0;
    gpr arg = 0;
    bool odd_registers_paired = false;
    bool fresh = false;
    uint8_t* rdram = nullptr;
};
Seen seen;

// Runs as the guest function at the entry address and copies the registers out, because the
// assertions run after run_thread_entry has returned.
void record_entry(uint8_t* rdram, trelic_context* ctx) {
    seen.calls.push_back("entry");
    seen.sp = ctx->r29;
    seen.arg = ctx->r4;
    // With FR = 0 an odd-numbered single-precision register is the upper half of the even 64-bit
    // register below it, so f_odd has to point at the upper word of f0 in this very context.
    seen.odd_registers_paired = ctx->f_odd == &ctx->f0.u32h && ctx->fr_mode == 0 && ctx->cop0_status == 0;
    seen.rdram = rdram;
}

void thread_created(uint8_t* rdram, trelic_context* ctx) {
    seen.calls.push_back("callback");
    // Untouched registers start at zero.
    seen.fresh = ctx->r2 == 0 && ctx->r31 == 0 && ctx->f12.u64 == 0 && ctx->hi == 0 && ctx->lo == 0;
}

// Registers a game with the given callback and makes it the current one. Each caller needs a new
// id: a second registration of an id keeps the first entry, and with it the first callback.
void select_new_game(const std::string& game_id, trelic::game_callback_t* thread_create_callback) {
    trelic::GameEntry game;
    game.game_id = game_id;
    game.internal_name = "THREAD ENTRY";
    game.display_name = "Thread entry test game";
    game.thread_create_callback = thread_create_callback;
    trelic::register_game(game);
    std::lock_guard lock(trelic::current_game_mutex());
    trelic::set_current_game_locked(game_id, "");
}

TEST(AbiThreadEntry, RunsTheEntryWithSpArgAndFrZeroAfterTheCallback) {
    struct Case {
        const char* game_id;
        trelic::game_callback_t* callback;
        uint32_t entry;
        uint32_t sp;
        uint32_t arg;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"abi-thread-entry-callback", thread_created, 0x80401230u, 0x807F1000u, 0x80123456u, {"callback", "entry"}},
        {"abi-thread-entry-plain", nullptr, 0x80401240u, 0x80200000u, 0x00001234u, {"entry"}},
    };
    test::EmulatedRam ram;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game_id);
        select_new_game(c.game_id, c.callback);
        trelic::overlays::add_loaded_function(c.entry, record_entry);
        // Without the reset, the calls of the previous case would still be in the list.
        seen = Seen{};

        EXPECT_TRUE(trelic::run_thread_entry(ram.rdram(), c.entry, c.sp, c.arg));

        EXPECT_EQ(seen.calls, c.calls);
        // Guest registers are 64 bits wide and hold sign-extended words: 0x807F1000 arrives as
        // 0xFFFFFFFF807F1000, while the argument 0x00001234 keeps its value.
        EXPECT_EQ(seen.sp, trelic::sign_extend_word(c.sp));
        EXPECT_EQ(seen.arg, trelic::sign_extend_word(c.arg));
        EXPECT_TRUE(seen.odd_registers_paired);
        EXPECT_EQ(seen.rdram, ram.rdram());
        // Only the callback sets this flag, so it stays false in the case without one.
        if (c.callback != nullptr) {
            EXPECT_TRUE(seen.fresh);
        }
    }
}

TEST(AbiThreadEntry, WithoutASelectedGameRunsNothing) {
    {
        std::lock_guard lock(trelic::current_game_mutex());
        trelic::clear_current_game_locked();
    }
    // The entry function is registered here too, so the false result comes from the missing game
    // and not from an unknown address.
    trelic::overlays::add_loaded_function(0x80401250u, record_entry);
    seen = Seen{};
    test::EmulatedRam ram;
    EXPECT_FALSE(trelic::run_thread_entry(ram.rdram(), 0x80401250u, 0x807F0000u, 0));
    EXPECT_TRUE(seen.calls.empty());
}

} // namespace
} // namespace abi_thread_entry_test
