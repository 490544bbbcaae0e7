// The runtime's exports for mods, called as mod code calls them (arguments in a0 to a2,
// results in v0 or f0) on a real emulated RAM with its guest heap: option values by the
// calling mod's index with their conversions, strings copied to the heap in blocks rounded
// to 16, the mod's version written to guest words, dependency states; and the guest
// addresses a mod passes held to KSEG0 inside RAM.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>

#include "child_process.h"
#include "emulated_ram.h"
#include "trelic/heap.h"
#include "trelic/mods/mod_context.h"
#include "trelic/mods/runtime_exports.h"
#include "trelic/overlays.h"

namespace mod_runtime_exports_test {
namespace {

constexpr uint32_t id_address = 0x80100000;
constexpr uint32_t words_address = 0x80100100;

class RuntimeExports : public ::testing::Test {
protected:
    void SetUp() override {
        trelic::register_config_exports();
        ::testing::internal::CaptureStdout();
        ASSERT_TRUE(trelic::init_heap(ram_.rdram(), 0x81000000));
        ::testing::internal::GetCapturedStdout();
        std::lock_guard lock(trelic::mods::mod_context_mutex());
        trelic::mods::ModContext& context = trelic::mods::mod_context();
        context.close_mods();
        context.clear_loaded_mod_ids();
        context.register_mod_game_id("qev");
        add_mod(context, "base", {2, 1, 0, {}}, {}, options());
        add_mod(context, "caller", {1, 2, 3, {}},
                {{"base", {2, 0, 0, {}}, false}, {"newer", {3, 0, 0, {}}, true}, {"absent", {0, 0, 0, {}}, false}},
                options());
        add_mod(context, "newer", {2, 9, 9, {}}, {}, {});
        context.add_loaded_mod_id("base");
        context.add_loaded_mod_id("newer");
    }
    void TearDown() override {
        std::lock_guard lock(trelic::mods::mod_context_mutex());
        trelic::mods::mod_context().close_mods();
        trelic::mods::mod_context().clear_loaded_mod_ids();
    }

    static trelic::config::Config options() {
        trelic::config::Config config;
        config.add_bool_option("on", "On", "", true);
        config.add_number_option("up", "Up", "", -10.0, 10.0, 0.1, 1, false, 2.9);
        config.add_number_option("down", "Down", "", -10.0, 10.0, 0.1, 1, false, -2.9);
        config.add_enum_option("word", "Word", "", {{0x80000000u, "a", "A"}, {0xFFFFFFFFu, "b", "B"}}, 0x80000000u);
        config.add_string_option("name", "Name", "", "fifteen chars!!");
        config.add_string_option("long", "Long", "", "sixteen chars!!!");
        config.add_string_option("empty", "Empty", "", "");
        return config;
    }

    static void add_mod(trelic::mods::ModContext& context, const std::string& id, trelic::Version version,
                        std::vector<trelic::mods::ModDependency> dependencies, trelic::config::Config config) {
        trelic::mods::ModManifest manifest;
        manifest.mod_id = id;
        manifest.version = version;
        for (size_t i = 0; i < dependencies.size(); ++i) {
            manifest.dependencies_by_id.emplace(dependencies[i].mod_id, i);
        }
        manifest.dependencies = std::move(dependencies);
        context.add_opened_mod(std::move(manifest), std::move(config), {0}, {}, {});
    }

    // The export as the caller's own entry point runs it: mod index 1 ("caller").
    trelic_context call(const std::string& name, uint32_t a0 = 0, uint32_t a1 = 0, uint32_t a2 = 0) {
        trelic_context ctx{};
        ctx.r4 = trelic::sign_extend_word(a0);
        ctx.r5 = trelic::sign_extend_word(a1);
        ctx.r6 = trelic::sign_extend_word(a2);
        if (auto* with_mod = trelic::overlays::get_base_export_with_mod(name)) {
            with_mod(ram_.rdram(), &ctx, 1);
        } else {
            trelic::overlays::get_base_export(name)(ram_.rdram(), &ctx);
        }
        return ctx;
    }

    trelic_context with_id(const std::string& export_name, const std::string& id) {
        ram_.write_string(id_address, id);
        return call(export_name, id_address);
    }

