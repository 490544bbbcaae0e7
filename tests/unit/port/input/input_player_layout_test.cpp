// The player layout: player_layout.json's reading and text, the solver on plain
// records, and whole passes over virtual pads (first start, hot-plug, saved
// identities, pinned ports, the user's changes, Auto-configure).
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "trelicinput/controller_identity.h"
#include "qev/input/input_config.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/player_assignment.h"
#include "qev/input/player_layout.h"
#include "qev/input/sdl_event_dispatch.h"
#include "trelic/game_registry.h"
#include "virtual_pad_support.h"

namespace input_player_layout_test {

using namespace qev::layout;
namespace input_config = qev::input_config;

// Tests the player layout from the text up to whole passes. The first tests feed strings to the
// parser and serializer, and the solver tests use plain records in which a controller is only a
// string key, so neither needs SDL. The PlayerLayoutPasses tests drive update_player_layout: a
// test attaches or detaches pads, writes the file or sets the player table, runs pass(), then
// reads the result back through on_port, keyboard_on and saved_file. Layout, player table and
// profile table are global to the process, so the fixture resets them around each test. Port
// numbers in the code count from 0, while log lines and comments count players from 1.
ConnectedController pad(const std::string& key, const std::string& guid, const std::string& serial) {
    return {key, guid, guid + "!" + serial};
}

// Reading is all or nothing: one member of the wrong type or a wrong number of ports yields no
// value for the whole text, not a partly filled layout.
TEST(PlayerLayoutFile, ReadsOnlyFourWellTypedPorts) {
    struct Case {
        const char* text;
        bool readable;
    };
    // The accepted rows show what is optional: a port may be an empty object, "version" may be
    // absent, and a version other than the written 1 is still read. The refused rows include three
    // and five ports, an array around the object, a string for the boolean, a number for the GUID,
    // a missing closing brace and empty text.
    const Case cases[] = {
        {R"({"ports":[{},{},{},{}]})", true},
        {R"({"ports":[{"keyboard":true,"guid":"g","uid":"u"},{},{},{}],"version":7})", true},
        {R"({"ports":[{},{},{}]})", false},
        {R"({"ports":[{},{},{},{},{}]})", false},
        {R"([{"ports":[{},{},{},{}]}])", false},
        {R"({"ports":[{"keyboard":"true"},{},{},{}]})", false},
        {R"({"ports":[{"guid":5},{},{},{}]})", false},
        {R"({"ports":[{},{},{},[]]})", false},
        {R"({"ports":{}})", false},
        {R"({"ports":[{},{},{},{}])", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_player_layout(c.text).has_value(), c.readable) << c.text;
    }
    // Members left out take their defaults: the second port names only a guid, so it reads back as
    // no keyboard, guid "h" and an empty uid.
    const auto ports = parse_player_layout(R"({"ports":[{"keyboard":true,"guid":"g","uid":"u"},{"guid":"h"},{},{}]})");
    ASSERT_TRUE(ports);
    EXPECT_EQ((*ports)[0], (LayoutFilePort{true, "g", "u"}));
    EXPECT_EQ((*ports)[1], (LayoutFilePort{false, "h", ""}));
}

TEST(PlayerLayoutFile, TextHasSortedKeysTwoSpaceIndentAndUnescapedNames) {
    // The last two ports are default records. They must still be written with all three members,
    // since the reader wants exactly four entries.
    const std::array<LayoutFilePort, 4> ports{{{true, "", ""}, {false, "0300", "0300!é"}, {}, {}}};
    const std::string text = serialize_player_layout(ports);
    EXPECT_EQ(text, "{\n  \"ports\": [\n    {\n      \"guid\": \"\",\n      \"keyboard\": true,\n      \"uid\": \"\"\n    },\n"
                    "    {\n      \"guid\": \"0300\",\n      \"keyboard\": false,\n      \"uid\": \"0300!é\"\n    },\n"
                    "    {\n      \"guid\": \"\",\n      \"keyboard\": false,\n      \"uid\": \"\"\n    },\n"
                    "    {\n      \"guid\": \"\",\n      \"keyboard\": false,\n      \"uid\": \"\"\n    }\n"
                    "  ],\n  \"version\": 1\n}");
    // Round trip: what the serializer writes must be readable by the parser and give the same four
    // records.
    EXPECT_EQ(parse_player_layout(text), ports);
}

TEST(PlayerLayoutSolver, DefaultsFillPortsInOrderOrGiveTheKeyboardToPortOne) {
    // With controllers present they take the ports from the first on and nobody gets the keyboard:
    // a, b and c fill ports 0 to 2, and port 3 stays a default record.
    const PlayerLayout three = default_player_layout({"a", "b", "c"}, false);
    EXPECT_EQ(three[0].key, "a");
    EXPECT_EQ(three[2].key, "c");
    EXPECT_EQ(three[3], PortLayout{});
    EXPECT_FALSE(three[0].keyboard);

    // With no controllers the second argument decides only whether port 0 shares its keyboard.
    // False stands for a first start, true for Auto-configure.
    const PlayerLayout first_start = default_player_layout({}, false);
    EXPECT_TRUE(first_start[0].keyboard && first_start[0].shares_keyboard);
    const PlayerLayout auto_configured = default_player_layout({}, true);
    EXPECT_TRUE(auto_configured[0].keyboard);
    EXPECT_FALSE(auto_configured[0].shares_keyboard);

    // A first controller joins a sharing keyboard player; after Auto-configure it takes port 2.
    PlayerLayout layout = first_start;
    EXPECT_EQ(resolve_player_layout(layout, {"a"})[0].key, "a");
    // The layout is set again because resolve_player_layout also writes the keys it places into
    // its argument. Without this the second half would start with "a" already on port 0.
    layout = auto_configured;
    const PlayerLayout result = resolve_player_layout(layout, {"a"});
    // Port 0 holds the keyboard without sharing it, so it counts as occupied and "a" goes on to
    // port 1.
    EXPECT_EQ(result[0].key, "");
    EXPECT_EQ(result[1].key, "a");
}

// Twins are two controllers of one model: they have the same GUID and differ only in the serial
// part of the uid, so only the uid can tell their ports apart.
TEST(PlayerLayoutSolver, SavedTwinsReturnToTheirOwnPortsInAnyOrder) {
    const ConnectedController one = pad("k1", "G", "S1");
    const ConnectedController two = pad("k2", "G", "S2");
    std::array<SavedController, 4> saved{};
    saved[1] = {"G", "G!S1"};
    saved[2] = {"G", "G!S2"};
    // Both connection orders must give the same ports: S1 belongs to port 1 and S2 to port 2,
    // whichever is listed first.
    for (const auto& connected : {std::vector{one, two}, std::vector{two, one}}) {
        PlayerLayout layout;
        match_saved_controllers(layout, saved, connected);
        EXPECT_EQ(layout[1].key, "k1");
        EXPECT_EQ(layout[2].key, "k2");
    }
    // Without saved uids the GUID alone matches, in list order.
    saved[1].uid.clear();
    // With both uids empty each saved port takes the first controller of that GUID that is not
    // taken yet. The list is now two, one, so port 1 gets k2 and port 2 gets k1; a controller
    // already matched is not handed out twice.
    saved[2].uid.clear();
    PlayerLayout layout;
    match_saved_controllers(layout, saved, {two, one});
    EXPECT_EQ(layout[1].key, "k2");
    EXPECT_EQ(layout[2].key, "k1");
}

TEST(PlayerLayoutSolver, ClaimedControllerLeavesOtherPortsAndAbsentOnesLeaveTheirPortEmpty) {
    PlayerLayout layout;
    layout[0].key = "k1"; // an unsaved port still showing the claimed controller
    // Port 3 has no saved controller, so matching must leave its key alone, even though no
    // connected controller has that key.
    layout[3].key = "stale";
    std::array<SavedController, 4> saved{};
    // An empty uid matches on the GUID alone, so the pad with uid "G!#1" fits.
    saved[1] = {"G", ""};
    saved[2] = {"ABSENT", ""};
    match_saved_controllers(layout, saved, {pad("k1", "G", "#1")});
    // Port 1 claimed k1, so port 0 has to give it up; otherwise one controller would drive two
    // players.
    EXPECT_EQ(layout[0].key, "");
    EXPECT_EQ(layout[1].key, "k1");
    EXPECT_EQ(layout[2].key, "");
    EXPECT_EQ(layout[3].key, "stale");
}

TEST(PlayerLayoutSolver, PinnedPortsKeepTheirAbsentControllerAndAreNeverFilled) {
    // The four fields are the key, the keyboard flag, the pinned flag and the sharing flag, in
    // that order.
    PlayerLayout layout;
    layout[0] = {"away", false, true, false};  // pinned, its controller absent
    layout[1] = {"gone", false, false, false}; // unpinned, absent: forgotten
    layout[2] = {"", true, false, false};      // the keyboard alone: not shared
    // The connected list is "new", "other". Port 0 is pinned and is skipped, port 1 drops "gone"
    // and takes "new", port 2 has an unshared keyboard and is skipped, so "other" ends on port 3.
    const PlayerLayout result = resolve_player_layout(layout, {"new", "other"});
    // The result and the layout differ on purpose here. The result says what can be used now, so
    // it is empty, while the layout keeps "away" so that the port can wait for it.
    EXPECT_EQ(result[0].key, "");
    EXPECT_EQ(layout[0].key, "away");
    EXPECT_EQ(layout[1].key, "new");
    EXPECT_EQ(result[1].key, "new");
    EXPECT_EQ(result[2].key, "");
    EXPECT_EQ(result[3].key, "other");
    EXPECT_EQ(layout[3].key, "other");

    // When the pinned controller comes back it is on its port again.
    const PlayerLayout back = resolve_player_layout(layout, {"new", "away", "other"});
    // The same layout is passed on from the call before. "away" is second in the list but still
    // returns to port 0, because the remembered key counts before the list order.
    EXPECT_EQ(back[0].key, "away");
}

// Whole passes: SDL virtual pads, a temporary configuration folder, a fresh
// profile table, player table and layout.
class PlayerLayoutPasses : public virtual_pad::VirtualPads {
protected:
    // Each test starts from an empty profile table with the single-player profiles made anew, a
    // player table with no device, a default saved configuration and a reset layout, so that its
    // first pass() acts as the first pass of a run.
    void SetUp() override {
        VirtualPads::SetUp();
        // Process id and test name keep test processes that run side by side out of each other's
        // folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("player_layout_test_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        // The passes look for player_layout.json in this folder, so a test can plant the file with
        // write_file and read back what was saved.
        trelic::register_config_path(folder_);
        trelicinput::profile_table() = trelicinput::ProfileTable{};
        trelicinput::create_single_player_profiles();
        trelicinput::cancel_player_assignment();
        trelicinput::set_single_player_mode(false);
        trelicinput::set_player_counts(1, 4);
        // A value-initialised slot has neither a controller nor the keyboard, so this leaves the
        // player table without a device.
        const trelicinput::PlayerSlot none{};
        trelicinput::set_players_from_slots(&none, 1);
        input_config::replace_saved_input_config(input_config::InputConfig{});
        reset_player_layout();
    }
    void TearDown() override {
        // The player table holds plain controller pointers, so it is emptied before the base
        // fixture's teardown runs and must not be read with old pointers after it.
        reset_player_layout();
        const trelicinput::PlayerSlot none{};
        trelicinput::set_players_from_slots(&none, 1);
        VirtualPads::TearDown();
        trelicinput::profile_table() = trelicinput::ProfileTable{};
        input_config::replace_saved_input_config(input_config::InputConfig{});
        std::filesystem::remove_all(folder_);
    }

