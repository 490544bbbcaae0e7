// The "graphics" configuration over a real option store in a temporary application
// folder: its options and rules, the downsampling and anti-aliasing notes, the renderer's
// reports, the window-mode shortcut, and the values it hands to the runtime.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../libtrelic/option_store_support.h"
#include "pallix/gfx.h"
#include "pallix/graphics_config.h"
#include "renderer/msaa_support.h"
#include "trelic/config/config.h"
#include "trelicui/config_modal.h"
#include "trelicui/graphics_config.h"

namespace graphics_config_test {
namespace {

using option_store_test::read_text;
using option_store_test::TempAppFolder;
using option_store_test::write_text;
using trelic::config::Config;
using trelic::config::ConfigOptionType;
using trelic::config::OptionChangeContext;
using trelic::config::OptionValue;
using namespace trelicui::config;
namespace renderer = pallix::renderer;

// Exercises the graphics option store, the notes and states worked out from its pending values,
// and the hand-over of values to the runtime. A value enters either from graphics.json through
// load_config(), or through set_option_value() as a pending value that apply_and_save() makes
// current, writes to the file and pushes to the runtime. The registered store, the runtime's
// configuration and the reported anti-aliasing support are shared by the whole process, so the
// fixture restores or resets them around each test. Tests that need a stored file write it before
// loading.
constexpr const char* not_created = "Graphics config has not been created yet. Call create_graphics_tab() first.";

// Note, disabled and hidden queries take a position instead of an id, so this searches the schema
// for it. An unknown id records a failure yet returns 0, so the test runs on and its later results
// describe the first option.
size_t index_of(const Config& config, const std::string& id) {
    const auto& options = config.get_schema().options;
    for (size_t index = 0; index < options.size(); ++index) {
        if (options[index].id == id) {
            return index;
        }
    }
    ADD_FAILURE() << "no option " << id;
    return 0;
}

// Gives each test its own application folder and an unregistered store, and puts the runtime's
// configuration back afterwards.
class GraphicsConfig : public ::testing::Test {
protected:
    // The runtime's configuration is copied before a test can push into it. Forgetting the store
    // brings back the state in which the entry points throw.
    void SetUp() override {
        saved_runtime_ = renderer::get_graphics_config();
        forget_graphics_tab();
        trelicui::config::forget_config_modal();
    }
    void TearDown() override {
        forget_graphics_tab();
        trelicui::config::forget_config_modal();
        // Restoring is itself a push and queues one more action, so it has to come before the
        // queue is emptied.
        renderer::set_graphics_config(saved_runtime_);
        // The runtime queues each configuration for a Gfx thread that these tests do not run.
        pallix::GfxAction action;
        while (pallix::take_gfx_action(action, 0)) {
        }
        // Back to level 0 without sample positions, so a level reported by one test cannot limit
        // the choices in the next.
        trelicui::renderer::store_msaa_support(0, false, false);
    }

    // Like the two helpers below, looks the store up on each call, so it keeps working after a
    // test has created a new one. Before the first creation it throws.
    std::string note(const std::string& id) { return get_graphics_config().get_option_note(index_of(get_graphics_config(), id)); }
    bool disabled(const std::string& id) { return get_graphics_config().is_option_disabled(index_of(get_graphics_config(), id)); }
    bool hidden(const std::string& id) { return get_graphics_config().is_option_hidden(index_of(get_graphics_config(), id)); }
    // A file that cannot be read gives a JSON null; text that is not valid JSON makes parse()
    // throw.
    nlohmann::json stored_file() {
        const auto text = read_text(folder_.path() / "graphics.json");
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    }

