// The mod context's tables over mods registered as opened: the queries by id, by file
// name and by game, enabling with the dependency walk and its refusals, option values,
// and closing. Each case builds its own context; the wrapper cases use the global one
// and close its mods again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <variant>
#include <vector>

#include "temp_folder.h"
#include "test_in_child.h"
#include "trelic/mods/mod_context.h"

namespace mod_context_test {
namespace {

using trelic::Version;
using trelic::mods::ModConfigCommand;
using trelic::mods::ModConfigQueueSave;
using trelic::mods::ModConfigQueueSaveMod;
using trelic::mods::ModContext;
using trelic::mods::ModDependency;
using trelic::mods::ModManifest;

struct OpenedModFixture {
    std::string id;
    std::vector<ModDependency> dependencies = {};
    std::vector<size_t> game_indices = {0};
    bool custom_gamemode = false;
    std::vector<size_t> content_types = {};
    std::string path = {};
};

void add_mod(ModContext& context, const OpenedModFixture& mod, trelic::config::Config config = {}) {
    ModManifest manifest;
    manifest.mod_root_path = mod.path;
    manifest.mod_id = mod.id;
    manifest.display_name = "Name of " + mod.id;
    manifest.description = "About " + mod.id;
    manifest.short_description = "Short " + mod.id;
    manifest.authors = {"Ann", "Bo"};
    manifest.version = {1, 2, 3, "-beta"};
    manifest.custom_gamemode = mod.custom_gamemode;
    manifest.enabled_by_default = true;
    manifest.dependencies = mod.dependencies;
    context.add_opened_mod(std::move(manifest), std::move(config), mod.game_indices, mod.content_types,
                           {'t', 'h'});
}

ModDependency needs(const std::string& id) {
    return {id, {0, 0, 0, {}}, false};
}

ModDependency optionally(const std::string& id) {
    return {id, {0, 0, 0, {}}, true};
}

std::vector<std::string> sorted(const std::vector<std::string>& ids) {
    std::vector<std::string> copy = ids;
    std::sort(copy.begin(), copy.end());
    return copy;
}

std::vector<std::string> enabled_ids(const ModContext& context, const std::vector<std::string>& candidates) {
    std::vector<std::string> ids;
    for (const std::string& id : candidates) {
        if (context.is_mod_enabled(id)) ids.push_back(id);
    }
    return ids;
}

std::vector<std::string> auto_enabled_ids(const ModContext& context, const std::vector<std::string>& candidates) {
    std::vector<std::string> ids;
    for (const std::string& id : candidates) {
        if (context.is_mod_auto_enabled(id)) ids.push_back(id);
    }
    return ids;
}

// What the save thread was asked since the last look: a game-mode command pushed last
// marks the end, as the thread takes commands in order.
class SaveWatch {
public:
    explicit SaveWatch(ModContext& context) : context(context), seen(context.get_config_save_progress()) {
        context.set_mods_json_path(folder.path() / "mods.json"); // starts its save thread
    }

    /// The list saves asked since the last look.
    size_t list_saves() { return look().list_saves_asked; }
    size_t mod_saves() { return look().mod_saves_asked; }
    bool nothing() {
        const trelic::mods::ModConfigSaveProgress asked = look();
        return asked.list_saves_asked == 0 && asked.mod_saves_asked == 0;
    }

private:
    trelic::mods::ModConfigSaveProgress look() {
        context.push_config_save_command(trelic::mods::ModConfigSetLatestGamemode{});
        const size_t marker = seen.game_mode_changes + 1;
        EXPECT_TRUE(context.wait_for_config_save([&](const auto& p) { return p.game_mode_changes >= marker; },
                                                 std::chrono::minutes(1)));
        const trelic::mods::ModConfigSaveProgress now = context.get_config_save_progress();
        trelic::mods::ModConfigSaveProgress asked;
        asked.list_saves_asked = now.list_saves_asked - seen.list_saves_asked;
        asked.mod_saves_asked = now.mod_saves_asked - seen.mod_saves_asked;
        seen = now;
        return asked;
    }