    /// One pass, with its log lines kept.
    std::string pass() {
        // GoogleTest allows one stderr capture at a time, so pass() must not be called while a
        // test has its own stderr capture running. The dispatcher's stdout is captured separately.
        testing::internal::CaptureStderr();
        update_player_layout();
        return testing::internal::GetCapturedStderr();
    }

    // Null means either that the port has no device or that it has the keyboard alone; keyboard_on
    // tells the two apart. The lock is held over both calls so the slot cannot change between the
    // check and the read.
    static SDL_GameController* on_port(int32_t port) {
        const auto lock = trelicinput::lock_player_tables();
        if (!trelicinput::player_has_device(port, false)) {
            return nullptr;
        }
        return trelicinput::get_player_slot(port, false).controller;
    }
    static bool keyboard_on(int32_t port) {
        const auto lock = trelicinput::lock_player_tables();
        return trelicinput::player_has_device(port, false) && trelicinput::get_player_slot(port, false).keyboard;
    }

    static std::string guid_of(SDL_GameController* controller) {
        // 32 hexadecimal digits for the 16 GUID bytes, plus the terminating zero.
        char text[33] = {};
        SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(SDL_GameControllerGetJoystick(controller)), text, sizeof(text));
        return text;
    }

    std::filesystem::path layout_file() const { return folder_ / "player_layout.json"; }
    // No value means either that the file is missing or that it cannot be parsed, so a test that
    // asserts on the result checks both at once.
    std::optional<std::array<LayoutFilePort, 4>> saved_file() const {
        std::ifstream file(layout_file());
        if (!file) {
            return std::nullopt;
        }
        std::stringstream text;
        text << file.rdbuf();
        return parse_player_layout(text.str());
    }
    // The stream is a temporary, so it is closed and flushed at the end of the statement and the
    // text is on disk before the next pass.
    void write_file(const std::string& text) const { std::ofstream(layout_file()) << text; }