    // As a member it exists before SetUp() and is destroyed only after TearDown(), so the folder
    // outlasts the store's use of it.
    TempAppFolder folder_;
    renderer::GraphicsConfig saved_runtime_;
};

// Each lambda calls one entry point with harmless arguments, so the missing store is what makes it
// throw.
TEST_F(GraphicsConfig, EveryEntryPointThrowsUntilTheConfigurationIsCreated) {
    const std::vector<std::function<void()>> calls = {
        [] { get_graphics_config(); },
        [] { apply_graphics_config(); },
        [] { toggle_window_mode(); },
        [] { set_msaa_availability(true); },
        [] { set_detected_refresh_rate(144); },
        [] { get_graphics_option_value("res_option", OptionChangeContext::Load); },
        [] { update_downsampling_note(0, OptionChangeContext::Load); },
    };
    for (size_t index = 0; index < calls.size(); ++index) {
        SCOPED_TRACE(index);
        // Caught by hand because the message is compared too. A call that returns reaches
        // ADD_FAILURE, and the loop still goes on to the next one.
        try {
            calls[index]();
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), not_created);
        }
    }
    create_graphics_tab("Graphics");
    EXPECT_NO_THROW(set_detected_refresh_rate(144));
}

// Compares the schema with the table position by position, before any load, so the values seen are
// the built-in defaults.
TEST_F(GraphicsConfig, OptionsComeInPageOrderWithTheirDefaultsAndChoices) {
    Config& config = create_graphics_tab("Graphics");
    EXPECT_EQ(&config, &get_graphics_config());
    EXPECT_EQ(config.get_id(), "graphics");
    EXPECT_EQ(config.get_name(), "Graphics");
    EXPECT_EQ(config.get_file_name(), "graphics.json");
    EXPECT_TRUE(config.requires_confirmation());

    // The default is compared as a variant, so each entry needs the matching alternative: bool for
    // a switch, uint32_t for an enum, double for a number.
    struct Row {
        const char* id;
        ConfigOptionType type;
        const char* name;
        OptionValue default_value;
        bool hidden;
    };
    const Row rows[] = {
        {"developer_mode", ConfigOptionType::Bool, "Dev Mode", false, true},
        {"res_option", ConfigOptionType::Enum, "Resolution", uint32_t{2}, false},
        {"ds_option", ConfigOptionType::Enum, "Downsampling Quality", uint32_t{0}, false},
        // One set of defaults with the runtime's own, which a first start writes: aspect
        // Original, framerate Display at 144 when manual, 4X, HUD Expand, framebuffer Auto.
        {"ar_option", ConfigOptionType::Enum, "Aspect Ratio", uint32_t{0}, false},
        {"wm_option", ConfigOptionType::Enum, "Window Mode", uint32_t{0}, false},
        {"rr_option", ConfigOptionType::Enum, "Framerate", uint32_t{1}, false},
        {"rr_manual_value", ConfigOptionType::Number, "", 144.0, false},
        {"msaa_option", ConfigOptionType::Enum, "MS Anti-Aliasing", uint32_t{2}, false},
        {"hr_option", ConfigOptionType::Enum, "HUD Placement", uint32_t{2}, false},
        {"api_option", ConfigOptionType::Enum, "Graphics API", uint32_t{0}, true},
        {"hpfb_option", ConfigOptionType::Enum, "High Precision Framebuffer", uint32_t{0}, true},
    };
    const auto& options = config.get_schema().options;
    // Stops on a mismatch, because the loop runs over the options and uses the same index in rows.
    ASSERT_EQ(options.size(), std::size(rows));
    for (size_t index = 0; index < options.size(); ++index) {
        SCOPED_TRACE(rows[index].id);
        EXPECT_EQ(options[index].id, rows[index].id);
        EXPECT_EQ(options[index].type, rows[index].type);
        EXPECT_EQ(options[index].name, rows[index].name);
        EXPECT_EQ(config.get_option_value(rows[index].id), rows[index].default_value);
        EXPECT_EQ(options[index].hidden, rows[index].hidden);
    }

    const auto& downsampling = std::get<trelic::config::EnumOptionData>(config.get_option_by_id("ds_option").data);
    ASSERT_EQ(downsampling.options.size(), 3u);
    // The values of this option are factors and not positions: the choice at position 1 has value
    // 2 and the one at position 2 has value 4.
    EXPECT_EQ(downsampling.options[1].value, 2u);
    EXPECT_EQ(downsampling.options[2].value, 4u);
    EXPECT_EQ(downsampling.options[2].key, "4x");
    const auto& antialiasing = std::get<trelic::config::EnumOptionData>(config.get_option_by_id("msaa_option").data);
    // The key is the text stored in the file, the name is what the page shows; the two differ
    // here.
    EXPECT_EQ(antialiasing.options[1].key, "MSAA2X");
    EXPECT_EQ(antialiasing.options[1].name, "2X");
    const auto& hud = std::get<trelic::config::EnumOptionData>(config.get_option_by_id("hr_option").data);
    EXPECT_EQ(hud.options[1].key, "Clamp16x9");
    EXPECT_EQ(hud.options[1].name, "16:9");

    // Whole numbers from 20 to 240; the default of 144 lies inside.
    const auto& manual = std::get<trelic::config::NumberOptionData>(config.get_option_by_id("rr_manual_value").data);
    EXPECT_EQ(manual.min, 20.0);
    EXPECT_EQ(manual.max, 240.0);
    EXPECT_EQ(manual.step, 1.0);
    EXPECT_EQ(manual.precision, 0);
    EXPECT_FALSE(manual.percent);
}

