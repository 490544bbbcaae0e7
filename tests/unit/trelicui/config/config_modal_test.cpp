// The configuration modal over real option stores in a temporary application folder and
// the real prompt overlay: pending edits applied or discarded through key presses on the
// modal's header buttons and the prompt's buttons, the files written or left alone, tab
// visibility around the modal's construction, the Quit button, and every misuse error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../libtrelic/option_store_support.h"
#include "child_process.h"
#include "config/config_modal_registry.h"
#include "../core/prompt_overlay_fixture.h"
#include "trelic/exit_flag.h"
#include "trelic/game_status.h"
#include "trelicui/button.h"
#include "trelicui/config_header_footer.h"
#include "trelicui/config_modal.h"
#include "trelicui/config_option_element.h"
#include "trelicui/config_page_options_menu.h"
#include "trelicui/graphics_config.h"
#include "trelicui/label.h"
#include "trelicui/launcher_services.h"
#include "trelicui/prompt_overlay.h"
#include "trelicui/sound_config.h"
#include "trelicui/tab_set.h"
#include "trelicui/toggle.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"
#include "uidoc/context.h"
#include "uidoc/key_identifier.h"

namespace config_modal_test {
namespace {

namespace fs = std::filesystem;
namespace config = trelicui::config;
using option_store_test::TempAppFolder;
using trelicui::ContextId;
using trelicui::TabCloseContext;

// A file that cannot be read gives an empty string, so a check that some text is not found passes
// without a file too.
std::string contents(const fs::path& path) { return option_store_test::read_text(path).value_or(""); }

// Anything but a single text child reads as an empty string.
std::string text_of(trelicui::Element* e) {
    uidoc::Element* rml = e->get_rml_element();
    return rml->child_count() == 1 && rml->child(0)->is_text() ? rml->child(0)->text() : std::string();
}

// The tab registry, the modal and the game status are global, so TearDown clears them for the next
// test. Tests drive the modal through focus and keys, and read the results from the stores, the
// prompt and the files.
class ConfigModalTest : public ui_test::PromptOverlayFixture {
protected:
    // The base fixture goes first, then the modal and the sound tab are forgotten. The status is
    // reset because the Quit test sets it to Started. The graphics tab made by create_graphics_tab
    // is not covered here; the test that uses it forgets it itself.
    void TearDown() override {
        PromptOverlayFixture::TearDown();
        config::forget_config_modal();
        config::forget_sound_tab();
        trelic::set_game_status(trelic::GameStatus::None);
    }

    // Graphics (confirming) and Sound (not confirming), loaded and built into the modal.
    void build_modal() {
        // The order is fixed: register the tabs, finalize, then build the modal. init_modal()
        // throws before finalize(), as the misuse cases show. The reference stays valid while more
        // tabs are registered.
        trelic::config::Config& graphics = config::create_config_tab("Graphics", "graphics", true);
        graphics.add_bool_option("vsync", "VSync", "Waits for the display.", true);
        config::create_sound_tab("Sound");
        config::finalize();
        config::init_modal();
        modal = config::get_modal();
    }

    /// A key pressed and released in the document context, as the input routing sends it.
    void key(uidoc::KeyIdentifier key_identifier) {
        // The UI state lock covers both key events and is released on return, before the caller
        // runs a frame.
        std::lock_guard lock(trelicui::ui_state_mutex());
        main().process_key_down(key_identifier);
        main().process_key_up(key_identifier);
    }
    void focus(trelicui::Element* element) {
        ContextId context = modal->get_context();
        // The modal's context is open only around the focus call and is closed again before any
        // key is sent.
        context.open();
        element->focus();
        context.close();
    }
    // Index 0 is the Quit button and 1 the close button. at() throws for a missing button instead
    // of reading past the end.
    trelicui::Element* header_button(size_t index) { return modal->get_header()->right->get_children().at(index); }
    /// The X button pressed with Enter.
    void press_close() {
        focus(header_button(1));
        key(uidoc::key_return);
        frame();
    }
    bool modal_shown() { return trelicui::is_context_shown(modal->get_context()); }
    // Reads the applied value. A pending edit shows only through get_temp_option_value().
    static trelic::config::OptionValue vsync() { return config::get_config("graphics").get_option_value("vsync"); }
    fs::path file(const char* name) const { return folder.path() / name; }