    std::filesystem::path folder_;
};

TEST_F(PlayerLayoutPasses, FirstStartGivesPortOneTheKeyboardAndThenTheFirstController) {
    const std::string log = pass();
    EXPECT_NE(log.find("[VantorTrelic] SDL sees 0 joysticks\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[VantorTrelic] 0 controllers connected; assigned to 1 player\n"), std::string::npos) << log;
    // Profile -1 means that no controller profile is set, as is right for a player with only the
    // keyboard.
    EXPECT_NE(log.find("[VantorTrelic]   player 1: Keyboard (controller profile -1)\n"), std::string::npos) << log;
    EXPECT_TRUE(keyboard_on(0));

    SDL_GameController* first = attach(0x6101, 0x0001);
    const std::string joined = pass();
    // The default made without controllers shares the keyboard, so the pad joins player 1 instead
    // of opening port 1, and both devices work there.
    EXPECT_EQ(on_port(0), first);
    EXPECT_TRUE(keyboard_on(0));
    EXPECT_NE(joined.find("SDL sees 1 joystick\n"), std::string::npos) << joined;
    EXPECT_NE(joined.find("  #0 \"virtual pad\" game_controller=1\n"), std::string::npos) << joined;
    EXPECT_NE(joined.find("player 1: virtual pad (controller profile -1) + keyboard\n"), std::string::npos) << joined;
    EXPECT_EQ(pass().find("connected; assigned"), std::string::npos) << "nothing changed: no re-solve";
    EXPECT_FALSE(std::filesystem::exists(layout_file())) << "nothing is saved without a change by the user";
}

