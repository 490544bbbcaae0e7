// Hooks and events at run time: callbacks run in load order (return hooks reversed), each
// from the registers of the hooked or triggering place, which come back unchanged while
// writes to memory stay; nested hooks keep their own saved sets; the return-value exports
// read the innermost hook's set; slots and event indices past their tables end the process.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "child_process.h"
#include "trelic/mods/mod_context.h"
#include "trelic/mods/mod_events.h"
#include "trelic/mods/mod_hooks.h"
#include "trelic/overlays.h"

namespace mod_hooks_events_test {
namespace {

using trelic::mods::ModContext;

// What the callbacks saw, in call order: (callback id, r4 on entry).
std::vector<std::pair<int, uint64_t>> seen;
uint8_t memory[16];

template <int Id>
void callback(uint8_t* rdram, trelic_context* ctx) {
    seen.emplace_back(Id, ctx->r4);
    ctx->r4 = 99;
    ctx->r2 = 1000 + Id;
    rdram[Id] = static_cast<uint8_t>(Id + 1);
}

// Mods m0, m1 and m2 at load-order positions 2, 0 and 1.
void open_three_mods(ModContext& context) {
    context.register_mod_game_id("qev");
    for (const char* id : {"m0", "m1", "m2"}) {
        trelic::mods::ModManifest manifest;
        manifest.mod_id = id;
        manifest.version = {1, 0, 0, {}};
        context.add_opened_mod(std::move(manifest), {}, {0}, {}, {});
    }
    context.set_mod_order_index("qev", "m0", 2);
    ASSERT_EQ(context.get_mod_order(0), 2u);
    ASSERT_EQ(context.get_mod_order(1), 0u);
    ASSERT_EQ(context.get_mod_order(2), 1u);
}

struct Tables {
    Tables() {
        trelic::mods::clear_hook_slots();
        trelic::mods::clear_event_table();
    }
    ~Tables() {
        trelic::mods::clear_hook_slots();
        trelic::mods::clear_event_table();
    }
};

TEST(ModHooks, EntryHooksRunInLoadOrderReturnHooksReversedEachFromTheHookedRegisters) {
    ModContext context;
    open_three_mods(context);
    Tables tables;
    trelic::mods::resize_hook_slots(3);
    for (size_t slot : {0u, 1u}) {
        trelic::mods::add_hook_callback(slot, 0, &callback<0>);
        trelic::mods::add_hook_callback(slot, 1, &callback<1>);
        trelic::mods::add_hook_callback(slot, 2, &callback<2>);
    }
    trelic::mods::set_hook_slot_at_return(1, true);
    trelic::mods::sort_hook_callbacks(context);

    const struct {
        size_t slot;
        std::vector<int> order;
    } cases[] = {{0, {1, 2, 0}}, {1, {0, 2, 1}}, {2, {}}};
    for (const auto& item : cases) {
        seen.clear();
        std::fill(std::begin(memory), std::end(memory), 0);
        trelic_context ctx{};
        ctx.r4 = 7;
        ctx.r2 = 5;
        run_hook(memory, &ctx, item.slot);
        std::vector<int> order;
        for (const auto& [id, r4] : seen) {
            order.push_back(id);
            EXPECT_EQ(r4, 7u) << "callback " << id << " of slot " << item.slot;
        }
        EXPECT_EQ(order, item.order) << "slot " << item.slot;
        EXPECT_EQ(ctx.r4, 7u);
        EXPECT_EQ(ctx.r2, 5u);
        for (int id : item.order) {
            EXPECT_EQ(memory[id], id + 1) << "memory written by callback " << id << " stays";
        }
        EXPECT_EQ(trelic::hook_context_depth(), 0u);
    }
}

// The inner hook's saved set sits above the outer one and is gone when it returns.
void nesting_callback(uint8_t* rdram, trelic_context* ctx) {
    seen.emplace_back(10, trelic::innermost_hook_context().r4);
    ctx->r4 = 55;
    run_hook(rdram, ctx, 1);
    seen.emplace_back(11, trelic::innermost_hook_context().r4);
    seen.emplace_back(12, ctx->r4);
}

TEST(ModHooks, NestedHooksKeepTheirOwnSavedRegisters) {
    Tables tables;
    trelic::mods::resize_hook_slots(2);
    trelic::mods::add_hook_callback(0, 0, &nesting_callback);
    trelic::mods::add_hook_callback(1, 0, &callback<3>);
    seen.clear();
    trelic_context ctx{};
    ctx.r4 = 7;
    run_hook(memory, &ctx, 0);
    const std::vector<std::pair<int, uint64_t>> expected = {{10, 7}, {3, 55}, {11, 7}, {12, 55}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(ctx.r4, 7u);
}

// The return hook's callback reads the hooked function's results through an export.
trelic_func_t* return_export = nullptr;
trelic_context export_result{};

void read_return(uint8_t* rdram, trelic_context* ctx) {
    return_export(rdram, ctx);
    export_result = *ctx;
}

TEST(ModHooks, ReturnExportsReadTheInnermostHooksRegisters) {
    trelic::register_hook_return_exports();
    Tables tables;
    trelic::mods::resize_hook_slots(1);
    trelic::mods::set_hook_slot_at_return(0, true);
    trelic::mods::add_hook_callback(0, 0, &read_return);
    // r3 holds a word that is not sign-extended: only the 64-bit forms write it.
    constexpr uint64_t low = 0x87654321;
    constexpr uint64_t extended = 0xFFFFFFFF87654321ULL;
    const struct {
        const char* name;
        uint64_t r2;
        uint64_t r3;
    } cases[] = {
        {"trelichook_get_return_s32", 0xFFFFFFFFFFFFFFFEULL, low},
        {"trelichook_get_return_u32", 0xFFFFFFFFFFFFFFFEULL, low},
        {"trelichook_get_return_ptr", 0xFFFFFFFFFFFFFFFEULL, low},
        {"trelichook_get_return_s16", 0xFFFFFFFFFFFFFFFEULL, low},
        {"trelichook_get_return_u16", 0xFFFE, low},
        {"trelichook_get_return_s8", 0xFFFFFFFFFFFFFFFEULL, low},
        {"trelichook_get_return_u8", 0xFE, low},
        {"trelichook_get_return_s64", 0xFFFFFFFFFFFFFFFEULL, extended},
        {"trelichook_get_return_u64", 0xFFFFFFFFFFFFFFFEULL, extended},
    };
    for (const auto& item : cases) {
        return_export = trelic::overlays::get_base_export(item.name);
        ASSERT_NE(return_export, nullptr) << item.name;
        trelic_context ctx{};
        ctx.r2 = 0x00000000FFFFFFFEULL; // not sign-extended: the exports read the low word only
        ctx.r3 = low;
        export_result = {};
        run_hook(memory, &ctx, 0);
        EXPECT_EQ(export_result.r2, item.r2) << item.name;
        EXPECT_EQ(export_result.r3, item.r3) << item.name;
    }

    // Floats: f0's low word; doubles: f0 whole, which in the 32-bit register mode is f0 and
    // f1 (f_odd points at f0's upper word).
    for (const bool fr_mode : {false, true}) {
        trelic_context ctx{};
        ctx.fr_mode = fr_mode;
        ctx.f_odd = fr_mode ? &ctx.f1.u32l : &ctx.f0.u32h;
        ctx.f0.d = -1234.5;
        return_export = trelic::overlays::get_base_export("trelichook_get_return_double");
        run_hook(memory, &ctx, 0);
        EXPECT_EQ(export_result.f0.d, -1234.5);
        ctx.f0.u64 = 0;
        ctx.f0.fl = 2.5f;
        return_export = trelic::overlays::get_base_export("trelichook_get_return_float");
        run_hook(memory, &ctx, 0);
        EXPECT_EQ(export_result.f0.fl, 2.5f);
    }

    // Outside any hook only the zeroed bottom set is there.
    trelic_context outside{};
    outside.r2 = 77;
    trelic::overlays::get_base_export("trelichook_get_return_s32")(memory, &outside);
    EXPECT_EQ(outside.r2, 0u);
}

TEST(ModHooks, ASlotPastTheTableEndsTheProcess) {
    Tables tables;
    trelic::mods::resize_hook_slots(5);
    const test::ChildResult child = test::run_in_child([] {
        trelic_context ctx{};
        run_hook(memory, &ctx, 5);
    });
    EXPECT_TRUE(child.exited_with(1)) << child.describe();
    EXPECT_NE(child.out.find("Hook slot 5 triggered, but only 5 hook slots have been registered!"), std::string::npos)
        << child.describe();
    EXPECT_NE(child.err.find("Encountered an error with loaded mods: hook slot out of bounds"), std::string::npos);
}

TEST(ModEvents, CallbacksRunInLoadOrderEachFromTheTriggeringRegisters) {
    ModContext context;
    open_three_mods(context);
    Tables tables;
    // Four base events, then the events of two mods declaring 2 and 3.
    trelic::mods::resize_event_table(4 + 2 + 3);
    trelic::mods::add_event_callback(6, 0, &callback<0>);
    trelic::mods::add_event_callback(6, 1, &callback<1>);
    trelic::mods::add_event_callback(6, 2, &callback<2>);
    trelic::mods::sort_event_callbacks(context);

    seen.clear();
    trelic_context ctx{};
    ctx.r4 = 7;
    ctx.r2 = 5;
    trelic_trigger_event(memory, &ctx, 6);
    const std::vector<std::pair<int, uint64_t>> expected = {{1, 7}, {2, 7}, {0, 7}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(ctx.r2, 5u);
    EXPECT_EQ(ctx.r4, 7u);

    seen.clear();
    trelic_trigger_event(memory, &ctx, 8);
    EXPECT_TRUE(seen.empty());

    const test::ChildResult child = test::run_in_child([] {
        trelic_context inner{};
        trelic_trigger_event(memory, &inner, 9);
    });
    EXPECT_TRUE(child.exited_with(1)) << child.describe();
    EXPECT_NE(child.out.find("Event 9 triggered, but only 9 events have been registered!"), std::string::npos)
        << child.describe();
    EXPECT_NE(child.err.find("Encountered an error with loaded mods: event index out of bounds"), std::string::npos);
}

} // namespace
} // namespace mod_hooks_events_test
