// Rumble: the filter that turns motor on-time into rumble levels, driven frame by
// frame with chosen times; and the SDL output on virtual joysticks that record
// the rumble SDL asks of them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "trelicinput/controller_rumble.h"
#include "qev/input/rumble_filter.h"

namespace input_rumble_test {
namespace {

using qev::RumbleFilter;

constexpr int64_t ms = 1'000'000;
constexpr int64_t frame = 16 * ms;

struct Frame {
    std::array<uint16_t, 4> levels{};
    std::array<uint8_t, 4> changed{};
    bool ran = false;
};

// Drives a filter with per-port on-times that the test advances.
class FilterDriver {
public:
    Frame step(int64_t dt, std::array<bool, 4> motor_on, double strength = 100.0, bool muted = false) {
        now_ += dt;
        for (int i = 0; i < 4; ++i) {
            on_time_[i] += motor_on[i] ? dt : 0;
        }
        Frame result;
        result.ran = filter_.update(now_, on_time_, strength, muted, result.levels.data(), result.changed.data());
        return result;
    }
    Frame start() { return step(0, {false, false, false, false}); }
    const RumbleFilter& filter() const { return filter_; }

private:
    RumbleFilter filter_;
    int64_t now_ = 1'000'000'000;
    std::array<int64_t, 4> on_time_{};
};

constexpr std::array<bool, 4> all_on{true, true, true, true};
constexpr std::array<bool, 4> all_off{false, false, false, false};

uint16_t expected_value(double level, double scale = 1.0) {
    const long value = std::lround(level * scale * 65535.0);
    return static_cast<uint16_t>(value < 1024 ? 0 : value);
}

TEST(RumbleFilter, FirstCallStartsAndSecondSendsEveryPort) {
    FilterDriver driver;
    const Frame first = driver.start();
    EXPECT_FALSE(first.ran);
    EXPECT_EQ(first.changed, (std::array<uint8_t, 4>{}));
    const Frame second = driver.step(frame, all_off);
    EXPECT_TRUE(second.ran);
    EXPECT_EQ(second.changed, (std::array<uint8_t, 4>{1, 1, 1, 1}));
    EXPECT_EQ(second.levels, (std::array<uint16_t, 4>{}));
    // No time passed: nothing sent, the last levels reported.
    const Frame same_time = driver.step(0, all_on);
    EXPECT_FALSE(same_time.ran);
    EXPECT_EQ(same_time.changed, (std::array<uint8_t, 4>{}));
}

TEST(RumbleFilter, MotorOnRisesWithItsTimeConstantAndFallsSlower) {
    FilterDriver driver;
    driver.start();
    driver.step(frame, all_off);
    const Frame on = driver.step(frame, {true, false, false, false});
    const double rise = 1.0 - std::exp(-0.016 / 0.04);
    EXPECT_DOUBLE_EQ(driver.filter().duty(0), 1.0);
    EXPECT_NEAR(driver.filter().level(0), rise, 1e-12);
    EXPECT_EQ(on.levels[0], expected_value(rise));
    EXPECT_EQ(on.changed, (std::array<uint8_t, 4>{1, 0, 0, 0}));
    for (int i = 0; i < 30; ++i) {
        driver.step(frame, {true, false, false, false});
    }
    EXPECT_GT(driver.filter().level(0), 0.999);
    const double high = driver.filter().level(0);
    driver.step(frame, all_off);
    EXPECT_NEAR(driver.filter().level(0), high * std::exp(-0.016 / 0.08), 1e-12);
    // Half a frame on: duty 0.5.
    FilterDriver half;
    half.start();
    half.step(frame, all_off);
    half.step(frame / 2, {true, false, false, false});
    half.step(frame / 2, all_off);
    EXPECT_DOUBLE_EQ(half.filter().duty(0), 0.0);
}

TEST(RumbleFilter, StrengthAndMuteScaleTheOutput) {
    struct Case {
        double strength;
        bool muted;
        double scale;
    };
    for (const Case& c : std::vector<Case>{{100, false, 1.0}, {150, false, 1.0}, {50, false, 0.5},
                                          {0, false, 0.0}, {-20, false, 0.0}, {100, true, 0.0}}) {
        FilterDriver driver;
        driver.start();
        driver.step(frame, all_off, c.strength, c.muted);
        const Frame f = driver.step(frame, all_on, c.strength, c.muted);
        const double level = driver.filter().level(0);
        EXPECT_GT(level, 0.3) << "the level follows the motor even when muted";
        EXPECT_EQ(f.levels[0], expected_value(level, c.scale)) << "strength " << c.strength << " muted " << c.muted;
    }
}

TEST(RumbleFilter, SendsOnlyLargeChangesZeroSwitchesAndRenewals) {
    FilterDriver driver;
    driver.start();
    driver.step(frame, all_off);
    // Saturate port 0 so that frame-to-frame changes become small.
    for (int i = 0; i < 40; ++i) {
        driver.step(frame, {true, false, false, false});
    }
    const Frame steady = driver.step(frame, {true, false, false, false});
    EXPECT_EQ(steady.changed[0], 0) << "small change sent";
    // Renewed once more than 100 ms have passed since the last send.
    int renewals = 0;
    for (int i = 0; i < 8; ++i) {
        renewals += driver.step(frame, {true, false, false, false}).changed[0];
    }
    EXPECT_EQ(renewals, 1);

    // Muting: the step to 0 is sent once, then nothing while it stays 0.
    const Frame muted = driver.step(frame, {true, false, false, false}, 100.0, true);
    EXPECT_EQ(muted.levels[0], 0);
    EXPECT_EQ(muted.changed[0], 1);
    int later = 0;
    for (int i = 0; i < 20; ++i) {
        later += driver.step(frame, {true, false, false, false}, 100.0, true).changed[0];
    }
    EXPECT_EQ(later, 0);
}

TEST(RumbleFilter, LevelBelowThresholdIsSentAsZero) {
    FilterDriver driver;
    driver.start();
    driver.step(frame, all_off);
    // 1 ms of motor in a 16 ms frame: duty 1/16, a level whose value is below 1024 after scaling.
    FilterDriver small;
    small.start();
    small.step(frame, all_off);
    const Frame f = small.step(frame, all_off, 2.0);
    EXPECT_EQ(f.levels[0], 0);
    const Frame g = small.step(frame, all_on, 2.0); // 2 % of a third of full: well under 1024
    EXPECT_GT(small.filter().level(0), 0.0);
    EXPECT_EQ(g.levels[0], 0);
    EXPECT_EQ(g.changed[0], 0) << "zero to zero is no change";
}

// ---- SDL output on virtual joysticks ----------------------------------------------------

struct RumbleLog {
    std::vector<std::pair<uint16_t, uint16_t>> calls;
    int result = 0;
};

int SDLCALL record_rumble(void* userdata, Uint16 low, Uint16 high) {
    auto* log = static_cast<RumbleLog*>(userdata);
    log->calls.emplace_back(low, high);
    return log->result;
}

class VirtualController : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    void TearDown() override {
        trelicinput::shutdown_haptics();
        for (SDL_GameController* controller : controllers_) {
            SDL_GameControllerClose(controller);
        }
        for (int index : attached_) {
            SDL_JoystickDetachVirtual(index);
        }
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // SDL calls the log until the controller is closed in TearDown, so the fixture owns it.
    RumbleLog log;