TEST_F(GraphicsConfig, DownsamplingNoteAndStateFollowThePendingChoices) {
    // The port has written graphics.json before the store loads it.
    write_text(folder_.path() / "graphics.json", R"({"res_option": "Auto", "ds_option": 2})");
    Config& config = create_graphics_tab("Graphics");
    // Loading runs the option rules as well, so the note and the disabled state are right before
    // any change is made.
    ASSERT_TRUE(config.load_config());
    EXPECT_TRUE(disabled("ds_option"));
    EXPECT_EQ(note("ds_option"), "Downsampling is not available at auto resolution");

    struct Case {
        uint32_t resolution;
        uint32_t downsampling;
        const char* note;
    };
    // The first figure is the base height times the factor: 240 * 4 and 480 * 2 both give 960p,
    // while 480 * 4 = 1920 is worded as 4K. Factor 0 leaves the note empty, and resolution 2,
    // Auto, overrides the factor.
    const Case cases[] = {
        {0, 2, "Rendered in 480p and scaled to 240p"}, {0, 4, "Rendered in 960p and scaled to 240p"},
        {0, 0, ""},
        {1, 4, "Rendered in 4K and scaled to 480p"},   {1, 2, "Rendered in 960p and scaled to 480p"},
        {1, 0, ""},
        {2, 4, "Downsampling is not available at auto resolution"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.resolution << " " << c.downsampling);
        // Downsampling first, then resolution: the note reads both pending values either way.
        config.set_option_value("ds_option", c.downsampling);
        config.set_option_value("res_option", c.resolution);
        EXPECT_EQ(note("ds_option"), c.note);
        // The row's state depends on the pending resolution alone, whatever factor is pending.
        EXPECT_EQ(disabled("ds_option"), c.resolution == 2);
    }
    // Nothing applied yet: the runtime's values come only with an apply.
    EXPECT_EQ(config.get_option_value("res_option"), OptionValue(uint32_t{2}));

    // The last case left Auto pending, which would keep the row disabled, so both values are
    // chosen again before the apply.
    config.set_option_value("res_option", uint32_t{0});
    config.set_option_value("ds_option", uint32_t{2});
    ASSERT_TRUE(config.apply_and_save());
    EXPECT_FALSE(disabled("ds_option"));
    EXPECT_EQ(note("ds_option"), "Rendered in 480p and scaled to 240p");
}

// The schema lists the slider as visible; the rule that hides it runs on load and again on each
// pending change of the framerate. Choice 2 shows it, 0 and 1 hide it.
TEST_F(GraphicsConfig, ManualFramerateSliderShowsOnlyForManual) {
    Config& config = create_graphics_tab("Graphics");
    ASSERT_TRUE(config.load_config());
    EXPECT_TRUE(hidden("rr_manual_value")); // Display
    config.set_option_value("rr_option", uint32_t{2});
    EXPECT_FALSE(hidden("rr_manual_value"));
    config.set_option_value("rr_option", uint32_t{0});
    EXPECT_TRUE(hidden("rr_manual_value"));
}

