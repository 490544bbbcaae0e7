// raphnet adapters: the run-time mapping and its one controller-added event, and
// the exact mapping check.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "trelicinput/input_profiles.h"
#include "trelicinput/player_assignment.h"
#include "qev/input/raphnet_adapter.h"
#include "qev/input/sdl_event_dispatch.h"

namespace input_raphnet_adapter_test {

// Checks how raphnet adapters become SDL game controllers, using virtual joysticks with chosen
// vendor and product numbers. A test attaches a device, empties the queue of added events, calls
// register_raphnet_mappings and then looks at the mapping count, the new events and what SDL now
// says of the device. Emptying the queue first matters, because attaching may queue events of its
// own. Opened controllers are collected in one list, which the teardown closes before it detaches
// the devices.
class RaphnetMapping : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        trelicinput::profile_table() = trelicinput::ProfileTable{};
        trelicinput::set_single_player_mode(false);
        trelicinput::set_player_counts(1, 4);
    }
    void TearDown() override {
        // The dispatcher may have put a controller into the player table, so the table is emptied
        // before the controllers are closed.
        const trelicinput::PlayerSlot none{};
        trelicinput::set_players_from_slots(&none, 1);
        for (SDL_GameController* controller : opened) {
            SDL_GameControllerClose(controller);
        }
        // Device indices move down after each detach, so index 0 is valid as long as a device is
        // left.
        while (SDL_NumJoysticks() > 0) {
            SDL_JoystickDetachVirtual(0);
        }
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        trelicinput::profile_table() = trelicinput::ProfileTable{};
    }

    /// A plain joystick as the adapter presents itself: 14 buttons, 2 axes.
    static int attach_joystick(uint16_t vendor, uint16_t product, const char* name,
                               SDL_JoystickType type = SDL_JOYSTICK_TYPE_UNKNOWN) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = static_cast<Uint16>(type);
        // SDL maps a virtual device of the game controller type by itself, so this type stands for
        // an adapter SDL already knows. It gets the full set of axes and buttons; the plain
        // joystick gets just what the adapter mapping uses, b0 to b13 and a0 to a1.
        desc.naxes = type == SDL_JOYSTICK_TYPE_GAMECONTROLLER ? SDL_CONTROLLER_AXIS_MAX : 2;
        desc.nbuttons = type == SDL_JOYSTICK_TYPE_GAMECONTROLLER ? SDL_CONTROLLER_BUTTON_MAX : 14;
        desc.vendor_id = vendor;
        desc.product_id = product;
        desc.name = name;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        return index;
    }

    /// The controller-added events waiting in SDL's queue, taken out.
    static std::vector<int> take_added_events() {
        // Pumping moves pending device changes into the queue. The peep then takes out only added
        // events and leaves other types where they are.
        SDL_PumpEvents();
        std::vector<int> indices;
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_CONTROLLERDEVICEADDED, SDL_CONTROLLERDEVICEADDED) == 1) {
            // For an added event "which" is the device index, not the instance id, so it can be
            // compared with what attach_joystick returned.
            indices.push_back(event.cdevice.which);
        }
        return indices;
    }

    // SDL counts opens: opening a device that the dispatcher already opened returns the same
    // pointer. The close in the teardown gives back only the reference taken here.
    SDL_GameController* open(int index) {
        SDL_GameController* controller = SDL_GameControllerOpen(index);
        if (controller != nullptr) {
            opened.push_back(controller);
        }
        return controller;
    }

    std::vector<SDL_GameController*> opened;
};

TEST_F(RaphnetMapping, MappingIsTheGuidTextThenTheAdapterLayout) {
    SDL_JoystickGUID guid{};
    for (int i = 0; i < 16; ++i) {
        // Bytes 0x10 to 0x1f make the GUID text easy to check: 1011 up to 1e1f, two digits for
        // each byte in order.
        guid.data[i] = static_cast<Uint8>(0x10 + i);
    }
    const std::string mapping = qev::raphnet::make_raphnet_mapping(guid);
    EXPECT_EQ(mapping, "101112131415161718191a1b1c1d1e1f,QEV raphnet Dual N64,a:b0,b:b1,lefttrigger:b2,start:b3,"
                       "leftshoulder:b4,rightshoulder:b5,y:b6,x:b7,leftstick:b8,rightstick:b9,dpup:b10,"
                       "dpdown:b11,dpleft:b12,dpright:b13,leftx:a0,lefty:a1,");
    // The part after the 32 GUID characters, from the comma before the name to the last comma, is
    // 187 characters long, the size expected of the constant.
    EXPECT_EQ(std::string(qev::raphnet::raphnet_mapping_text).size(), 187u);
}