    test::EmulatedRam ram_;
};

TEST_F(RuntimeExports, OptionValuesConvertAsTheirTypesSay) {
    const struct {
        const char* id;
        uint64_t as_u32;
        double as_double;
    } cases[] = {
        {"on", 1, 1.0},
        {"up", 2, 2.9},
        {"down", 0xFFFFFFFFFFFFFFFEULL, -2.9},
        {"word", 0xFFFFFFFF80000000ULL, 2147483648.0},
        {"name", 0, 0.0},
        {"missing", 0, 0.0},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(with_id("trelic_get_config_u32", item.id).r2, item.as_u32) << item.id;
        EXPECT_EQ(with_id("trelic_get_config_double", item.id).f0.d, item.as_double) << item.id;
    }
    // A changed value asks the global context for a save of the mod's options, which waits
    // there until start-up names the files and then starts the save thread: the change is
    // made in a child, so no later test of this process finds the save waiting.
    const test::ChildResult changed = test::run_in_child([&] {
        {
            std::lock_guard lock(trelic::mods::mod_context_mutex());
            trelic::mods::mod_context().set_mod_config_value_by_index(1, "word", uint32_t{0xFFFFFFFFu});
        }
        EXPECT_EQ(with_id("trelic_get_config_double", "word").f0.d, 4294967295.0);
    });
    EXPECT_TRUE(test::exited_with(changed, 0));
}

TEST_F(RuntimeExports, StringsAreCopiedToTheGuestHeapInBlocksRoundedTo16) {
    const struct {
        const char* id;
        const char* text;
        uint32_t block;
    } cases[] = {{"name", "fifteen chars!!", 16}, {"long", "sixteen chars!!!", 32}, {"empty", "", 16}};
    // The heap's count includes each block's own bookkeeping: a block asked for directly with
    // the expected size is the measure.
    const auto allocated = [&] { return trelic::heap_diagnostics(ram_.rdram())->allocated; };
    for (const auto& item : cases) {
        const trelic::HeapDiagnostics before = trelic::heap_diagnostics(ram_.rdram()).value();
        void* direct = trelic::heap_alloc(ram_.rdram(), item.block);
        const uint64_t expected_growth = allocated() - before.allocated;
        trelic::heap_free(ram_.rdram(), direct);
        const trelic_context ctx = with_id("trelic_get_config_string", item.id);
        const auto address = static_cast<uint32_t>(ctx.r2);
        ASSERT_EQ(ctx.r2, trelic::sign_extend_word(address));
        ASSERT_TRUE(trelic::guest_range_in_ram(address, item.block)) << item.id;
        EXPECT_EQ(trelic::read_guest_string(ram_.rdram(), address), std::string(item.text));
        EXPECT_EQ(allocated() - before.allocated, expected_growth) << item.id;
        call("trelic_free_config_string", address);
        EXPECT_EQ(trelic::heap_diagnostics(ram_.rdram())->allocated, before.allocated) << item.id;
    }
    const uint64_t before_number = allocated();
    EXPECT_EQ(with_id("trelic_get_config_string", "up").r2, 0u);
    EXPECT_EQ(allocated(), before_number) << "a number option allocates nothing";
}

TEST_F(RuntimeExports, VersionAndDependencyStates) {
    call("trelic_get_mod_version", words_address, words_address + 4, words_address + 8);
    EXPECT_EQ(ram_.read_u32(words_address), 1u);
    EXPECT_EQ(ram_.read_u32(words_address + 4), 2u);
    EXPECT_EQ(ram_.read_u32(words_address + 8), 3u);

    const struct {
        const char* id;
        uint64_t status;
    } cases[] = {{"base", 0}, {"undeclared", 1}, {"absent", 2}, {"newer", 3}};
    for (const auto& item : cases) {
        EXPECT_EQ(with_id("trelic_is_dependency_met", item.id).r2, item.status) << item.id;
    }
}

TEST_F(RuntimeExports, AddressesOutsideRamAreRefused) {
    // Outside KSEG0, or past the RAM's end: nothing is read or written.
    for (const uint32_t address : {0x00100000u, 0x7FFFFFFFu, 0xA0000000u, 0xC0000000u}) {
        EXPECT_FALSE(trelic::read_guest_string(ram_.rdram(), address).has_value()) << std::hex << address;
        EXPECT_EQ(call("trelic_get_config_u32", address).r2, 0u);
        EXPECT_EQ(call("trelic_is_dependency_met", address).r2, 1u);
    }
    ram_.write_u32(words_address, 77);
    call("trelic_get_mod_version", 0x00000010u, words_address, 0xA0000000u - 2);
    EXPECT_EQ(ram_.read_u32(words_address), 2u);
    // The last byte of RAM is readable; a string there stops at the end.
    EXPECT_TRUE(trelic::guest_range_in_ram(0x9FFFFFFFu, 1));
    EXPECT_FALSE(trelic::guest_range_in_ram(0x9FFFFFFFu, 2));
}

} // namespace
} // namespace mod_runtime_exports_test