    TempAppFolder folder;
    // Not owned here, and null until a test has built the modal.
    trelicui::TabbedModal* modal = nullptr;
};

TEST_F(ConfigModalTest, BuildsTheTabsInOrderWithQuitAndCloseButtonsAndLoadsEveryStore) {
    build_modal();
    ASSERT_EQ(modal->get_tabs().size(), 2u);
    EXPECT_EQ(modal->get_tabs()[0].id, "graphics");
    EXPECT_EQ(modal->get_tabs()[1].name, "Sound");
    EXPECT_EQ(modal->get_tab_set()->get_active_index(), 0);
    ASSERT_EQ(modal->get_header()->right->get_children().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        auto* button = dynamic_cast<trelicui::IconButton*>(header_button(i));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->get_style(), trelicui::ButtonStyle::Borderless);
        EXPECT_EQ(button->get_size(), 56);
    }
    // No file existed: each store wrote its defaults.
    EXPECT_TRUE(fs::exists(file("graphics.json")));
    // Sound asks for no confirmation, yet its defaults are written at loading just like those of
    // Graphics.
    EXPECT_TRUE(fs::exists(file("sound.json")));
    EXPECT_EQ(config::get_modal_context(), modal->get_context());
    // The modal's builder is compared by address: init_modal itself has to be the registered
    // function.
    EXPECT_EQ(trelicui::get_standing_context_builders().config_modal, &config::init_modal);