// Until a rate is reported the text says 60hz. A report rebuilds the whole description, and both
// rows get the same one.
TEST_F(GraphicsConfig, RefreshRateReportRewritesBothFramerateDescriptions) {
    Config& config = create_graphics_tab("Graphics");
    const std::string ending = "<trelic-color primary>Detected display refresh rate: 60hz</trelic-color>";
    for (const char* id : {"rr_option", "rr_manual_value"}) {
        const std::string& text = config.get_option_by_id(id).description;
        EXPECT_EQ(text.size(), 370u + 2u + std::string("hz</trelic-color>").size()); // the text, "60", the end
        EXPECT_EQ(text.substr(text.size() - ending.size()), ending) << id;
    }
    // Drops the updates queued while the store was created, so the count below covers the report
    // alone.
    config.clear_updates();
    set_detected_refresh_rate(144);
    EXPECT_EQ(config.get_option_by_id("rr_option").description, build_refresh_rate_description(144));
    EXPECT_EQ(config.get_option_by_id("rr_manual_value").description, build_refresh_rate_description(144));
    EXPECT_NE(build_refresh_rate_description(144).find("rate: 144hz</trelic-color>"), std::string::npos);
    EXPECT_EQ(config.get_updates().size(), 2u); // one description redraw per row
}

// The level caps the choices by position: level 1 keeps choice 1, 2X, and disables choice 2, 4X.
// Level 3 lies above the last choice and changes nothing further, and choice 0 stays open
// throughout.
TEST_F(GraphicsConfig, AntiAliasingChoicesFollowTheDevice) {
    struct Case {
        int32_t level;
        bool two_disabled;
        bool four_disabled;
    };
    for (const Case c : {Case{0, true, true}, Case{1, false, true}, Case{2, false, false}, Case{3, false, false}}) {
        SCOPED_TRACE(c.level);
        // Each case registers its store anew (the registry's first entry wins).
        trelicui::config::forget_config_modal();
        Config& config = create_graphics_tab("Graphics");
        const size_t msaa = index_of(config, "msaa_option");
        // Stored before the call below, which passes only a bool; the level that limits the
        // choices comes from here.
        trelicui::renderer::store_msaa_support(c.level, true, false);
        set_msaa_availability(true);
        EXPECT_FALSE(config.is_enum_option_value_disabled(msaa, 0));
        EXPECT_EQ(config.is_enum_option_value_disabled(msaa, 1), c.two_disabled);
        EXPECT_EQ(config.is_enum_option_value_disabled(msaa, 2), c.four_disabled);
        EXPECT_FALSE(config.is_option_disabled(msaa));
        EXPECT_EQ(config.get_option_note(msaa), "");
    }
    create_graphics_tab("Graphics");
    // The stored level is still 3 from the last case, yet without sample positions the whole row
    // is disabled and a note says why.
    set_msaa_availability(false);
    EXPECT_TRUE(disabled("msaa_option"));
    EXPECT_EQ(note("msaa_option"), "Not available (missing sample positions support)");
}

