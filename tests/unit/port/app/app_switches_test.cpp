// The port's start-up switches and small pieces: window size, test quit, ROM
// import messages, the SI requeue flag, thread names and the headless renderer
// context's answers.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "qev/app/first_run.h"
#include "qev/app/pad_poll.h"
#include "qev/app/roll_trace.h"
#include "qev/app/headless_renderer_context.h"
#include "qev/app/rom_import.h"
#include "qev/app/runtime_configuration.h"
#include "qev/app/thread_naming.h"
#include "qev/app/window.h"
#include "qev/hud/content_inset.h"
#include "qev/hud/hud_classifier.h"
#include "qev/input/si_switches.h"
#include "child_process.h"
#include "environment_value.h"
#include "platform/switches.h"
#include "trelicui/present_mode_switches.h"

namespace app_switches_test {
namespace {

// Sets an environment variable for one scope and puts the old state back.
class ScopedEnv {
public:
    // Null removes the variable, while "" sets it to an empty value. The two must stay apart
    // because a presence switch such as QEV_REQUEUE_SI counts the empty value as on.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = test::environment_value(name)) {
            // Copied into a string before the variable changes, so that restoring it does not
            // depend on a pointer into the old environment.
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // A variable that was unset is removed again rather than left empty, since readers tell the
    // two apart.
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive this object. The callers pass literals or
    // names from the switch registry.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(AppWindowSize, AcceptsOnlyTwoNumbersAtLeastTheConsoleSize) {
    struct Case {
        const char* value;
        int width;
        int height;
    };
    // 320x240 itself is accepted. When either number is missing or too small, the whole value
    // falls back to 960x720: "1280x200" does not keep its 1280.
    const Case cases[] = {
        {nullptr, 960, 720},      {"1280x720", 1280, 720}, {"320x240", 320, 240},   {"7680x4320", 7680, 4320},
        {"300x240", 960, 720},    {"1280", 960, 720},      {"x720", 960, 720},      {"1280x200", 960, 720},
        {"", 960, 720},           {"abc", 960, 720},       {"-1280x720", 960, 720},
    };
    for (const Case& c : cases) {
        const qev::WindowSize size = qev::parse_window_size(c.value);
        EXPECT_EQ(size.width, c.width) << (c.value ? c.value : "(unset)");
        EXPECT_EQ(size.height, c.height) << (c.value ? c.value : "(unset)");
    }
}

TEST(AppWindowSize, AWindowLargerThanTheScreensUsableAreaIsCutToIt) {
    // The offset of 30 plays no part in the result; only the width and height limit the window.
    const SDL_Rect usable{0, 30, 1920, 1050};
    const auto fits = [&](qev::WindowSize requested, int width, int height) {
        const qev::WindowSize size = qev::fit_window_size(requested, usable);
        EXPECT_EQ(size.width, width) << requested.width << "x" << requested.height;
        EXPECT_EQ(size.height, height) << requested.width << "x" << requested.height;
    };
    fits({99999, 99999}, 1920, 1050);
    fits({960, 720}, 960, 720);
    // Each side is cut by itself, so the shape is not kept: 3840x720 becomes 1920x720, not
    // 1920x360.
    fits({3840, 720}, 1920, 720);
    fits({1920, 1050}, 1920, 1050);
    // No usable area known: the request stands.
    const qev::WindowSize unknown = qev::fit_window_size({99999, 99999}, SDL_Rect{0, 0, 0, 0});
    EXPECT_EQ(unknown.width, 99999);
    EXPECT_EQ(unknown.height, 99999);
}

TEST(AppTestQuit, AcceptsWholeNumbersFromOneToSixHundredSeconds) {
    struct Case {
        const char* value;
        int expected;
        bool reported;
    };
    // Both ends of the range are accepted. A result of 0 means no timed quit, and only the unset
    // value gives it silently. Trailing text, as in "5000ms", refuses the whole value, and a
    // number too large for an integer is refused rather than wrapped.
    const Case cases[] = {
        {nullptr, 0, false}, {"1000", 1000, false},   {"600000", 600000, false}, {"999", 0, true},
        {"600001", 0, true}, {"5000ms", 0, true},     {"", 0, true},             {"-1000", 0, true},
        {"abc", 0, true},    {"99999999999999999999", 0, true},
    };
    for (const Case& c : cases) {
        // Captured anew for each case, so a message is tied to the value that caused it. The
        // comparison below is exact, which also proves that accepted values print nothing.
        testing::internal::CaptureStderr();
        const int result = qev::parse_test_quit_after_ms(c.value);
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string label = c.value ? c.value : "(unset)";
        EXPECT_EQ(result, c.expected) << label;
        EXPECT_EQ(err, c.reported ? "[QEV_TEST_QUIT_AFTER_MS] invalid duration; probe disabled\n" : "") << label;
    }
}

// A pattern that matches `text` as it is: every mark stands in a bracket of its own.
std::string literal_pattern(const std::string& text) {
    // EXPECT_EXIT takes a regular expression, while the expected lines are full of marks such as [
    // ] ( ) and dots. For example, "[VantorTrelic]" becomes "[[]VantorTrelic\]" and "22,17"
    // becomes "22[,]17".
    std::string pattern;
    for (const char ch : text) {
        // isalnum is undefined for negative values other than EOF, which a plain char can hold,
        // hence the cast.
        if (std::isalnum(static_cast<unsigned char>(ch)) || ch == ' ' || ch == '\n') {
            pattern += ch;
        } else if (ch == '\\' || ch == '^' || ch == ']') {
            // These three cannot simply stand alone in a bracket: ^ would negate it, ] can close
            // it, and a backslash may be taken as an escape. They get a backslash instead.
            pattern += std::string("\\") + ch;
        } else {
            pattern += std::string("[") + ch + "]";
        }
    }
    return pattern;
}

// Every text and list switch, set to a text its reader refuses, says so in one line when
// its reader first reads it: the switch, the text, what it takes and what is done
// instead. Each case runs in a child, whose readers have not read their switches yet.
TEST(AppSwitches, EveryTextAndListSwitchReportsTheTextItsReaderRefuses) {
    using platform::switches::Switch;
    // Each row carries its own reader because text and list switches are parsed by the code that
    // uses them, not by the registry. A row's text must be one its reader refuses, otherwise no
    // line is printed and the case fails.
    const struct {
        Switch id;
        const char* text;
        std::function<void()> read;
        const char* line;
    } cases[] = {
        {Switch::QEV_WINDOW_SIZE, "big", [] { (void)qev::requested_window_size(); },
         "QEV_WINDOW_SIZE=\"big\" is not WIDTHxHEIGHT of at least 320x240; using 960x720"},
        {Switch::QEV_SHOTS, "120:a.png 0:b.png",
         [] { (void)qev::PadPoll().poll(0, nullptr, nullptr); },
         "QEV_SHOTS=\"120:a.png 0:b.png\" is not count:file entries with a count of 1 or more; skipping the "
         "entries that are not"},
        {Switch::QEV_SHOT_BURST, "10:shots", [] { (void)qev::PadPoll().poll(0, nullptr, nullptr); },
         "QEV_SHOT_BURST=\"10:shots\" is not count:folder:shots with 1 or more shots; taking no burst"},
        {Switch::QEV_AUTOPLAY, "60 start", [] { (void)qev::PadPoll().poll(0, nullptr, nullptr); },
         "QEV_AUTOPLAY=\"60 start\" is not polls[:hexmask] entries with 1 or more polls; skipping the entries that "
         "are not"},
        {Switch::QEV_BURST_ON_ROLL, "shots", [] { qev::burst_on_roll("func_filmroll_00400170"); },
         "QEV_BURST_ON_ROLL=\"shots\" is not folder:count[:function] with a count of 1 or more; taking no burst"},
        {Switch::QEV_FORCESTATE, "3:14,x", [] { (void)qev::si_switches(); },
         "QEV_FORCESTATE=\"3:14,x\" is not poll:value entries separated by spaces; stepping over what is not"},
        {Switch::QEV_HUD_COVER_INSET, "0,0,400,240",
         [] {
             // The scale results are not looked at; the call is made only because it reads the
             // switch. The text is refused for its right edge, 400, which lies outside the
             // 320-wide frame.
             float x = 0.0f;
             float y = 0.0f;
             qev::hud_cover_scale(qev::HudCover, 0.0f, 0.0f, 10.0f, 10.0f, x, y);
         },
         "QEV_HUD_COVER_INSET=\"0,0,400,240\" is not left,top,right,bottom inside the 320x240 frame; using "
         "22,17,296,223"},
        {Switch::QEV_CONTENT_INSET, "automatic", [] { (void)qev::content_inset_mode(); },
         "QEV_CONTENT_INSET=\"automatic\" is not auto, 0 or left,top,right,bottom inside the 320x240 frame; "
         "presenting the whole frame"},
        {Switch::QEV_PRESENT_FILL, "crop", [] { (void)qev::present_fill_override(); },
         "QEV_PRESENT_FILL=\"crop\" is not Pillarbox, Crop or Stretch; using the graphics setting"},
        {Switch::QEV_PRESENT_MODE, "instant", [] { (void)trelicui::renderer::requested_present_mode(); },
         "QEV_PRESENT_MODE=\"instant\" is not skip, early or console; presenting as the console does"},
    };
    // A forked child would inherit the readers' cached values of an earlier test: each case
    // runs in a freshly started copy of the test program instead.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::set<Switch> covered;
    for (const auto& c : cases) {
        const char* name = platform::switches::describe_switch(c.id).name;
        SCOPED_TRACE(std::string(name) + "=\"" + c.text + '"');
        covered.insert(c.id);
        // Must be set before EXPECT_EXIT starts the child, which inherits this process's
        // environment. The old value returns at the end of each round, so one case's text does not
        // reach the next.
        ScopedEnv value(name, c.text);
        // The explicit exit is needed, as a statement that merely returns fails the test. The
        // pattern is searched for within the child's stderr, so other output around the expected
        // line does not fail the case.
        EXPECT_EXIT(
            {
                c.read();
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), literal_pattern(std::string("[VantorTrelic] ") + c.line + "\n"));
    }
    // Guards the table above against the registry: a text or list switch added there fails here
    // until it has a row.
    for (const platform::switches::SwitchInfo& info : platform::switches::all_switches()) {
        const bool parsed = info.kind == platform::switches::Kind::text || info.kind == platform::switches::Kind::list;
        // An equality, so it works both ways: a flag or number switch put in this table fails as
        // well.
        EXPECT_EQ(covered.contains(info.id), parsed) << info.name << " needs a refused text above";
    }
}

// The test quit's refusal: the registry's line with what was refused, then the probe's own.
TEST(AppSwitches, RefusedTestQuitSaysWhatItTakesBeforeTheProbesLine) {
    // The child gets the variable through its options, so this process's environment stays as it
    // is. Output is compared whole here, which fixes the order of the two lines and allows no
    // third.
    const test::ChildResult read = test::run_in_child([] { (void)qev::test_quit_after_ms(); },
                                                      test::ChildOptions().set("QEV_TEST_QUIT_AFTER_MS", "5s"));
    EXPECT_TRUE(read.exited_with(0)) << read.describe();
    EXPECT_EQ(read.err,
              "[VantorTrelic] QEV_TEST_QUIT_AFTER_MS=\"5s\" is not a whole number from 1000 to 600000; using 0\n"
              "[QEV_TEST_QUIT_AFTER_MS] invalid duration; probe disabled\n");
}

TEST(AppRomImport, MessageByResult) {
    // The numbers are RomImportResult values. Results 1 to 5 have a text of their own.
    EXPECT_STREQ(qev::rom_import_message(1), "The selected file could not be opened.");
    EXPECT_STREQ(qev::rom_import_message(2), "That file doesn't look like a Nintendo 64 ROM.");
    EXPECT_STREQ(qev::rom_import_message(3), "That isn't a Vantor Rally Grand Tour ROM.");
    EXPECT_STREQ(qev::rom_import_message(4), "That ROM is recognized but isn't supported yet.");
    EXPECT_STREQ(qev::rom_import_message(5),
                 "Wrong version - this port needs the USA release of Vantor Rally Grand Tour.");
    // 6, not_stored and a value with no meaning here, -3, share one general sentence, so an
    // unexpected result still gives the player a message.
    EXPECT_STREQ(qev::rom_import_message(6), "The ROM could not be loaded.");
    EXPECT_STREQ(qev::rom_import_message(trelic::not_stored), "The ROM could not be loaded.");
    EXPECT_STREQ(qev::rom_import_message(-3), "The ROM could not be loaded.");
}

TEST(AppRomImport, NoImportForAnOptionOrAMissingArgument) {
    std::string program = "VantorTrelic";
    std::string option = "--game";
    // Built like main's argv: writable strings and a null after the last entry, which argc does
    // not count.
    char* with_option[] = {program.data(), option.data(), nullptr};
    char* alone[] = {program.data(), nullptr};
    testing::internal::CaptureStderr();
    // An argument that starts with dashes is not taken for a ROM path. The ok here says that there
    // was nothing to import, not that a ROM was stored.
    EXPECT_EQ(qev::import_rom_from_command_line(2, with_option, "app.test.no-such-game"), trelic::ok);
    EXPECT_EQ(qev::import_rom_from_command_line(1, alone, "app.test.no-such-game"), trelic::ok);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(AppRomImport, FailedImportIsShownWithThePath) {
    ScopedEnv no_box("QEV_NO_MESSAGE_BOX", "1");
    std::string program = "VantorTrelic";
    std::string path = "/nonexistent/app-test/rom.z64";
    char* argv[] = {program.data(), path.data(), nullptr};
    testing::internal::CaptureStderr();
    // An id nobody registered: the runtime answers "unknown game" (6).
    const trelic::RomImportResult result = qev::import_rom_from_command_line(2, argv, "app.test.unregistered");
    const std::string err = testing::internal::GetCapturedStderr();
    // The exact code is left open, and the expected message is built from whatever came back. The
    // check is thus that the printed text fits the returned result, followed by a blank line and
    // the path.
    EXPECT_NE(result, trelic::ok);
    EXPECT_NE(err.find(std::string("[VantorTrelic] ") + qev::rom_import_message(result) + "\n\n" + path + "\n"),
              std::string::npos)
        << err;
}

TEST(AppConfiguration, SiRequeueFollowsPresenceOnly) {
    std::string program = "VantorTrelic";
    char* argv[] = {program.data(), nullptr};
    const trelic::Version version{0, 4, 2, "-alpha"};
    {
        // Removed explicitly, because a value in the shell that runs the tests would turn the flag
        // on.
        ScopedEnv unset("QEV_REQUEUE_SI", nullptr);
        const trelic::Configuration config = qev::make_runtime_configuration(1, argv, version);
        EXPECT_FALSE(config.requeue_si);
        EXPECT_TRUE(config.requeue_timer);
        EXPECT_TRUE(config.requeue_sp);
        EXPECT_FALSE(config.requeue_ai);
        EXPECT_FALSE(config.requeue_vi);
        EXPECT_FALSE(config.requeue_pi);
        EXPECT_TRUE(config.requeue_dp);
        // No window exists at this point: the handle is null and the thread id has all bits set.
        // The create_window callback checked below has to be there to supply one later.
        EXPECT_EQ(config.window.window, nullptr);
        EXPECT_EQ(config.window.thread_id, 0xFFFFFFFFu);
        EXPECT_EQ(config.argc, 1);
        // Compares the pointers, so the configuration refers to the caller's array without copying
        // it. That array must live as long as the configuration is used.
        EXPECT_EQ(config.argv, argv);
        EXPECT_NE(config.gfx_callbacks.create_window, nullptr);
        EXPECT_NE(config.renderer_callbacks.create_render_context, nullptr);
        EXPECT_EQ(config.renderer_callbacks.get_graphics_api_name, nullptr);
    }
    // Even "0" and the empty value turn the flag on, unlike the switches that read "0" as off.
    for (const char* value : {"0", "", "1"}) {
        ScopedEnv set("QEV_REQUEUE_SI", value);
        EXPECT_TRUE(qev::make_runtime_configuration(1, argv, version).requeue_si) << '"' << value << '"';
    }
}

TEST(AppThreadNaming, GameAndTheThreadId) {
    pallix::OSThread thread{};
    thread.id = 6;
    EXPECT_EQ(qev::get_game_thread_name(&thread), "Game 6");
    // The id is printed as a signed number, so -1 does not turn into 4294967295.
    thread.id = -1;
    EXPECT_EQ(qev::get_game_thread_name(&thread), "Game -1");
}

TEST(AppFirstRun, MissingGamepadProfileLeavesTheBindingsAsRead) {
    qev::input_config::InputConfig config;
    // A copy, since config itself is changed below and the last check needs the bindings as they
    // were before.
    const qev::input_config::Bindings keyboard_bindings = config.ports[0].bindings;
    // Takes out the profile that port one is about to be given, so that looking it up by name
    // finds nothing.
    std::erase_if(config.profiles, [](const auto& p) { return p.name == "Default Gamepad"; });
    qev::bind_port1_to_controller(config, {"03000000de2800000000000000000000", "Pad"});
    EXPECT_TRUE(config.ports[0].connected);
    EXPECT_EQ(config.ports[0].device.type, qev::input_config::DeviceType::Gamepad);
    EXPECT_EQ(config.ports[0].device.guid, "03000000de2800000000000000000000");
    EXPECT_EQ(config.ports[0].device.name, "Pad");
    EXPECT_EQ(config.ports[0].device.uid, "");
    // The port still records the profile's name although no such profile exists. Only the
    // bindings, which would have come from it, stay untouched.
    EXPECT_EQ(config.ports[0].profile, "Default Gamepad");
    EXPECT_EQ(config.ports[0].bindings, keyboard_bindings);
}

TEST(AppHeadlessRenderer, AnswersFromTheConfiguration) {
    pallix::renderer::GraphicsConfig config;
    config.api_option = pallix::renderer::GraphicsApi::Vulkan;
    config.res_option = pallix::renderer::Resolution::Auto;
    // The 0 is a display rate that is not known, answered below as 60; the 144 further down is
    // passed on. The 720 is the window height: 720 / 240 gives the Auto scale of 3.
    qev::HeadlessRendererContext context(config, 0, 720);
    EXPECT_TRUE(context.valid());
    EXPECT_EQ(context.get_setup_result(), pallix::renderer::SetupResult::Ok);
    EXPECT_EQ(context.get_chosen_api(), pallix::renderer::GraphicsApi::Vulkan);
    EXPECT_EQ(context.get_display_framerate(), 60u);
    EXPECT_FLOAT_EQ(context.get_resolution_scale(), 3.0f);
    EXPECT_EQ(qev::HeadlessRendererContext(config, 144, 720).get_display_framerate(), 144u);

    pallix::renderer::GraphicsConfig same = config;
    // Returns whether the two configurations differ, so equal ones report no change.
    EXPECT_FALSE(context.update_config(config, same));
    pallix::renderer::GraphicsConfig changed = config;
    changed.res_option = pallix::renderer::Resolution::Native4x;
    EXPECT_TRUE(context.update_config(config, changed));
    // The new configuration has taken effect: the scale is now the fixed 4 of Native4x, no longer
    // worked out from the height.
    EXPECT_FLOAT_EQ(context.get_resolution_scale(), 4.0f);
    // One field is enough to differ, the last one included.
    pallix::renderer::GraphicsConfig last = config;
    last.present_fill_mode = pallix::renderer::PresentFillMode::Crop;
    EXPECT_TRUE(context.update_config(config, last));
}

TEST(AppHeadlessRenderer, ResolutionScaleByMode) {
    using pallix::renderer::Resolution;
    EXPECT_FLOAT_EQ(qev::resolution_scale(Resolution::Original, 1080), 1.0f);
    EXPECT_FLOAT_EQ(qev::resolution_scale(Resolution::Original2x, 1080), 2.0f);
    // The fixed modes ignore the height: 100 lines would give Auto a scale of only 1, yet 3 is
    // returned.
    EXPECT_FLOAT_EQ(qev::resolution_scale(Resolution::Native3x, 100), 3.0f);
    EXPECT_FLOAT_EQ(qev::resolution_scale(Resolution::Native6x, 100), 6.0f);
    EXPECT_FLOAT_EQ(qev::resolution_scale(Resolution::Native8x, 100), 8.0f);
    EXPECT_FLOAT_EQ(qev::resolution_scale(Resolution::Auto, 1080), 5.0f); // ceil(4.5)
    // 100 / 240 is about 0.42, which comes out as 1, so a window smaller than the console's
    // picture does not scale it down to nothing.
    EXPECT_FLOAT_EQ(qev::resolution_scale(Resolution::Auto, 100), 1.0f);
    // A value outside the enumeration, such as one from a damaged settings file, falls back to the
    // original size.
    EXPECT_FLOAT_EQ(qev::resolution_scale(static_cast<Resolution>(42), 1080), 1.0f);
}

} // namespace
} // namespace app_switches_test