    config::open_modal();
    frame();
    EXPECT_TRUE(modal_shown());
    // The body holds the page of the active tab only, not one page for each tab.
    ASSERT_EQ(modal->get_body()->get_children().size(), 1u);
    EXPECT_EQ(modal->get_body()->get_children()[0]->get_type_name(), "ConfigPageOptionsMenu");
}

TEST_F(ConfigModalTest, DiscardOnCloseRevertsTheEditLeavesTheFileAndClosesTheModal) {
    build_modal();
    config::open_modal();
    frame();
    // Taken after loading has written the defaults, so the comparison at the end shows whether the
    // discarded edit reached the file.
    const std::string before = contents(file("graphics.json"));
    // The edit made on the page: Enter on the VSync row's switch.
    auto* page = dynamic_cast<trelicui::ConfigPageOptionsMenu*>(modal->get_body()->get_children().at(0));
    ASSERT_NE(page, nullptr);
    auto* row = dynamic_cast<trelicui::ConfigOptionBool*>(page->get_option_rows().at(0));
    ASSERT_NE(row, nullptr);
    focus(row->get_toggle());
    key(uidoc::key_return);
    frame();
    // The store keeps two values: the page changes the temporary one to false while the applied
    // one stays true until the prompt is answered.
    ASSERT_EQ(config::get_config("graphics").get_temp_option_value("vsync"), trelic::config::OptionValue{false});
    EXPECT_EQ(vsync(), trelic::config::OptionValue{true}) << "pending, not applied";

    press_close();
    EXPECT_TRUE(modal_shown()) << "pending edits hold the modal open";
    ASSERT_TRUE(trelicui::is_prompt_open());
    EXPECT_EQ(text_of(prompt.header), "Graphics options have unapplied changes.");
    EXPECT_EQ(text_of(prompt.body), "Would you like to apply or discard the changes?");
    EXPECT_EQ(text_of(prompt.confirm_button->get_label()), "Apply");
    EXPECT_EQ(text_of(prompt.cancel_button->get_label()), "Discard");
    EXPECT_EQ(prompt.confirm_button->get_style(), trelicui::ButtonStyle::Success);
    EXPECT_EQ(prompt.cancel_button->get_style(), trelicui::ButtonStyle::Danger);
    // Discard has the focus when the prompt opens, so Return alone discards. The tests that want
    // Apply press Left first.
    EXPECT_EQ(main().focused_element(), prompt.cancel_button->get_rml_element());

    key(uidoc::key_return);
    frame();
    EXPECT_FALSE(trelicui::is_prompt_open());
    EXPECT_FALSE(modal_shown());
    EXPECT_FALSE(modal->is_open());
    EXPECT_FALSE(config::get_config("graphics").has_pending_changes());
    // The temporary value is back at the applied one, so reopening the modal does not show the
    // discarded edit.
    EXPECT_EQ(config::get_config("graphics").get_temp_option_value("vsync"), trelic::config::OptionValue{true});
    EXPECT_EQ(contents(file("graphics.json")), before);
}

TEST_F(ConfigModalTest, ApplyOnCloseWritesTheEditAndClosesTheModal) {
    build_modal();
    config::open_modal();
    frame();
    // Graphics asks for confirmation, so setting the value only makes it pending, as an edit on
    // the page does.
    config::get_config("graphics").set_option_value("vsync", false);

    press_close();
    ASSERT_TRUE(trelicui::is_prompt_open());
    key(uidoc::key_left);
    EXPECT_EQ(main().focused_element(), prompt.confirm_button->get_rml_element());
    key(uidoc::key_return);
    frame();
    EXPECT_FALSE(modal_shown());
    EXPECT_EQ(vsync(), trelic::config::OptionValue{false});
    // vsync is the only option registered in this store, and its default is true.
    EXPECT_NE(contents(file("graphics.json")).find("false"), std::string::npos);
}

TEST_F(ConfigModalTest, LeavingATabWithPendingEditsAsksAndStaysOnTheTabEitherWay) {
    build_modal();
    config::open_modal();
    frame();
    // The first round answers Discard, the second Apply. Discarding brings vsync back to true, so
    // setting it to false again makes a new pending edit in the second round.
    for (const bool apply : {false, true}) {
        config::get_config("graphics").set_option_value("vsync", false);
        ASSERT_TRUE(config::get_config("graphics").has_pending_changes());
        config::select_tab("sound");
        frame();
        ASSERT_TRUE(trelicui::is_prompt_open()) << apply;
        // The page and the tab header must both still be on Graphics. Checking only one would miss
        // a header that moved while the page stayed.
        EXPECT_EQ(modal->get_active_tab(), 0);
        EXPECT_EQ(modal->get_tab_set()->get_active_index(), 0);
        // Moves the focus from Discard to Apply; without it Return takes Discard.
        if (apply) key(uidoc::key_left);
        key(uidoc::key_return);
        frame();
        EXPECT_FALSE(trelicui::is_prompt_open());
        EXPECT_TRUE(modal_shown());
        EXPECT_EQ(modal->get_active_tab(), 0) << "the user picks the other tab again";
    }
    EXPECT_EQ(vsync(), trelic::config::OptionValue{false}) << "the second round applied";
    // Nothing pending now: the switch goes through.
    config::select_tab("sound");
    frame();
    EXPECT_EQ(modal->get_active_tab(), 1);
}

TEST_F(ConfigModalTest, AStoreWithoutConfirmationIsWrittenWhenItsTabIsLeftOrTheModalCloses) {
    build_modal();
    // A tab can be chosen before the modal is shown, and it opens on that tab.
    config::select_tab("sound");
    config::open_modal();
    frame();
    config::get_config("sound").set_option_value("main_volume", 30.0);
    // Without confirmation the value still waits in memory. The file is written only when the tab
    // is left or the modal closes, not on each change.
    EXPECT_EQ(contents(file("sound.json")).find("30"), std::string::npos);
    press_close();
    EXPECT_FALSE(modal_shown());
    EXPECT_NE(contents(file("sound.json")).find("30"), std::string::npos);

    // The second way to a write: here the modal stays open and only the tab changes. The file must
    // hold the value as soon as select_tab returns, as no frame runs before the check.
    config::open_modal();
    config::get_config("sound").set_option_value("main_volume", 70.0);
    config::select_tab("graphics");
    EXPECT_NE(contents(file("sound.json")).find("70"), std::string::npos);
}

// A save that cannot be written is said over the modal, which stays open; the stores are
// back at what their files hold: the applied edit undone, the leaving tab's edit too.
TEST_F(ConfigModalTest, ASaveThatCannotBeWrittenIsSaidAndTheStoreKeepsWhatIsStored) {
    build_modal();
    config::open_modal();
    frame();
    const std::string graphics_before = contents(file("graphics.json"));
    // A folder under the name of the temporary file makes the save fail, while graphics.json
    // itself stays readable for the comparison.
    fs::create_directory(file("graphics.json.temp"));
    config::get_config("graphics").set_option_value("vsync", false);
    press_close();
    ASSERT_TRUE(trelicui::is_prompt_open());
    key(uidoc::key_left); // Apply
    key(uidoc::key_return);
    frame();
    // The Apply prompt has been answered, so this is a second prompt, shown through the same
    // overlay.
    ASSERT_TRUE(trelicui::is_prompt_open());
    EXPECT_EQ(text_of(prompt.header), "Settings not saved");
    EXPECT_EQ(text_of(prompt.body),
              "Could not save graphics.json: graphics.json.temp is not a regular file; the setting is not stored.");
    EXPECT_EQ(text_of(prompt.cancel_button->get_label()), "OK");
    EXPECT_TRUE(modal_shown());
    // The applied value had to go back as well: it must match the file, not the edit that could
    // not be stored.
    EXPECT_EQ(vsync(), trelic::config::OptionValue{true});
    EXPECT_FALSE(config::get_config("graphics").has_pending_changes());
    EXPECT_EQ(contents(file("graphics.json")), graphics_before);
    key(uidoc::key_return);
    frame();
    EXPECT_FALSE(trelicui::is_prompt_open());

    // The failed edit was undone, so nothing is pending in Graphics and this switch asks no
    // question.
    config::select_tab("sound");
    frame();
    // The stored volume is read before the edit, so the later check does not depend on what the
    // default is.
    const trelic::config::OptionValue stored_volume = config::get_config("sound").get_option_value("main_volume");
    config::get_config("sound").set_option_value("main_volume", 30.0);
    fs::create_directory(file("sound.json.temp"));
    // Leaving the tab starts the write. Sound never asks for confirmation, so the prompt that
    // follows can only be the error message.
    config::select_tab("graphics");
    frame();
    ASSERT_TRUE(trelicui::is_prompt_open());
    EXPECT_EQ(text_of(prompt.body),
              "Could not save sound.json: sound.json.temp is not a regular file; the setting is not stored.");
    EXPECT_EQ(config::get_config("sound").get_option_value("main_volume"), stored_volume);
    EXPECT_EQ(contents(file("sound.json")).find("30"), std::string::npos);
}

TEST_F(ConfigModalTest, HiddenTabsFollowTheFlagSetBeforeAndAfterTheModalIsBuilt) {
    // Two tabs share the empty id, with "mods" between them. A lookup by id takes the first match,
    // so hiding "" must affect tab 0 and leave tab 2 visible.
    config::add_tab("", "", [](ContextId, trelicui::Element*) {}, {}, {});
    config::add_tab("Mods", "mods", [](ContextId, trelicui::Element*) {}, {}, {});
    config::add_tab("", "", [](ContextId, trelicui::Element*) {}, {}, {});
    // Set before the modal exists, so the flag has to be remembered and used when the tabs are
    // built. An id that is not registered would throw at this stage.
    config::set_tab_visible("mods", false);
    config::set_tab_visible("", false);
    config::finalize();
    config::init_modal();
    modal = config::get_modal();
    const auto& tabs = modal->get_tab_set()->get_tabs();
    EXPECT_FALSE(tabs[0]->is_visible()) << "the first tab with the empty id";
    EXPECT_FALSE(tabs[1]->is_visible());
    EXPECT_TRUE(tabs[2]->is_visible());
    config::set_tab_visible("mods", true);
    // Once the modal is built, the change reaches the existing tab at once, without a frame.
    EXPECT_TRUE(tabs[1]->is_visible());
    config::set_tab_visible("nothing", true); // no such tab: ignored once the modal exists
}

TEST_F(ConfigModalTest, TheQuitButtonAsksOnlyOnceAGameHasStarted) {
    build_modal();
    config::open_modal();
    frame();
    // With a game started, Quit has to ask first, and the exit flag must stay unset while the
    // prompt is open.
    trelic::set_game_status(trelic::GameStatus::Started);
    focus(header_button(0));
    key(uidoc::key_return);
    frame();
    ASSERT_TRUE(trelicui::is_prompt_open());
    EXPECT_EQ(text_of(prompt.header), "Are you sure you want to quit?");
    EXPECT_FALSE(trelic::is_exit_requested());
    key(uidoc::key_return); // "Cancel" has the focus
    frame();

    // The exit flag never goes back: the launcher case runs in a child.
    const test::ChildResult result = test::run_in_child([&] {
        // The child starts from the modal as it stands here. With the status back at None, the
        // same button must request the exit without a prompt. No frame runs before the check, so
        // the key press itself has to set the flag. Exit code 0 means both conditions held, 3 that
        // one did not.
        trelic::set_game_status(trelic::GameStatus::None);
        focus(header_button(0));
        key(uidoc::key_return);
        // _Exit: the static context table must not be torn down outside a context.
        std::_Exit(trelic::is_exit_requested() && !trelicui::is_prompt_open() ? 0 : 3);
    });
    EXPECT_TRUE(result.exited_with(0)) << result.describe();
}

// One wrong use: before brings the registry into a state, and call must then throw a
// std::runtime_error with exactly this message. The name becomes part of the test's name, so it
// has to be unique and made of letters and digits.
struct MisuseCase {
    const char* name;
    std::function<void()> before;
    std::function<void()> call;
    const char* message;
};

// googletest finds this by argument lookup, so it has to stay in the namespace of MisuseCase.
// Failures then show the case's name instead of its raw bytes.
void PrintTo(const MisuseCase& c, std::ostream* out) { *out << c.name; }

// The least that gives a finished modal: no tab is registered, and building it still succeeds.
void built() {
    config::finalize();
    config::init_modal();
}

// Cases with an empty before run on a registry where nothing was registered or finalized.
// PageOfAMissingStore passes a null context and a null parent, so the missing store has to be
// reported before either is used.
const MisuseCase misuse_cases[] = {
    {"UnknownStore", [] { config::create_config_tab("Graphics", "graphics", true); },
     [] { config::get_config("controls"); }, "Could not find config with ID 'controls'."},
    {"FinalizeTwice", [] { config::finalize(); }, [] { config::finalize(); }, "Configurations have already been loaded."},
    {"ModalBeforeFinalize", [] {}, [] { config::init_modal(); },
     "Configurations have not been loaded. Call trelicui::config::finalize() first."},
    {"ModalTwice", built, [] { config::init_modal(); }, "Config modal has already been initialized."},
    {"ContextWithoutModal", [] {}, [] { config::get_modal_context(); }, "Config modal has not been initialized."},
    {"OpenWithoutModal", [] {}, [] { config::open_modal(); }, "Config modal has not been initialized."},
    {"CloseWithoutModal", [] {}, [] { config::close_modal(); }, "Config modal has not been initialized."},
    {"SelectBeforeModal", [] { config::create_config_tab("Graphics", "graphics", true); },
     [] { config::select_tab("graphics"); }, "No tab with ID 'graphics' has been added to the config modal."},
    {"PageOfAMissingStore", [] {},
     [] { config::make_option_page_tab("Ghost", "ghost").create_contents(trelicui::null_context_id, nullptr); },
     "No config with ID 'ghost' has been added to the config modal."},
    {"HideUnknownBeforeModal", [] {}, [] { config::set_tab_visible("mods", false); },
     "No tab with ID 'mods' has been added to the config modal."},
};

// Deriving from ConfigModalTest gives each case its own folder and the same cleanup, so a modal
// built by one case cannot make the next one fail.
class ConfigModalMisuse : public ConfigModalTest, public testing::WithParamInterface<MisuseCase> {};

TEST_P(ConfigModalMisuse, Throws) {
    const MisuseCase& c = GetParam();
    // Stays outside the try block: an exception from the preparation fails the test instead of
    // being taken for the expected error.
    c.before();
    try {
        c.call();
        // Reached only when the call returned normally. An exception of a type other than
        // std::runtime_error is not caught below and fails the test through googletest.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(Modal, ConfigModalMisuse, testing::ValuesIn(misuse_cases),
                         [](const testing::TestParamInfo<MisuseCase>& info) { return info.param.name; });

TEST_F(ConfigModalTest, TheStoreReturnedAtRegistrationIsTheOneLookedUp) {
    trelic::config::Config& graphics = config::create_config_tab("Graphics", "graphics", true);
    // The addresses are compared, not the contents: a copy with equal options would lose changes
    // made through the returned reference.
    EXPECT_EQ(&config::get_config("graphics"), &graphics);
    EXPECT_TRUE(config::get_config("graphics").requires_confirmation());
    // A second registration under the same id does not throw. Its false for confirmation must not
    // show in the lookup, which still finds the first store.
    config::create_config_tab("Graphics copy", "graphics", false);
    EXPECT_TRUE(config::get_config("graphics").requires_confirmation()) << "the first entry wins";
    // Later registrations leave the first store where it was.
    for (int i = 0; i < 40; ++i) config::create_config_tab("Tab", "tab" + std::to_string(i), false);
    // The forty registrations above would expose a container that moves its elements as it grows,
    // since callers keep the returned reference.
    EXPECT_EQ(&config::get_config("graphics"), &graphics);
    EXPECT_TRUE(graphics.requires_confirmation());
}

TEST_F(ConfigModalTest, TheGraphicsConfigurationIsATabOfTheModal) {
    trelic::config::Config& graphics = config::create_graphics_tab("Graphics");
    EXPECT_EQ(&config::get_config("graphics"), &graphics);
    // The graphics configuration has its own accessor besides the lookup by id, and both must lead
    // to the same object.
    EXPECT_EQ(&config::get_graphics_config(), &graphics);
    config::finalize();
    config::init_modal();
    modal = config::get_modal();
    ASSERT_EQ(modal->get_tabs().size(), 1u);
    EXPECT_EQ(modal->get_tabs()[0].id, "graphics");
    EXPECT_EQ(modal->get_tabs()[0].name, "Graphics");
    // The shared TearDown forgets only the modal and the sound tab, so this one is dropped here.
    config::forget_graphics_tab();
}

TEST_F(ConfigModalTest, FinalizeReadsTheControlsFileThroughTheLoader) {
    std::vector<fs::path> read;
    // The loader only records the path. This test puts no controls.json in the folder, so
    // finalize() has to call the loader without looking for the file first.
    config::set_input_profiles_loader([&](const fs::path& path) { read.push_back(path); });
    config::finalize();
    // Exactly one call. The size is asserted because read[0] below would be invalid on an empty
    // list.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], folder.path() / "controls.json");
}

} // namespace
} // namespace config_modal_test
