// The texture-pack actions: what the process-wide queue leaves in the two sets and in
// the sorted pack list, the secondary action the special option decides, the option's
// validation, producers on several threads, and the pack sources made of mods' files
// (a real folder, a zip made by the zip tool, and the files that cannot serve).
#include "trelicui/texture_pack_actions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <thread>

#include "child_process.h"
#include "missing_tool.h"
#include "temp_folder.h"

namespace texture_pack_actions_test {
namespace {

using namespace trelicui::renderer;
namespace config = trelic::config;
using Active = std::optional<std::vector<std::string>>;

// Builds an option under the special id unless another id is given, so a case that leaves out the
// id is about the special switch. The data must match the type, and choices counts only for Enum.
config::ConfigOption option(config::ConfigOptionType type, size_t choices = 0,
                            const std::string& id = texture_pack_enable_option_id) {
    config::ConfigOption made;
    made.id = id;
    made.type = type;
    if (type == config::ConfigOptionType::Enum) {
        config::EnumOptionData data;
        for (uint32_t i = 0; i < choices; i++) {
            // Values run from 0 to choices - 1: two choices give {0, "k0", "Choice 0"} and {1,
            // "k1", "Choice 1"}, so a value of 1 picks the second.
            data.options.push_back({i, "k" + std::to_string(i), "Choice " + std::to_string(i)});
        }
        made.data = data;
    } else if (type == config::ConfigOptionType::Bool) {
        made.data = config::BoolOptionData{};
    } else if (type == config::ConfigOptionType::Number) {
        made.data = config::NumberOptionData{};
    } else {
        made.data = config::StringOptionData{};
    }
    return made;
}

// The special option sits at index 1, behind an unrelated Bool, so it has to be found by its id
// and not by being first. Each index in option_indices must match the position in options.
config::ConfigSchema schemaWith(const config::ConfigOption& special) {
    config::ConfigSchema schema;
    schema.options = {option(config::ConfigOptionType::Bool, 0, "other"), special};
    schema.option_indices = {{"other", 0}, {special.id, 1}};
    return schema;
}

// Both sets live as long as one test, so what one drain leaves in them carries over to the next.
// GoogleTest makes a new fixture for each test, which starts them empty.
class TexturePackActions : public ::testing::Test {
protected:
    std::unordered_set<std::string> enabled;
    std::unordered_set<std::string> secondaryDisabled;