TEST_F(PlayerLayoutPasses, AutoConfigureGivesAControllerItsOwnPortAndSaves) {
    pass();
    // The reverse of the first-start test: with no pad connected port 0 again gets the keyboard,
    // but now unshared. Being the user's choice, this is also saved.
    request_auto_configure();
    pass();
    ASSERT_TRUE(saved_file());
    EXPECT_TRUE((*saved_file())[0].keyboard);

    SDL_GameController* first = attach(0x6102, 0x0001);
    pass();
    EXPECT_TRUE(keyboard_on(0));
    // Null together with keyboard_on(0) shows the keyboard alone on port 0; the pad had to take
    // port 1.
    EXPECT_EQ(on_port(0), nullptr);
    EXPECT_EQ(on_port(1), first);
}

TEST_F(PlayerLayoutPasses, ThreePadsInOrderAndHotPlugKeepsEachPort) {
    SDL_GameController* a = attach(0x6201, 0x0001);
    SDL_GameController* b = attach(0x6202, 0x0001);
    SDL_GameController* c = attach(0x6203, 0x0001);
    pass();
    EXPECT_EQ(on_port(0), a);
    EXPECT_EQ(on_port(1), b);
    EXPECT_EQ(on_port(2), c);
    EXPECT_FALSE(trelicinput::player_has_device(3, false));
    // With pads present at the first pass the keyboard goes to nobody, unlike at a start without
    // controllers.
    EXPECT_FALSE(keyboard_on(0));

    detach(b);
    pass();
    // The gap stays open: c is not moved up from port 2 to port 1 when b goes.
    EXPECT_EQ(on_port(1), nullptr);
    EXPECT_EQ(on_port(2), c);
    EXPECT_FALSE(std::filesystem::exists(layout_file())) << "an unplug is not a user's change";

    // The same product comes back as a newly attached device. It must fill the gap at port 1 and
    // not the free port 3, and a and c must not move.
    SDL_GameController* back = attach(0x6202, 0x0001);
    pass();
    EXPECT_EQ(on_port(0), a);
    EXPECT_EQ(on_port(1), back);
    EXPECT_EQ(on_port(2), c);
}