// A stored level the device cannot draw (the defaults' 4X on lavapipe, which has no
// sample positions) shows as the highest it can, with nothing pending and the file as it was.
TEST_F(GraphicsConfig, TheChosenAntiAliasingIsOneTheDeviceSupports) {
    // The expected choice is the smaller of the stored position and the level, or 0 without sample
    // positions. MSAA4X is position 2, so level 1 shows 1; MSAA2X at level 2 stays at 1.
    struct Case {
        const char* stored;
        bool sample_positions;
        int32_t level;
        uint32_t shown;
    };
    for (const Case c : {Case{"MSAA4X", false, 2, 0}, Case{"MSAA4X", true, 0, 0}, Case{"MSAA4X", true, 1, 1},
                         Case{"MSAA4X", true, 2, 2}, Case{"MSAA2X", true, 2, 1}, Case{"None", true, 1, 0},
                         Case{"MSAA2X", false, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.stored << " positions " << c.sample_positions << " level " << c.level);
        trelicui::config::forget_config_modal();
        const std::string file = std::string(R"({"msaa_option": ")") + c.stored + "\"}";
        // Must be in place before load_config(), which reads the level from it.
        write_text(folder_.path() / "graphics.json", file);
        Config& config = create_graphics_tab("Graphics");
        ASSERT_TRUE(config.load_config());
        // Read again after the load, so that the comparison at the end covers only what the device
        // report does to the file.
        const auto stored_file = read_text(folder_.path() / "graphics.json");
        trelicui::renderer::store_msaa_support(c.level, c.sample_positions, false);
        set_msaa_availability(c.sample_positions);
        const size_t msaa = index_of(config, "msaa_option");
        // Both the pending and the current value are lowered. Lowering just one would leave a
        // difference and show up as a pending change.
        EXPECT_EQ(config.get_temp_option_value("msaa_option"), OptionValue(c.shown));
        EXPECT_EQ(config.get_option_value("msaa_option"), OptionValue(c.shown));
        // With sample positions the shown choice itself must be selectable; without them the row
        // as a whole is disabled.
        EXPECT_TRUE(c.sample_positions ? !config.is_enum_option_value_disabled(msaa, c.shown)
                                       : config.is_option_disabled(msaa));
        EXPECT_FALSE(config.has_pending_changes());
        EXPECT_EQ(read_text(folder_.path() / "graphics.json"), stored_file);
    }
}

// The shortcut commits the window mode by itself: other pending choices stay pending, and the file
// is not written.
TEST_F(GraphicsConfig, WindowShortcutFlipsThePendingModeAndAppliesOnlyIt) {
    Config& config = create_graphics_tab("Graphics");
    ASSERT_TRUE(config.load_config());
    const auto written = read_text(folder_.path() / "graphics.json");
    config.set_option_value("wm_option", uint32_t{1}); // pending Fullscreen
    config.set_option_value("res_option", uint32_t{1});
    toggle_window_mode();
    // The current mode was 0 and the pending one 1. Flipping the current one would give 1, so 0
    // shows that the pending mode was flipped.
    EXPECT_EQ(config.get_option_value("wm_option"), OptionValue(uint32_t{0}));
    EXPECT_EQ(config.get_temp_option_value("res_option"), OptionValue(uint32_t{1}));
    EXPECT_EQ(config.get_option_value("res_option"), OptionValue(uint32_t{2}));
    // Still true because of the resolution, which waits for a regular apply.
    EXPECT_TRUE(config.has_pending_changes());
    EXPECT_EQ(read_text(folder_.path() / "graphics.json"), written);

    toggle_window_mode();
    EXPECT_EQ(config.get_option_value("wm_option"), OptionValue(uint32_t{1}));
    EXPECT_EQ(renderer::get_graphics_config().wm_option, renderer::WindowMode::Fullscreen);
    // The push carries current values, so the pending resolution 1 has not reached the runtime.
    EXPECT_EQ(renderer::get_graphics_config().res_option, renderer::Resolution::Auto);
}

TEST_F(GraphicsConfig, LoadedValuesReachTheRuntimeAndKeepThePortsFields) {
    renderer::GraphicsConfig runtime;
    runtime.divot_option = renderer::DivotFilter::Off;
    runtime.present_fill_mode = renderer::PresentFillMode::Stretch;
    // Set before the load, because a push starts from the runtime's present configuration and
    // replaces just the fields that the store has options for. The file below holds other values
    // for these two.
    renderer::set_graphics_config(runtime);
    write_text(folder_.path() / "graphics.json", R"({"developer_mode": true, "res_option": "Original2x",
        "wm_option": "Fullscreen", "hr_option": "Expand", "api_option": "Vulkan", "ar_option": "Original",
        "msaa_option": "None", "rr_option": "Manual", "hpfb_option": "On", "rr_manual_value": 59.9,
        "ds_option": 4, "divot_option": "On", "present_fill_mode": "Crop"})");

    ASSERT_TRUE(create_graphics_tab("Graphics").load_config());
    // No apply is needed here: a successful load pushes by itself.
    const renderer::GraphicsConfig pushed = renderer::get_graphics_config();
    EXPECT_TRUE(pushed.developer_mode);
    EXPECT_EQ(pushed.res_option, renderer::Resolution::Original2x);
    EXPECT_EQ(pushed.wm_option, renderer::WindowMode::Fullscreen);
    EXPECT_EQ(pushed.hr_option, renderer::HudRatio::Expand);
    EXPECT_EQ(pushed.api_option, renderer::GraphicsApi::Vulkan);
    EXPECT_EQ(pushed.ar_option, renderer::AspectRatio::Original);
    EXPECT_EQ(pushed.msaa_option, renderer::Antialiasing::None);
    EXPECT_EQ(pushed.rr_option, renderer::RefreshRate::Manual);
    EXPECT_EQ(pushed.hpfb_option, renderer::HighPrecisionFramebuffer::On);
    // The fraction is cut off and not rounded, so 59.9 arrives as 59.
    EXPECT_EQ(pushed.rr_manual_value, 59);
    EXPECT_EQ(pushed.ds_option, 4);
    // Their options belong to the port: the runtime keeps its own.
    EXPECT_EQ(pushed.divot_option, renderer::DivotFilter::Off);
    EXPECT_EQ(pushed.present_fill_mode, renderer::PresentFillMode::Stretch);
    // Original2x renders at a base of 480p, and 480 * 4 is worded as 4K.
    EXPECT_EQ(note("ds_option"), "Rendered in 4K and scaled to 480p");
}

