// Controller identity: keys and hashes, "#n" serials for twins without one, and
// the remembered controllers with the migration of serial-less entries to "#1".
// Each test uses its own vendor id: the remembered controllers live for the process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trelicinput/controller_identity.h"
#include "trelicinput/input_profiles.h"
#include "virtual_pad_support.h"

namespace input_controller_identity_test {

using namespace trelicinput;

TEST(ControllerIdentity, KeyAndHashOfTheGuidNumbers) {
    struct Case {
        ControllerIdentity identity;
        const char* key;
        uint64_t hash; // from xxhsum -H3 over the four numbers as 32-bit little-endian words
    };
    const Case cases[] = {
        {{0, "ABC", 1406, 8201, 0, 0}, "SERIAL_ABC_VID_1406_PID_8201_VERSION_0_CRC16_0", 0xd9ef5f82ef29a7d8ull},
        {{0, "#2", 0x045E, 0x028E, 0x0114, 0xABCD}, "SERIAL_#2_VID_1118_PID_654_VERSION_276_CRC16_43981",
         0xce9593dd4af03fd5ull},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(make_controller_key(c.identity), c.key);
        EXPECT_EQ(hash_controller_identity(c.identity.vendor, c.identity.product, c.identity.version,
                                           c.identity.crc16),
                  c.hash);
    }
}

class ControllerIdentityPads : public virtual_pad::VirtualPads {
protected:
    void SetUp() override {
        VirtualPads::SetUp();
        profile_table() = ProfileTable{};
    }
    void TearDown() override {
        VirtualPads::TearDown();
        profile_table() = ProfileTable{};
    }
};

TEST_F(ControllerIdentityPads, NullAndSerialLessTwinsNumberedInTheOrderSeen) {
    EXPECT_EQ(get_controller_identity(nullptr).hash, 0u);
    EXPECT_EQ(get_controller_identity(nullptr).serial, "");
    EXPECT_EQ(get_controller_profile_index(nullptr), -1);

    SDL_GameController* first = attach(0x1001, 0x0002);
    SDL_GameController* second = attach(0x1001, 0x0002);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const ControllerIdentity a = get_controller_identity(first);
    const ControllerIdentity b = get_controller_identity(second);
    EXPECT_EQ(a.serial, "#1");
    EXPECT_EQ(b.serial, "#2");
    EXPECT_EQ(a.vendor, 0x1001u);
    EXPECT_EQ(a.product, 0x0002u);
    EXPECT_EQ(a.hash, hash_controller_identity(a.vendor, a.product, a.version, a.crc16));
    EXPECT_NE(a.hash, 0u);
    // Asking again while attached gives the same identity, not a new number.
    EXPECT_EQ(get_controller_identity(second).serial, "#2");
    EXPECT_TRUE(is_controller_identity_in_use(a));

    // Both unplugged, the second plugged in alone: it is the first of its kind now.
    detach(first);
    detach(second);
    SDL_GameController* again = attach(0x1001, 0x0002);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(get_controller_identity(again).serial, "#1");

    // Unplugged while its handle is still open: no identity.
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == instance(again)) {
            SDL_JoystickDetachVirtual(index);
        }
    }
    SDL_GameControllerUpdate();
    EXPECT_EQ(get_controller_identity(again).hash, 0u);
    EXPECT_EQ(get_controller_profile_index(again), -1);
}