    test::TempFolder folder{"mod-context-"};
    ModContext& context;
    trelic::mods::ModConfigSaveProgress seen;
};

std::vector<std::string> ids_of(const std::vector<trelic::mods::ModDetails>& details) {
    std::vector<std::string> ids;
    for (const auto& d : details) ids.push_back(d.mod_id);
    return ids;
}

TEST(ModContextTables, DetailsCarryTheManifestAndTheToggleState) {
    ModContext context;
    context.register_mod_game_id("qev");
    add_mod(context, {.id = "code", .dependencies = {needs("lib"), optionally("extra")}, .content_types = {0}});
    add_mod(context, {.id = "plain"});

    const auto details = context.get_mod_details("code");
    ASSERT_TRUE(details.has_value());
    EXPECT_EQ(details->display_name, "Name of code");
    EXPECT_EQ(details->description, "About code");
    EXPECT_EQ(details->short_description, "Short code");
    EXPECT_EQ(details->version.to_string(), "1.2.3-beta");
    EXPECT_EQ(details->authors, (std::vector<std::string>{"Ann", "Bo"}));
    ASSERT_EQ(details->dependencies.size(), 2u);
    EXPECT_EQ(details->dependencies[1].mod_id, "extra");
    EXPECT_TRUE(details->dependencies[1].optional);
    EXPECT_TRUE(details->enabled_by_default);
    EXPECT_FALSE(details->runtime_toggleable) << "code content cannot change while mods are loaded";
    EXPECT_TRUE(context.get_mod_details("plain")->runtime_toggleable);
    EXPECT_FALSE(context.get_mod_details("nobody").has_value());
}

TEST(ModContextTables, GamesFilterTheModsInLoadOrder) {
    ModContext context;
    context.register_mod_game_id("qev");
    context.register_mod_game_id("other");
    add_mod(context, {.id = "a", .game_indices = {0}, .custom_gamemode = true});
    add_mod(context, {.id = "b", .game_indices = {1}, .custom_gamemode = true});
    add_mod(context, {.id = "c", .game_indices = {1, 0}, .custom_gamemode = true});

    EXPECT_EQ(ids_of(context.get_mods_for_game("qev")), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(ids_of(context.get_mods_for_game("other")), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(ids_of(context.get_mods_for_game("")), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(context.get_mods_for_game("unknown").empty());

    context.enable_mod("c", true, false);
    EXPECT_EQ(context.get_num_custom_game_modes("qev", true), 2u);
    EXPECT_EQ(context.get_num_custom_game_modes("qev", false), 1u);
    EXPECT_EQ(context.get_num_custom_game_modes("", true), 3u);
    EXPECT_EQ(context.get_num_custom_game_modes("unknown", true), 0u);
}

TEST(ModContextTables, LookupsByFileNameOrderAndThumbnail) {
    ModContext context;
    add_mod(context, {.id = "x", .path = "/somewhere/mods/x.tlm"});
    add_mod(context, {.id = "mem"});
    add_mod(context, {.id = "x", .path = "/somewhere/mods/second.tlm"}); // the id keeps its first mod

    EXPECT_EQ(context.get_mod_id_from_filename("x.tlm"), "x");
    EXPECT_EQ(context.get_mod_id_from_filename("/somewhere/mods/x.tlm"), "") << "a full path is not a file name";
    EXPECT_EQ(context.get_mod_id_from_filename(""), "mem");
    EXPECT_EQ(context.get_mod_filename("x"), "/somewhere/mods/x.tlm");
    EXPECT_TRUE(context.get_mod_filename("nobody").empty());

    EXPECT_EQ(context.get_mod_order_index("mem"), trelic::mods::no_index) << "positions are built by the caller";
    context.update_mod_order_positions();
    EXPECT_EQ(context.get_mod_order_index("x"), 0u);
    EXPECT_EQ(context.get_mod_order_index("mem"), 1u);
    EXPECT_EQ(context.get_mod_order_index("nobody"), trelic::mods::no_index);

    EXPECT_EQ(context.get_mod_thumbnail("x"), (std::vector<char>{'t', 'h'}));
    EXPECT_TRUE(context.get_mod_thumbnail("nobody").empty());
    EXPECT_EQ(&context.get_mod_thumbnail("nobody"), &context.get_mod_thumbnail("other")) << "one empty object";
}

TEST(ModContextTables, CloseForgetsModsButKeepsRegistrations) {
    ModContext context;
    context.register_mod_game_id("qev");
    context.register_mod_incompatibility("a", 1, {-1, -1, -1, {}});
    add_mod(context, {.id = "a"});
    add_mod(context, {.id = "b", .dependencies = {needs("c")}});
    context.enable_mod("b", true, false);
    context.close_mods();
    EXPECT_EQ(context.get_num_opened_mods(), 0u);
    EXPECT_TRUE(context.get_mods_for_game("").empty());
    EXPECT_FALSE(context.is_mod_enabled("b"));
    EXPECT_EQ(context.get_mod_id_from_filename(""), "");
    EXPECT_EQ(context.find_mod_game_index("qev"), 0u);
    EXPECT_EQ(context.get_mod_incompatibility_reason("a"), 1);

    add_mod(context, {.id = "c"}); // ids are free again, and the sets were emptied
    EXPECT_TRUE(context.get_mod_details("c").has_value());
    EXPECT_FALSE(context.is_mod_auto_enabled("c"));
}

TEST(ModContextOptions, ValuesBySetterAndTheSaveTheyAskFor) {
    ModContext context;
    SaveWatch asked(context);
    trelic::config::Config config;
    config.add_bool_option("flag", "Flag", "", false);
    add_mod(context, {.id = "m"}, std::move(config));

    EXPECT_EQ(context.get_mod_config_schema("m").options.size(), 1u);
    EXPECT_TRUE(context.get_mod_config_schema("nobody").options.empty());
    EXPECT_EQ(context.get_mod_config("nobody"), nullptr);
    EXPECT_EQ(context.get_mod_config_value("m", "flag"), trelic::config::OptionValue(false));

    context.set_mod_config_value("m", "flag", true);
    EXPECT_EQ(context.get_mod_config_value("m", "flag"), trelic::config::OptionValue(true));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(context.get_mod_config_value("nobody", "flag")));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(context.get_mod_config_value_by_index(1, "flag")));

    context.set_mod_config_value_by_index(1, "flag", false); // one past the last mod: nothing
    context.set_mod_config_value("nobody", "flag", false);
    EXPECT_EQ(asked.mod_saves(), 1u) << "one save, for the mod that is opened";
}

const std::vector<std::string> all_ids = {"A", "B", "C", "D", "E", "X"};

TEST(ModContextEnabling, RequiredDependenciesFollowAndOptionalOnesDoNot) {
    ModContext context;
    SaveWatch asked(context);
    add_mod(context, {.id = "A", .dependencies = {needs("B")}});
    add_mod(context, {.id = "B", .dependencies = {needs("C"), optionally("D")}});
    add_mod(context, {.id = "C"});
    add_mod(context, {.id = "D"});
    context.enable_mod("A", true, true);
    EXPECT_EQ(enabled_ids(context, all_ids), (std::vector<std::string>{"A"}));
    EXPECT_EQ(auto_enabled_ids(context, all_ids), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(asked.list_saves(), 1u);

    context.enable_mod("A", true, true); // no change, still a save
    EXPECT_EQ(asked.list_saves(), 1u);

    context.enable_mod("B", false, true); // only auto-enabled: stays so
    EXPECT_EQ(auto_enabled_ids(context, all_ids), (std::vector<std::string>{"B", "C"}));

    context.enable_mod("A", false, true);
    EXPECT_TRUE(enabled_ids(context, all_ids).empty());
    EXPECT_TRUE(auto_enabled_ids(context, all_ids).empty());
    EXPECT_EQ(asked.list_saves(), 2u);
}

TEST(ModContextEnabling, DisablingKeepsWhatAnotherEnabledModRequires) {
    ModContext context;
    SaveWatch asked(context);
    add_mod(context, {.id = "A", .dependencies = {needs("B")}});
    add_mod(context, {.id = "E", .dependencies = {needs("B")}});
    add_mod(context, {.id = "B"});
    context.enable_mod("A", true, false);
    context.enable_mod("E", true, false);
    context.enable_mod("A", false, false);
    EXPECT_EQ(enabled_ids(context, all_ids), (std::vector<std::string>{"E"}));
    EXPECT_EQ(auto_enabled_ids(context, all_ids), (std::vector<std::string>{"B"}));
    EXPECT_TRUE(asked.nothing()) << "no save asked for";
}

TEST(ModContextEnabling, CyclesEndAndUnopenedOrIncompatibleDependencies) {
    ModContext context;
    add_mod(context, {.id = "A", .dependencies = {needs("B"), needs("X"), needs("C")}});
    add_mod(context, {.id = "B", .dependencies = {needs("A")}});
    add_mod(context, {.id = "C", .dependencies = {needs("D")}}); // incompatible: not followed
    add_mod(context, {.id = "D"});
    context.register_mod_incompatibility("C", 3, {-1, -1, -1, {}});
    context.enable_mod("A", true, false);
    EXPECT_EQ(enabled_ids(context, all_ids), (std::vector<std::string>{"A"}));
    // X is not opened: recorded in the set, though queries by id answer for opened mods only.
    EXPECT_EQ(auto_enabled_ids(context, all_ids), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(context.is_mod_auto_enabled("C"));
    EXPECT_FALSE(context.is_mod_auto_enabled("D"));
    add_mod(context, {.id = "X"});
    EXPECT_TRUE(context.is_mod_auto_enabled("X"));
}

TEST(ModContextEnabling, RefusalsChangeNothingAndAskNoSave) {
    ModContext context;
    SaveWatch asked(context);
    add_mod(context, {.id = "A"});
    context.enable_mod("A", true, false);
    context.register_mod_incompatibility("A", 2, {1, 2, 3, {}});
    context.enable_mod("nobody", true, true);
    context.enable_mod("A", false, true); // incompatible: can be neither enabled nor disabled
    EXPECT_TRUE(context.is_mod_enabled("A"));
    EXPECT_TRUE(asked.nothing());

    context.register_mod_incompatibility("A", 2, {1, 2, 2, {}}); // the mod's 1.2.3 is newer
    context.enable_mod("A", false, true);
    EXPECT_FALSE(context.is_mod_enabled("A"));
    EXPECT_EQ(asked.list_saves(), 1u);
}

struct OrderMove {
    const char* mod_id;
    size_t index;
    std::vector<std::string> order;
};

int reorders = 0;
void count_reorder(ModContext&) { ++reorders; }

TEST(ModContextLoadOrder, MovesAmongTheGamesModsAndAsksForASave) {
    const OrderMove moves[] = {
        {"A", 2, {"B", "C", "A", "D"}}, {"D", 0, {"D", "A", "B", "C"}}, {"B", 3, {"A", "C", "D", "B"}},
        {"B", 10, {"A", "C", "D", "B"}}, {"C", 2, {"A", "B", "C", "D"}},
    };
    for (const OrderMove& move : moves) {
        ModContext context;
        SaveWatch asked(context);
        context.register_mod_game_id("qev");
        context.register_mod_game_id("other");
        const size_t reorder_type = context.register_content_type({.content_file = "x", .on_reorder = count_reorder});
        add_mod(context, {.id = "O", .game_indices = {1}}); // another game's mod keeps its place
        for (const char* id : {"A", "B", "C", "D"}) add_mod(context, {.id = id, .content_types = {reorder_type}});
        reorders = 0;
        context.set_mod_order_index("qev", move.mod_id, move.index);
        EXPECT_EQ(ids_of(context.get_mods_for_game("qev")), move.order) << move.mod_id << " to " << move.index;
        EXPECT_EQ(context.get_mod_order_index("O"), 0u);
        EXPECT_EQ(context.get_mod_order_index(move.order[0]), 1u);
        EXPECT_EQ(reorders, 1);
        EXPECT_EQ(asked.list_saves(), 1u) << "also when nothing moved";
        context.set_mod_order_index("qev", "nobody", 0);
        EXPECT_TRUE(asked.nothing());
    }
}

// The global context: wrappers take its mutex. Enabling a mod asks for a save of the mods
// list, which waits in the global context until start-up names the files and then starts
// the save thread: in a child, so no later test of this process finds it waiting.
TEST_IN_CHILD(ModContextWrappers, ReadAndSwitchTheGlobalContext) {
    {
        std::lock_guard lock(trelic::mods::mod_context_mutex());
        add_mod(trelic::mods::mod_context(), {.id = "wrapped", .dependencies = {needs("needed")},
                                              .game_indices = {}, .custom_gamemode = true});
        trelic::config::Config options;
        options.add_bool_option("flag", "Flag", "", false);
        add_mod(trelic::mods::mod_context(), {.id = "needed", .game_indices = {}}, std::move(options));
    }
    EXPECT_EQ(sorted(ids_of(trelic::mods::get_all_mod_details(""))), (std::vector<std::string>{"needed", "wrapped"}));
    EXPECT_EQ(trelic::mods::get_num_custom_game_modes("", false), 0u);
    trelic::mods::enable_mod("wrapped", true);
    EXPECT_TRUE(trelic::mods::is_mod_enabled("wrapped"));
    EXPECT_TRUE(trelic::mods::is_mod_auto_enabled("needed"));
    EXPECT_EQ(trelic::mods::get_num_custom_game_modes("", false), 1u);
    EXPECT_EQ(trelic::mods::get_mod_thumbnail("wrapped"), (std::vector<char>{'t', 'h'}));
    EXPECT_EQ(trelic::mods::get_details_for_mod("needed")->display_name, "Name of needed");
    EXPECT_TRUE(trelic::mods::has_mod_config_options("needed"));
    EXPECT_FALSE(trelic::mods::has_mod_config_options("wrapped"));
    EXPECT_FALSE(trelic::mods::has_mod_config_options("nobody"));
    trelic::mods::close_mods();
}

} // namespace
} // namespace mod_context_test