    // The queue is the process's: start from an empty one.
    void SetUp() override {
        // Actions left by an earlier test land in these throwaway sets and leave the fixture's
        // members untouched.
        std::unordered_set<std::string> a, b;
        drain_texture_pack_actions(a, b);
    }
    // The result has three meanings: nullopt is no reload, an empty list is a reload with no
    // packs, and a filled list is the packs to load.
    Active drain() { return drain_texture_pack_actions(enabled, secondaryDisabled); }
};

TEST_F(TexturePackActions, TheQueueReloadsOnceAPassWithTheActiveModsInByteOrder) {
    EXPECT_EQ(drain(), std::nullopt) << "nothing queued, nothing to reload";

    // Only secondary actions: nothing is enabled, so the packs are cleared.
    disable_secondary_texture_pack("b");
    EXPECT_EQ(drain(), Active(std::vector<std::string>{}));

    // The ids "b" and "B" differ only in case and are separate mods. In byte order 'B' (0x42)
    // comes before 'a' (0x61), which a case-blind sort would not give.
    trelic::mods::ModDetails a{.mod_id = "a", .display_name = "A"}, b{.mod_id = "b", .display_name = "B"},
        upper{.mod_id = "B", .display_name = "Upper"};
    enable_texture_pack(trelic::mods::ModContext{}, b);
    enable_texture_pack(trelic::mods::ModContext{}, a);
    enable_texture_pack(trelic::mods::ModContext{}, upper);
    // Queued as b, a, B but listed as B, a: the order comes from sorting. The "b" switched off in
    // the earlier drain is still in secondaryDisabled.
    EXPECT_EQ(drain(), Active({"B", "a"})) << "b stays switched off by its own option";

    // Off and on again before the next list: active, and one reload.
    disable_secondary_texture_pack("a");
    enable_secondary_texture_pack("a");
    enable_secondary_texture_pack("b");
    EXPECT_EQ(drain(), Active({"B", "a", "b"}));
    // The drain before took the whole queue, so the unchanged sets alone cause no reload.
    EXPECT_EQ(drain(), std::nullopt);

    disable_texture_pack(upper);
    EXPECT_EQ(drain(), Active({"a", "b"}));
    trigger_texture_pack_update();
    EXPECT_EQ(drain(), Active({"a", "b"})) << "an update reloads the same list";
}

TEST_F(TexturePackActions, TheSpecialOptionDecidesTheSecondaryActionWhenItIsWellFormed) {
    const struct {
        const char* name;
        std::optional<config::ConfigOption> special;
        config::OptionValue value;
        bool active; // with the mod secondarily disabled before
    } cases[] = {
        {"no special option", std::nullopt, {}, false},
        {"bool true", option(config::ConfigOptionType::Bool), true, true},
        {"bool false", option(config::ConfigOptionType::Bool), false, false},
        {"bool without a bool value", option(config::ConfigOptionType::Bool), uint32_t{1}, false},
        {"two choices at 1", option(config::ConfigOptionType::Enum, 2), uint32_t{1}, true},
        {"two choices at 0", option(config::ConfigOptionType::Enum, 2), uint32_t{0}, false},
        {"three choices at 1", option(config::ConfigOptionType::Enum, 3), uint32_t{1}, false},
        {"a number", option(config::ConfigOptionType::Number), 1.0, false},
    };
    // Starting with "m" in secondaryDisabled means an active row needs a real secondary enable. An
    // inactive row holds whether the option is off or is ignored as malformed, as with three
    // choices at 1.
    for (const auto& c : cases) {
        enabled.clear();
        secondaryDisabled = {"m"};
        enable_texture_pack("m", c.special ? schemaWith(*c.special) : config::ConfigSchema{}, c.value);
        EXPECT_EQ(drain(), Active(c.active ? std::vector<std::string>{"m"} : std::vector<std::string>{})) << c.name;
        // The mod itself is enabled whatever its option says; the option touches only the
        // secondary set.
        EXPECT_TRUE(enabled.contains("m")) << c.name;
    }

    // Disabled, then enabled by an option that is off: switched off with one reload.
    secondaryDisabled.clear();
    // The secondary set is empty here, so an empty list can only come from a disable posted for
    // the false value. Without that post "m" would be active.
    enable_texture_pack("m", schemaWith(option(config::ConfigOptionType::Bool)), false);
    EXPECT_EQ(drain(), Active(std::vector<std::string>{}));
}

TEST_F(TexturePackActions, OnlyABoolOrATwoChoiceEnumIsTheSpecialSwitch) {
    const std::string prefix =
        "Mod has the special config option id for enabling an HD texture pack (\"_trelic_texture_pack_enabled\"), "
        "but the config option ";
    const struct {
        const char* name;
        config::ConfigOption option;
        bool special;
        std::string message; // shown when errors are reported
    } cases[] = {
        {"bool", option(config::ConfigOptionType::Bool), true, ""},
        {"two choices", option(config::ConfigOptionType::Enum, 2), true, ""},
        {"another id", option(config::ConfigOptionType::Bool, 0, "_trelic_texture_pack"), false, ""},
        {"three choices", option(config::ConfigOptionType::Enum, 3), false, prefix + "doesn't have exactly 2 values."},
        {"a string", option(config::ConfigOptionType::String), false, prefix + "is not an enum."},
    };
    // The 28 characters are _trelic (7), _texture (8), _pack (5) and _enabled (8). The expected
    // messages spell out the same id.
    EXPECT_EQ(texture_pack_enable_option_id.size(), 28u);
    for (const auto& c : cases) {
        // With reporting off, even a malformed option must be turned down silently.
        testing::internal::CaptureStderr();
        EXPECT_EQ(is_texture_pack_enable_option(c.option, false), c.special) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
        // GoogleTest allows one stderr capture at a time, so the previous one has to be fetched
        // before this starts.
        testing::internal::CaptureStderr();
        EXPECT_EQ(is_texture_pack_enable_option(c.option, true), c.special) << c.name;
        const std::string shown = testing::internal::GetCapturedStderr();
        if (c.message.empty()) {
            EXPECT_EQ(shown, "") << c.name;
        } else {
            EXPECT_NE(shown.find(c.message), std::string::npos) << c.name << ": " << shown;
        }
    }
}

TEST_F(TexturePackActions, ProducersOnManyThreadsPostPastTheInitialCapacity) {
    constexpr int Threads = 4;
    constexpr int PerThread = 1000;
    std::vector<std::thread> producers;
    for (int t = 0; t < Threads; t++) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        producers.emplace_back([t] {
            const std::string mine = "mod" + std::to_string(t);
            for (int i = 0; i < PerThread; i++) {
                // Each thread's own order ends with its mod enabled and its pack on.
                enable_secondary_texture_pack(mine);
                disable_secondary_texture_pack(mine);
                enable_secondary_texture_pack(mine);
            }
            // The empty schema has no special option, so this posts no secondary action. Each
            // thread posts 3 * 1000 + 1 = 3001 actions, 12004 in all.
            enable_texture_pack(mine, {}, {});
        });
    }
    // Joining first puts every action in the queue before the drain, and destroying a thread that
    // is still joinable would end the process.
    for (std::thread& producer : producers) {
        producer.join();
    }
    EXPECT_EQ(drain(), Active({"mod0", "mod1", "mod2", "mod3"}));
    // Holds only if the queue keeps each producer's own order: a disable applied after that
    // thread's last enable would leave its mod in the set.
    EXPECT_TRUE(secondaryDisabled.empty());
}

TEST_F(TexturePackActions, ModsWhoseFilesCannotServeAsPacksAreLeftOutOneByOne) {
    test::TempFolder folder("vexo-mod-packs-");
    const auto root = folder.path();
    std::filesystem::create_directories(root / "folder-pack");
    // The temporary stream closes at the end of the statement, so the file is complete before zip
    // reads it.
    std::ofstream(root / "folder-pack" / "vexo.json") << "{}";
    std::ofstream(root / "broken.vxz") << "PK this is no archive";
    // Running inside folder-pack stores vexo.json at the root of the archive, with no folder
    // before it. The output path comes from root because the working folder is a different one.
    const test::ChildResult zipped =
        test::run_command({"zip", "-q", "-r", (root / "zipped.vxz").string(), "vexo.json"},
                          test::ChildOptions().working_folder(root / "folder-pack"));
    if (!zipped.exited_with(0)) {
        SKIP_OR_FAIL_WITHOUT("the zip tool is missing (Debian package zip)");
    }
    // An empty path is the answer for an id with no opened mod, while "c.missing" has a path where
    // nothing exists. An id not listed here would make files.at throw.
    const std::map<std::string, std::filesystem::path> files = {
        {"a.folder", root / "folder-pack"}, {"b.broken", root / "broken.vxz"}, {"c.missing", root / "gone"},
        {"d.unknown", {}},                  {"e.zip", root / "zipped.vxz"},
    };

    testing::internal::CaptureStderr();
    const std::vector<Vexo::PackSource> sources = texture_pack_sources(
        {"a.folder", "b.broken", "c.missing", "d.unknown", "e.zip"},
        [&](const std::string& mod_id) { return files.at(mod_id); });
    const std::string messages = testing::internal::GetCapturedStderr();

    // An ASSERT, since the lines below index both elements.
    ASSERT_EQ(sources.size(), 2u) << messages;
    EXPECT_EQ(sources[0].location, root / "folder-pack");
    EXPECT_EQ(sources[1].location, root / "zipped.vxz");
    // Both packs have vexo.json at their top level, so neither needs a folder inside the archive.
    EXPECT_TRUE(sources[0].archiveFolder.empty() && sources[1].archiveFolder.empty());
    for (const char* skipped : {"b.broken", "c.missing", "d.unknown"}) {
        EXPECT_NE(messages.find(std::string("Texture pack of mod ") + skipped + " is skipped: "), std::string::npos)
            << skipped << ": " << messages;
    }
    EXPECT_NE(messages.find("d.unknown is skipped: no opened mod has this id.\n"), std::string::npos) << messages;
}

} // namespace
} // namespace texture_pack_actions_test