TEST_F(GraphicsConfig, StoredDownsamplingIsReadAsANumber) {
    struct Case {
        const char* stored;
        uint32_t read;
    };
    // A fraction is cut off, so 4.7 reads as 4, and a boolean counts as 1 or 0. Values that match
    // no choice, such as 1, are kept as they are.
    const Case cases[] = {
        {"2", 2}, {"4.7", 4}, {"true", 1}, {"false", 0},
        {"\"4x\"", 0},   // not a number: the store keeps the default
        {"1e20", static_cast<uint32_t>(INT64_MAX)}, // beyond 64 bits: the truncation's invalid result
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The stored text is pasted in as raw JSON, which is why the string case brings its own
        // quotes.
        write_text(folder_.path() / "graphics.json", std::string(R"({"res_option": "Original", "ds_option": )") +
                                                         c.stored + "}");
        // Without this the earlier case's store would stay registered and the new file would not
        // decide the result.
        trelicui::config::forget_config_modal();
        Config& config = create_graphics_tab("Graphics");
        ASSERT_TRUE(config.load_config());
        EXPECT_EQ(config.get_option_value("ds_option"), OptionValue(c.read));
    }
    // A stored 1 matches no choice; the note treats it as Off.
    EXPECT_EQ(note("ds_option"), "");
}

// The file starts with two keys that are no options of this store, and they must survive the
// rewrite unchanged.
TEST_F(GraphicsConfig, ApplyWritesTheFileKeepsOtherWritersKeysAndPushesTheValues) {
    write_text(folder_.path() / "graphics.json",
               R"({"res_option": "Auto", "ds_option": 1, "divot_option": "Off", "present_fill_mode": "Crop"})");
    Config& config = create_graphics_tab("Graphics");
    ASSERT_TRUE(config.load_config());
    config.set_option_value("res_option", uint32_t{0});
    config.set_option_value("ds_option", uint32_t{4});
    config.set_option_value("rr_manual_value", 75.0);
    // Still the loaded value: pending choices reach the runtime only with the apply.
    EXPECT_EQ(renderer::get_graphics_config().res_option, renderer::Resolution::Auto);
    ASSERT_TRUE(config.apply_and_save());

    const nlohmann::json file = stored_file();
    EXPECT_EQ(file["res_option"], "Original");
    // The comparison with 4 would also accept 4.0, so the stored kind is checked separately.
    EXPECT_TRUE(file["ds_option"].is_number_unsigned());
    EXPECT_EQ(file["ds_option"], 4);
    EXPECT_EQ(file["rr_manual_value"], 75);
    // This key was not in the file at the start, so the apply also writes options that are still
    // at their default.
    EXPECT_EQ(file["hr_option"], "Expand");
    EXPECT_EQ(file["divot_option"], "Off");
    EXPECT_EQ(file["present_fill_mode"], "Crop");
    EXPECT_EQ(renderer::get_graphics_config().res_option, renderer::Resolution::Original);
    EXPECT_EQ(renderer::get_graphics_config().ds_option, 4);
    EXPECT_EQ(renderer::get_graphics_config().rr_manual_value, 75);
}

} // namespace
} // namespace graphics_config_test