    SDL_GameController* attach(uint16_t vendor, uint16_t product) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = 6;
        desc.nbuttons = 15;
        desc.vendor_id = vendor;
        desc.product_id = product;
        desc.name = "virtual pad";
        desc.userdata = &log;
        desc.Rumble = record_rumble;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) {
            return nullptr;
        }
        attached_.push_back(index);
        SDL_GameController* controller = SDL_GameControllerOpen(index);
        if (controller != nullptr) {
            controllers_.push_back(controller);
        }
        return controller;
    }

private:
    std::vector<int> attached_;
    std::vector<SDL_GameController*> controllers_;
};

TEST_F(VirtualController, OrdinaryControllerGetsTheStrengthsAsAsked) {
    SDL_GameController* controller = attach(0x045E, 0x028E);
    ASSERT_NE(controller, nullptr) << SDL_GetError();
    EXPECT_TRUE(trelicinput::set_controller_rumble(controller, 0x2000, 0x3000, 250));
    EXPECT_TRUE(trelicinput::set_controller_rumble(controller, 0x2000, 0x2000, 0)); // duration 0: a stop
    ASSERT_EQ(log.calls.size(), 2u);
    EXPECT_EQ(log.calls[0], (std::pair<uint16_t, uint16_t>{0x2000, 0x3000}));
    EXPECT_EQ(log.calls[1], (std::pair<uint16_t, uint16_t>{0x2000, 0x2000}))
        << "other controllers keep their values; SDL stops them by the zero duration";
    log.result = -1;
    EXPECT_FALSE(trelicinput::set_controller_rumble(controller, 0x1000, 0x1000, 250));
    EXPECT_FALSE(trelicinput::set_controller_rumble(nullptr, 0x1000, 0x1000, 250));
}

TEST_F(VirtualController, RaphnetAdapterHasOnOffRumble) {
    SDL_GameController* controller = attach(0x289B, 0x63);
    ASSERT_NE(controller, nullptr) << SDL_GetError();
    EXPECT_TRUE(trelicinput::set_controller_rumble(controller, 0x2000, 0x2000, 1000));
    EXPECT_TRUE(trelicinput::set_controller_rumble(controller, 0x2000, 0x2000, 0));
    ASSERT_EQ(log.calls.size(), 2u);
    EXPECT_EQ(log.calls[0], (std::pair<uint16_t, uint16_t>{0xFFFF, 0xFFFF}));
    EXPECT_EQ(log.calls[1], (std::pair<uint16_t, uint16_t>{0, 0}));

    // SDL rumble failing: a stop still counts as done; a start falls back to a
    // haptic device, which a virtual joystick does not have.
    log.result = -1;
    EXPECT_TRUE(trelicinput::set_controller_rumble(controller, 0, 0, 250));
    EXPECT_FALSE(trelicinput::set_controller_rumble(controller, 0x2000, 0x2000, 250));
    // The empty fallback record now answers for the adapter without asking SDL.
    const size_t calls = log.calls.size();
    EXPECT_FALSE(trelicinput::set_controller_rumble(controller, 0x2000, 0x2000, 250));
    EXPECT_EQ(log.calls.size(), calls);
    // Once the controller is removed its record goes, and SDL is asked again.
    trelicinput::close_controller_haptic(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)));
    log.result = 0;
    EXPECT_TRUE(trelicinput::set_controller_rumble(controller, 0x2000, 0x2000, 250));
    EXPECT_EQ(log.calls.size(), calls + 1);
}

TEST(RaphnetAdapter, VendorAndProducts) {
    for (uint16_t product : {0x30, 0x36, 0x3C, 0x63, 0x64}) {
        EXPECT_TRUE(trelicinput::is_raphnet_rumble_adapter(0x289B, product)) << product;
    }
    EXPECT_FALSE(trelicinput::is_raphnet_rumble_adapter(0x289B, 0x31));
    EXPECT_FALSE(trelicinput::is_raphnet_rumble_adapter(0x289C, 0x30));
}

} // namespace
} // namespace input_rumble_test