TEST_F(ControllerIdentityPads, RememberedProfileFollowsTheControllerAcrossReplugs) {
    create_single_player_profiles();
    const int32_t pad_profile = add_profile("pad", "Controller", InputDevice::Controller, false);
    const int32_t keys = add_profile("keys", "Keys", InputDevice::Keyboard, false);

    SDL_GameController* pad = attach(0x1002, 0x0002);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(get_controller_profile_index(pad), -1) << "never remembered";

    const ControllerIdentity identity = get_controller_identity(pad);
    const int32_t entries = get_controller_entry_count();
    // Only valid controller profiles are remembered.
    EXPECT_EQ(set_controller_profile(identity, keys), -1);
    EXPECT_EQ(set_controller_profile(identity, 999), -1);
    EXPECT_EQ(set_controller_profile(identity, -1), -1);
    EXPECT_EQ(get_controller_entry_count(), entries);

    const int32_t entry = set_controller_profile(identity, pad_profile);
    ASSERT_EQ(entry, entries);
    EXPECT_EQ(get_controller_profile_index(pad), pad_profile);
    // Setting again updates the same entry.
    EXPECT_EQ(set_controller_profile(identity, get_default_controller_profile_index()), entry);
    EXPECT_EQ(get_controller_entry_profile(entry), get_default_controller_profile_index());
    EXPECT_EQ(set_controller_profile(identity, pad_profile), entry);

    detach(pad);
    SDL_GameController* replugged = attach(0x1002, 0x0002);
    ASSERT_NE(replugged, nullptr);
    EXPECT_EQ(get_controller_profile_index(replugged), pad_profile);
    EXPECT_EQ(get_controller_entry_count(), entries + 1);

    // A removed profile is no longer a valid target.
    mark_profile_removed(pad_profile);
    EXPECT_EQ(set_controller_profile(identity, pad_profile), -1);
}

TEST(ControllerIdentity, SerialLessEntryMigratesToTheFirstNumberOnly) {
    profile_table() = ProfileTable{};
    const int32_t profile = add_profile("old", "Controller", InputDevice::Controller, false);
    const ControllerIdentity stored{0, "", 0x1003, 7, 1, 2};
    const int32_t entry = set_controller_profile(stored, profile);
    ASSERT_GE(entry, 0);

    ControllerIdentity second = stored;
    second.serial = "#2";
    EXPECT_EQ(find_controller_entry(second), -1);

    ControllerIdentity first = stored;
    first.serial = "#1";
    EXPECT_EQ(find_controller_entry(first), entry);
    EXPECT_EQ(get_controller_entry(entry).identity.serial, "#1");
    EXPECT_EQ(get_controller_entry_profile(entry), profile);
    // Stored under the new key now; the old key is gone.
    EXPECT_EQ(find_controller_entry(first), entry);
    EXPECT_EQ(find_controller_entry(stored), -1);
    // No migration when remembering: a serial-less identity gets an entry of its own.
    EXPECT_NE(set_controller_profile(stored, profile), entry);
    profile_table() = ProfileTable{};
}

TEST(ControllerIdentity, EntriesAreTakenAndGivenBackWhole) {
    const std::vector<ControllerEntry> found = get_controller_entries();
    ASSERT_EQ(found.size(), static_cast<size_t>(get_controller_entry_count()));
    profile_table() = ProfileTable{};
    const int32_t profile = add_profile("whole", "Controller", InputDevice::Controller, false);
    const ControllerIdentity pad{0, "W", 0x1004, 1, 2, 3};

    set_controller_entries({});
    EXPECT_EQ(get_controller_entry_count(), 0);
    set_controller_entries({{pad, profile}});
    // The lookup follows the given entries: the pad is found, and remembering it again adds nothing.
    EXPECT_EQ(find_controller_entry(pad), 0);
    EXPECT_EQ(set_controller_profile(pad, profile), 0);
    EXPECT_EQ(get_controller_entry_count(), 1);

    set_controller_entries(found);
    EXPECT_EQ(find_controller_entry(pad), -1);
    ASSERT_EQ(get_controller_entry_count(), static_cast<int32_t>(found.size()));
    for (int32_t entry = 0; entry < get_controller_entry_count(); ++entry) {
        EXPECT_EQ(make_controller_key(get_controller_entry(entry).identity), make_controller_key(found[entry].identity));
        EXPECT_EQ(find_controller_entry(found[entry].identity), entry);
        EXPECT_EQ(get_controller_entry_profile(entry), found[entry].profile);
    }
    profile_table() = ProfileTable{};
}

} // namespace input_controller_identity_test