TEST_F(PlayerLayoutPasses, SavedIdentitiesReturnInAnySdlOrderAndPinnedPortsWait) {
    // Learn the GUIDs, then start again with a file naming them on ports 3, 1 and 2.
    SDL_GameController* a = attach(0x6301, 0x0001);
    SDL_GameController* b = attach(0x6302, 0x0001);
    SDL_GameController* c = attach(0x6304, 0x0001);
    // The GUID text is read from the open controllers, so it has to be taken before they are
    // detached.
    const std::string guid_a = guid_of(a), guid_b = guid_of(b), guid_c = guid_of(c);
    detach(c);
    detach(b);
    detach(a);
    // No pass has run yet, so the first one below finds this file. Port 0 names b, port 1 names c
    // without a uid member, port 2 names a with the keyboard, and port 3 is empty. With no uids
    // the match rests on the GUID alone.
    write_file(R"({"ports":[{"guid":")" + guid_b + R"(","uid":""},{"guid":")" + guid_c + R"("},)" +
               R"({"guid":")" + guid_a + R"(","keyboard":true},{}],"version":1})");

    // The order differs from the file on purpose: b, then the stranger, then a, with c still
    // missing. List order alone would put the stranger on port 1.
    SDL_GameController* b2 = attach(0x6302, 0x0001);
    attach(0x6303, 0x0001); // a stranger
    SDL_GameController* a2 = attach(0x6301, 0x0001);
    pass();
    EXPECT_EQ(on_port(0), b2);
    EXPECT_EQ(on_port(1), nullptr) << "a pinned port waits for its own controller";
    EXPECT_EQ(on_port(2), a2);
    EXPECT_TRUE(keyboard_on(2));
    EXPECT_FALSE(trelicinput::player_has_device(3, false)) << "pinned empty: the stranger is not placed";

    // The absent one arrives later and takes its port.
    SDL_GameController* c2 = attach(0x6304, 0x0001);
    pass();
    EXPECT_EQ(on_port(1), c2);
    EXPECT_EQ(on_port(0), b2);
    EXPECT_EQ(on_port(2), a2);
}

TEST_F(PlayerLayoutPasses, UsersChangeIsPinnedAndSavedWithEmptyIdentityForAnAbsentPad) {
    SDL_GameController* a = attach(0x6401, 0x0001);
    SDL_GameController* b = attach(0x6402, 0x0001);
    pass();
    // The user swaps the two (as the "Assign Players" modal would leave the table).
    const trelicinput::PlayerSlot swapped[2] = {{b, false, 0}, {a, true, 0}};
    trelicinput::set_players_from_slots(swapped, 2);
    pass();
    auto file = saved_file();
    ASSERT_TRUE(file);
    EXPECT_EQ((*file)[0].guid, guid_of(b));
    // The saved uid is the GUID, an exclamation mark and the serial, the same form pad() builds
    // for the solver tests.
    EXPECT_EQ((*file)[0].uid, guid_of(b) + "!" + trelicinput::get_controller_identity(b).serial);
    EXPECT_EQ((*file)[1].guid, guid_of(a));
    EXPECT_TRUE((*file)[1].keyboard);
    EXPECT_EQ(on_port(0), b);

    // b is unplugged as the user takes the keyboard off port 2: the save names no
    // controller for port 1, and the pinned port then waits.
    const std::string guid_a = guid_of(a);
    detach(b);
    // Slot 0 still names b, which is already detached, so the pass must notice its absence and
    // must not save an identity for it.
    const trelicinput::PlayerSlot changed[2] = {{b, false, 0}, {a, false, 0}};
    trelicinput::set_players_from_slots(changed, 2);
    pass();
    file = saved_file();
    ASSERT_TRUE(file);
    // Empty guid and uid and no keyboard: the port is saved as an empty one, while port 1 keeps
    // a's identity.
    EXPECT_EQ((*file)[0], LayoutFilePort{});
    EXPECT_EQ((*file)[1].guid, guid_a);
    EXPECT_FALSE((*file)[1].keyboard);
    EXPECT_EQ(on_port(0), nullptr);
    EXPECT_EQ(on_port(1), a);
    // A different product arrives while port 0 is free but pinned, so it must not be placed there.
    attach(0x6403, 0x0001);
    pass();
    EXPECT_EQ(on_port(0), nullptr) << "a pinned port is never filled with another controller";
}