TEST_F(RaphnetMapping, AnAdapterGetsOneMappingAndOneAddedEventThatOpensIt) {
    const int index = attach_joystick(0x289B, 0x0030, "raphnet adapter");
    ASSERT_GE(index, 0);
    ASSERT_FALSE(SDL_IsGameController(index)) << "SDL must not know the adapter by itself";
    // Drops what attaching queued, so that the events counted below come from the registration
    // alone.
    take_added_events();

    EXPECT_EQ(qev::raphnet::register_raphnet_mappings(), 1);
    EXPECT_TRUE(SDL_IsGameController(index));
    // Exactly one event with this index: with none the dispatcher would not open the adapter, and
    // with two it would handle the same device twice.
    EXPECT_EQ(take_added_events(), std::vector<int>{index});
    // Known to SDL now: no second mapping, no second event.
    EXPECT_EQ(qev::raphnet::register_raphnet_mappings(), 0);
    EXPECT_TRUE(take_added_events().empty());

    // The dispatcher opens it as any controller; SDL names it after the mapping.
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    added.cdevice.which = index;
    testing::internal::CaptureStdout();
    trelicinput::handle_sdl_event(added);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Controller added: " + std::to_string(index)), std::string::npos) << log;
    SDL_GameController* adapter = open(index);
    ASSERT_NE(adapter, nullptr);
    EXPECT_STREQ(SDL_GameControllerName(adapter), "QEV raphnet Dual N64");
    EXPECT_TRUE(qev::raphnet::is_raphnet_adapter(adapter));
    // open() returned the handle the dispatcher already holds, so the profile it assigned is found
    // under this pointer.
    EXPECT_GE(trelicinput::get_controller_profile_index(adapter), 0);
}

TEST_F(RaphnetMapping, OtherProductsAndAdaptersSdlAlreadyKnowsAreLeftAlone) {
    // The vendor is the same as in the test above but the product is another, so the vendor number
    // alone must not bring a mapping.
    const int other = attach_joystick(0x289B, 0x0031, "raphnet other");
    const int known = attach_joystick(0x289B, 0x0036, "raphnet known", SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    ASSERT_GE(known, 0);
    ASSERT_TRUE(SDL_IsGameController(known));
    take_added_events();

    // 0 for both devices: one product is not on the list, and the other is already a game
    // controller for SDL.
    EXPECT_EQ(qev::raphnet::register_raphnet_mappings(), 0);
    EXPECT_FALSE(SDL_IsGameController(other));
    EXPECT_TRUE(take_added_events().empty());
    // SDL's own mapping of the known one is not ours: an ordinary controller.
    SDL_GameController* controller = open(known);
    ASSERT_NE(controller, nullptr);
    // The check goes by the mapping in use and not by vendor and product, so a raphnet device with
    // SDL's own mapping is not recognised.
    EXPECT_FALSE(qev::raphnet::is_raphnet_adapter(controller));
    EXPECT_FALSE(qev::raphnet::is_raphnet_adapter(nullptr));
}

TEST_F(RaphnetMapping, AUserMappingWithZOnAnAxisIsNotRecognised) {
    const int index = attach_joystick(0x289B, 0x003C, "raphnet user mapped");
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof(guid));
    std::string mapping = qev::raphnet::make_raphnet_mapping(SDL_JoystickGetDeviceGUID(index));
    // 14 is the length of "lefttrigger:b2". Only this entry changes, from button 2 to axis 2; the
    // name and the other entries stay the same.
    mapping.replace(mapping.find("lefttrigger:b2"), 14, "lefttrigger:a2");
    // SDL returns 1 for a new mapping, 0 for an updated one and -1 on error, so both good results
    // pass.
    ASSERT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
    SDL_GameController* controller = open(index);
    ASSERT_NE(controller, nullptr);
    // The controller still carries the adapter's name, so the name is not enough: a single
    // differing entry makes the check fail.
    EXPECT_FALSE(qev::raphnet::is_raphnet_adapter(controller));
}

} // namespace input_raphnet_adapter_test