TEST_F(PlayerLayoutPasses, UnreadableFileIsReportedAndTheDefaultsStand) {
    // One string where a boolean belongs makes the whole file unreadable, so none of its ports are
    // pinned.
    write_file(R"({"ports":[{"keyboard":"yes"},{},{},{}]})");
    SDL_GameController* a = attach(0x6501, 0x0001);
    const std::string log = pass();
    EXPECT_NE(log.find("[VantorTrelic] ignoring unreadable " + layout_file().string() + "\n"), std::string::npos)
        << log;
    // The pad is placed as if there were no file at all.
    EXPECT_EQ(on_port(0), a);
}

TEST_F(PlayerLayoutPasses, OlderConfigurationIsImportedWhenItIsNotTheDefault) {
    SDL_GameController* a = attach(0x6601, 0x0001);
    SDL_GameController* b = attach(0x6602, 0x0001);
    // The 1 in the key counts from 0 and so means the second port, which the display name calls
    // "Port 2". The profile must exist before the pass, because the import looks for it in the
    // table.
    const int32_t legacy_keyboard = trelicinput::add_profile("legacy_port_1_keyboard", "Port 2 keys",
                                                              trelicinput::InputDevice::Keyboard, false);
    ASSERT_GE(legacy_keyboard, 0);
    input_config::InputConfig older;
    // The older configuration leaves port 0 free, gives port 1 the keyboard and names b's GUID on
    // port 2. That differs from a default InputConfig, which is what makes the pass import it.
    older.ports[0].connected = false;
    older.ports[0].device.type = input_config::DeviceType::None;
    older.ports[1].connected = true;
    older.ports[1].device.type = input_config::DeviceType::Keyboard;
    older.ports[2].connected = true;
    older.ports[2].device = {input_config::DeviceType::Gamepad, guid_of(b), "pad", ""};
    input_config::replace_saved_input_config(older);

    pass();
    // Port 1 was free: it takes the keyboard and shares it with the first controller.
    EXPECT_TRUE(keyboard_on(0));
    EXPECT_EQ(on_port(0), a);
    EXPECT_TRUE(keyboard_on(1));
    // Port 1 was given the keyboard alone, so a does not join it.
    EXPECT_EQ(on_port(1), nullptr);
    EXPECT_EQ(trelicinput::get_player_profile_index(1, trelicinput::InputDevice::Keyboard), legacy_keyboard);
    // b was attached second but is claimed by its GUID, which leaves a as the first free
    // controller for port 0.
    EXPECT_EQ(on_port(2), b);
}

TEST_F(PlayerLayoutPasses, ProfileGivenByTheHotPlugHandlingReachesThePlayer) {
    // The layout's pass sees the pad before the dispatcher has given it a profile.
    SDL_GameController* a = attach(0x6701, 0x0001);
    pass();
    EXPECT_EQ(trelicinput::get_player_profile_index(0, trelicinput::InputDevice::Controller), -1);

    testing::internal::CaptureStdout();
    SDL_Event event;
    // Draining the queue lets the dispatcher handle the pad's added event, and this is where the
    // controller gets its profile.
    while (SDL_PollEvent(&event) != 0) {
        trelicinput::handle_sdl_event(event);
    }
    testing::internal::GetCapturedStdout();
    const int32_t profile = trelicinput::get_controller_profile_index(a);
    ASSERT_GE(profile, 0);
    // A remembered profile that changed is a reason to re-solve.
    const std::string log = pass();
    EXPECT_EQ(on_port(0), a);
    EXPECT_EQ(trelicinput::get_player_profile_index(0, trelicinput::InputDevice::Controller), profile);
    EXPECT_NE(log.find("player 1: virtual pad (controller profile " + std::to_string(profile) + ")\n"),
              std::string::npos)
        << log;
}

} // namespace input_player_layout_test
