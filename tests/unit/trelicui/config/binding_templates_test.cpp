// The controls page's binding templates over a temporary configuration folder, driven
// through the block's own controls: the selector's entries, applying the default
// mapping or a template, saving, replacing, renaming and the two-press delete, and
// controls.json after each action holding exactly what the action changed.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../core/ui_test_context.h"
#include "temp_folder.h"
#include "trelic/game_registry.h"
#include "trelicinput/controller_identity.h"
#include "trelicinput/default_mappings.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/player_assignment.h"
#include "trelicinput/profile_templates.h"
#include "trelicinput/profiles_file.h"
#include "trelicui/button.h"
#include "trelicui/config_page_controls.h"
#include "trelicui/label.h"
#include "trelicui/select.h"
#include "trelicui/text_input.h"
#include "trelicui/toggle.h"

namespace binding_templates_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using trelicinput::GameInput;
using trelicinput::InputDevice;
using trelicinput::InputField;
using trelicui::Button;
using trelicui::ConfigPageControls;
using trelicui::Element;
using trelicui::Select;
using trelicui::TextInput;

// These strings are compared whole with the status line, so a change to the page's wording, down
// to a full stop, has to be repeated here.
constexpr const char* no_change = "No change: use a shorter, unique name for this device type.";
constexpr const char* saving_failed =
    "Changed in memory, but saving failed. Check the configuration folder and try again.";
constexpr const char* applied = "Gameplay template applied. Menu controls were preserved.";
constexpr const char* saved = "Template saved. The current profile is still selected for editing.";
constexpr const char* delete_prompt =
    "Press Confirm delete template to remove it. Active controllers retain their mappings.";

// Gives the text only when the element holds exactly one child and that child is a text node. An
// empty element and one with nested elements both read as an empty string, so an expected "" does
// not tell the two apart.
std::string text_of(Element* e) {
    uidoc::Element* rml = e->get_rml_element();
    return rml->child_count() == 1 && rml->child(0)->is_text() ? rml->child(0)->text() : std::string();
}

// Searches depth first, the element itself before its children, and returns the first match. The
// result is null when no element has the name.
Element* find_named(Element* e, const std::string& name) {
    if (e->get_debug_name() == name)
        return e;
    for (Element* child : e->get_children()) {
        if (Element* found = find_named(child, name))
            return found;
    }
    return nullptr;
}

// The profile table, controller entries, player slots, mode and configuration path are reached
// through free functions and outlive a test. SetUp saves each of them before replacing it, and
// TearDown puts them back. A test that changes another such global has to restore it itself or
// extend both methods.
class BindingTemplatesTest : public ui_test::UiContextTest {
protected:
    void SetUp() override {
        UiContextTest::SetUp();
        library.set_dimensions({1280, 2000});
        previous_folder_ = trelic::get_config_path();
        trelic::register_config_path(folder_.path());
        previous_single_player_ = trelicinput::is_single_player_mode();
        {
            // The lock covers the count and all slot reads, so they describe the same moment. The
            // inner braces release it before the mode is changed below.
            const auto lock = trelicinput::lock_player_tables();
            previous_players_ = trelicinput::get_player_table_count(false);
            // Reads all max_players slots, also those past the count. TearDown hands back the
            // array together with the saved count.
            for (int32_t p = 0; p < trelicinput::max_players; ++p)
                previous_slots_[p] = trelicinput::get_player_slot(p, false);
        }
        trelicinput::set_single_player_mode(true);
        previous_profiles_ = trelicinput::profile_table();
        previous_controllers_ = trelicinput::get_controller_entries();
        // The old table was copied two lines above. Starting from an empty one fixes the positions
        // the tests rely on: create_single_player_profiles below fills places 0 and 1, so the
        // first added template is /profiles/2 in the written file.
        trelicinput::profile_table() = trelicinput::ProfileTable{};
        // controls.json lists the remembered controllers: none, so each file holds what the test made.
        trelicinput::set_controller_entries({});
        trelicinput::create_single_player_profiles();
    }
    // The base class is torn down first, while the test's tables and folder are still in place.
    // The saved globals return only after that.
    void TearDown() override {
        UiContextTest::TearDown();
        trelicinput::profile_table() = previous_profiles_;
        trelicinput::set_controller_entries(previous_controllers_);
        trelicinput::set_players_from_slots(previous_slots_.data(), previous_players_);
        trelicinput::set_single_player_mode(previous_single_player_);
        std::error_code ignored;
        // The error_code overload reports a failure through ignored instead of throwing, so the
        // path below is restored in either case.
        fs::permissions(folder_.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        trelic::register_config_path(previous_folder_);
    }

    // Has to run before any helper that goes through page, which is null until here. Templates
    // added before this call are in the selector from the start; those added later appear once the
    // page reads the table again, for example after a device switch.
    void open_page() {
        page = id.create_element<ConfigPageControls>(root());
        frame();
    }
    Element* block() const { return page->get_templates_block(); }
    // Looked up anew on each call because actions can rebuild the block, and a pointer kept across
    // a press could then refer to a removed control. The cast gives null when the name is missing
    // or belongs to another type.
    Select* selector() const { return dynamic_cast<Select*>(find_named(block(), "BindingTemplateSelect")); }
    TextInput* name_field() const { return dynamic_cast<TextInput*>(find_named(block(), "BindingTemplateName")); }
    std::vector<std::string> entry_texts() const {
        std::vector<std::string> out;
        for (const trelicui::SelectOption& o : selector()->get_options())
            out.push_back(o.text);
        return out;
    }
    /// The texts of the block's buttons, in order.
    std::vector<std::string> button_texts() const {
        // Looks at the block's direct children only. A button moved into a nested row would drop
        // out of this list and could no longer be found by button() either.
        std::vector<std::string> out;
        for (Element* child : block()->get_children()) {
            if (auto* b = dynamic_cast<Button*>(child))
                out.push_back(text_of(b->get_label()));
        }
        return out;
    }
    // Matches the whole label, so the result depends on the block's state: after the first delete
    // press, "Delete selected template" gives null and "Confirm delete template" is found.
    Button* button(const std::string& text) const {
        for (Element* child : block()->get_children()) {
            auto* b = dynamic_cast<Button*>(child);
            if (b != nullptr && text_of(b->get_label()) == text)
                return b;
        }
        return nullptr;
    }
    /// The status line is the block's last child.
    std::string status_line() const { return text_of(block()->get_children().back()); }

    void press(const std::string& text) {
        // ASSERT_NE leaves only this helper. A missing button marks the test as failed, but the
        // lines after the press still run.
        Button* b = button(text);
        ASSERT_NE(b, nullptr) << text;
        b->get_rml_element()->click();
        frame();
    }
    /// Chooses the selector's entry by keys, as a user does.
    void choose(int entry) {
        // The same pointer is used until the closing Return, so nothing on the way may rebuild the
        // block. The frame comes only after the choice is made.
        Select* s = selector();
        ASSERT_TRUE(s->focus());
        library.process_key_down(uidoc::key_return);
        // At most one of the two loops sends keys. With entry 0 selected, choose(1) sends one
        // key_down here and none below; with entry 1 selected, choose(0) skips this loop and sends
        // one key_up.
        for (int i = s->get_selected_index(); i < entry; ++i)
            library.process_key_down(uidoc::key_down);
        // The selected index is read before each step, so the count relies on it staying put until
        // Return picks the entry.
        for (int i = entry; i < s->get_selected_index(); ++i)
            library.process_key_down(uidoc::key_up);
        library.process_key_down(uidoc::key_return);
        frame();
    }
    /// Replaces the field's text by typing.
    void type(const std::string& text) {
        // Emptied first so that the typed text replaces the old name instead of joining it. The
        // new text goes through the document context like real typing. No frame runs here: a
        // caller that checks the result without a press has to run one.
        name_field()->set_text("");
        ASSERT_TRUE(name_field()->focus());
        library.process_text_input(text);
    }
    void show_keyboard_profile() {
        // The click flips the toggle, so this works only from the controller side. Called on the
        // keyboard side it would switch back, and the kind check below would fail.
        page->get_device_toggle()->get_rml_element()->click();
        frame();
        ASSERT_EQ(page->get_effective_device_kind(), 1);
    }

    fs::path controls_path() const { return folder_.path() / "controls.json"; }
    // Parsing runs without exceptions: a missing or broken file gives a discarded value, so the
    // comparison in the test fails instead of the parser throwing.
    json written() const {
        std::ifstream in(controls_path());
        return json::parse(in, nullptr, false);
    }
    /// The paths a JSON patch from the state before the action touches.
    static std::vector<std::string> changed_paths(const json& before, const json& after) {
        // Each patch operation becomes "op path" and its value is dropped. An element appended to
        // the profiles reads "add /profiles/-", a removed third one "remove /profiles/2", and a
        // changed binding names the path down to the changed field.
        std::vector<std::string> out;
        for (const json& op : json::diff(before, after))
            out.push_back(op["op"].get<std::string>() + " " + op["path"].get<std::string>());
        return out;
    }
    // Copies the default profile of the device kind straight into the table, without the page and
    // without writing controls.json; the delete test relies on the file still being absent
    // afterwards. A failed save returns -1 unless the call set the index. The check is an EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    int32_t add_template(const std::string& name, InputDevice device) {
        int32_t index = -1;
        const int32_t source = device == InputDevice::Keyboard ? trelicinput::get_default_keyboard_profile_index()
                                                               : trelicinput::get_default_controller_profile_index();
        EXPECT_TRUE(trelicinput::save_profile_as_template(source, name, index, false)) << name;
        return index;
    }

    ConfigPageControls* page = nullptr;
    test::TempFolder folder_{"binding-templates-"};
    // The members from here on hold the state found by SetUp.
    fs::path previous_folder_;
    trelicinput::ProfileTable previous_profiles_;
    std::vector<trelicinput::ControllerEntry> previous_controllers_;
    bool previous_single_player_ = true;
    uint64_t previous_players_ = 0;
    std::array<trelicinput::PlayerSlot, trelicinput::max_players> previous_slots_{};
};

TEST_F(BindingTemplatesTest, WithoutTemplatesTheBlockOffersOnlyTheDefaultEntry) {
    open_page();
    ASSERT_NE(block(), nullptr);
    EXPECT_EQ(block()->get_parent(), page->body->right);
    EXPECT_EQ(text_of(block()->get_children()[0]), "Binding templates");
    EXPECT_EQ(entry_texts(), (std::vector<std::string>{"Default Gamepad"}));
    // The same -1 that get_selected_template() reports when no template is chosen.
    EXPECT_EQ(selector()->get_options()[0].value, "-1");
    EXPECT_EQ(selector()->get_options()[0].tag, 2);
    EXPECT_EQ(selector()->get_selected_index(), 0);
    ASSERT_NE(find_named(block(), "ApplyBindingTemplate"), nullptr);
    // The field stops at 64 characters, which is why the refused-name test hands its 65 characters
    // to the page directly.
    EXPECT_EQ(*name_field()->get_rml_element()->attribute("maxlength"), "64");
    EXPECT_EQ(button_texts(),
              (std::vector<std::string>{"Apply template", "Save new template", "Manage selected template"}));
    // The default entry is no template, so there is nothing to manage.
    EXPECT_FALSE(button("Manage selected template")->is_enabled());
    EXPECT_EQ(status_line(), "");

    // The keyboard side lists its own kind only.
    add_template("Pad one", InputDevice::Controller);
    // Both templates go into the table while the page is already open. The device switch below has
    // to read the table again to list "Keys one", and must leave "Pad one" out.
    add_template("Keys one", InputDevice::Keyboard);
    show_keyboard_profile();
    EXPECT_EQ(entry_texts(), (std::vector<std::string>{"Default Keyboard", "Keys one"}));
}

TEST_F(BindingTemplatesTest, ApplyingTheDefaultEntryRestoresGameplayBindingsAndKeepsMenuOnes) {
    open_page();
    const int32_t profile = page->get_selected_profile();
    ASSERT_EQ(profile, trelicinput::get_default_controller_profile_index());
    // One unusual field goes into two gameplay bindings and one menu binding, so both halves of
    // the rule show: the first two must vanish and the third must survive.
    const InputField odd{3, 14};
    trelicinput::set_input_binding(profile, GameInput::A, 0, odd);
    trelicinput::set_input_binding(profile, GameInput::X_AXIS_POS, 1, odd);
    trelicinput::set_input_binding(profile, GameInput::ACCEPT_MENU, 0, odd);
    // Taken after the edits and before the press, so the comparison shows only what the press
    // changed.
    const json before = trelicinput::build_profiles_document();

    press("Apply template");
    for (GameInput input : {GameInput::A, GameInput::X_AXIS_POS}) {
        const trelicinput::FieldList& defaults = trelicinput::get_default_mapping(InputDevice::Controller, input);
        for (uint32_t slot = 0; slot < 2; ++slot) {
            // A default list can be shorter than the two slots. With one default, slot 1 is
            // expected to be an empty field, so the odd binding must be cleared there and not
            // merely left alone.
            const InputField expected = slot < defaults.size() ? defaults[slot] : InputField{};
            EXPECT_EQ(trelicinput::get_input_binding(profile, input, slot), expected);
        }
    }
    EXPECT_EQ(trelicinput::get_input_binding(profile, GameInput::ACCEPT_MENU, 0), odd) << "menu bindings stay";
    EXPECT_EQ(status_line(), applied);
    EXPECT_EQ(page->get_template_status(), applied);

    const json after = written();
    // The file must equal the document built from memory, so nothing is left unsaved and nothing
    // extra is stored.
    EXPECT_EQ(after, trelicinput::build_profiles_document());
    // Only the two gameplay bindings that differed from the defaults were written anew.
    for (const std::string& path : changed_paths(before, after)) {
        EXPECT_TRUE(path.find("/mappings/") != std::string::npos && path.find("_MENU") == std::string::npos) << path;
    }
    // The loop above passes when there are no changes at all, so this check is what proves that
    // something was written.
    EXPECT_FALSE(changed_paths(before, after).empty());
}

TEST_F(BindingTemplatesTest, ApplyingATemplateCopiesItsGameplayBindingsOnly) {
    // The template's own menu binding is changed as well. Were it copied along with the gameplay
    // ones, ACCEPT_MENU in the edited profile would turn from accept_before into menu.
    const int32_t keys = add_template("Arcade", InputDevice::Keyboard);
    const InputField jump{1, 44};
    const InputField menu{1, 45};
    trelicinput::set_input_binding(keys, GameInput::A, 0, jump);
    trelicinput::set_input_binding(keys, GameInput::ACCEPT_MENU, 0, menu);
    open_page();
    show_keyboard_profile();
    const int32_t profile = page->get_selected_profile();
    const InputField accept_before = trelicinput::get_input_binding(profile, GameInput::ACCEPT_MENU, 0);

    // Entry 0 is the default mapping, so the only keyboard template is entry 1.
    choose(1);
    EXPECT_EQ(page->get_selected_template(), keys);
    EXPECT_EQ(name_field()->get_text(), "Arcade");
    press("Apply template");
    EXPECT_EQ(trelicinput::get_input_binding(profile, GameInput::A, 0), jump);
    EXPECT_EQ(trelicinput::get_input_binding(profile, GameInput::ACCEPT_MENU, 0), accept_before);
    EXPECT_EQ(status_line(), applied);
    EXPECT_EQ(written(), trelicinput::build_profiles_document());
}

TEST_F(BindingTemplatesTest, SaveNewWithoutANameTakesTheFirstFreeDefaultName) {
    // Number 1 is taken although the existing name is in capitals, because names are compared
    // without regard to case. The gamepad template does not use up number 2, so the first free
    // name is "Keyboard template 2".
    add_template("KEYBOARD TEMPLATE 1", InputDevice::Keyboard);
    add_template("Gamepad template 2", InputDevice::Controller);
    open_page();
    show_keyboard_profile();
    const json before = trelicinput::build_profiles_document();

    press("Save new template");
    const std::vector<int32_t> templates = trelicinput::get_profile_indices(InputDevice::Keyboard);
    // The list holds templates only, not the default keyboard profile: the one added above comes
    // first and the new one second.
    ASSERT_EQ(templates.size(), 2u);
    EXPECT_EQ(trelicinput::get_profile_name(templates[1]), "Keyboard template 2");
    EXPECT_EQ(page->get_selected_template(), templates[1]);
    EXPECT_EQ(page->get_selected_profile(), trelicinput::get_default_keyboard_profile_index())
        << "the edited profile stays";
    EXPECT_EQ(selector()->get_options()[selector()->get_selected_index()].text, "Keyboard template 2");
    EXPECT_EQ(name_field()->get_text(), "Keyboard template 2");
    EXPECT_EQ(status_line(), saved);
    // A single append: saving a template must not touch the edited profile or the other entries.
    EXPECT_EQ(changed_paths(before, written()), (std::vector<std::string>{"add /profiles/-"}));
    // Places 0 and 1 are the single-player profiles, 2 and 3 the templates added above, so the new
    // one is at 4.
    EXPECT_EQ(written()["profiles"][4]["name"], "Keyboard template 2");
}

TEST_F(BindingTemplatesTest, SaveNewStoresTheTrimmedTypedName) {
    open_page();
    type("  Rally pad  ");
    press("Save new template");
    const std::vector<int32_t> templates = trelicinput::get_profile_indices(InputDevice::Controller);
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(trelicinput::get_profile_name(templates[0]), "Rally pad");
    // The field is refilled with the stored name, without the blanks that were typed.
    EXPECT_EQ(name_field()->get_text(), "Rally pad");
    EXPECT_EQ(status_line(), saved);
}

TEST_F(BindingTemplatesTest, RefusedNamesChangeNothingAndWriteNothing) {
    struct Case {
        const char* name;
        std::string typed;
    };
    // Blanks are refused, whereas an untouched empty field gets a default name. The second case
    // collides with a single-player profile, so uniqueness is not limited to templates. The third
    // is one character over the limit of 64.
    const std::vector<Case> cases = {
        {"blanks only", " \t  "},
        {"another profile's name in another case", "keyboard (sp)"},
        {"too long", std::string(65, 'x')},
    };
    open_page();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // There and back: a new device kind empties the status line of the last case.
        show_keyboard_profile();
        ASSERT_EQ(status_line(), "");
        // The field's own limit would cut the long name short; the action sees it whole.
        page->set_template_name_text(c.typed);
        press("Save new template");
        EXPECT_TRUE(trelicinput::get_profile_indices(InputDevice::Keyboard).empty());
        EXPECT_EQ(status_line(), no_change);
        // All cases share one folder, so a single write would also fail the cases after it.
        EXPECT_FALSE(fs::exists(controls_path()));
        // Back to the controller side, because show_keyboard_profile() in the next round flips the
        // toggle again.
        page->get_device_toggle()->get_rml_element()->click();
        frame();
    }
}

TEST_F(BindingTemplatesTest, TheManageButtonShowsTheActionsOnlyForASelectedTemplate) {
    add_template("Mine", InputDevice::Controller);
    open_page();
    choose(1);
    press("Manage selected template");
    EXPECT_TRUE(page->is_showing_template_actions());
    EXPECT_EQ(button_texts(), (std::vector<std::string>{"Apply template", "Save new template", "Hide template actions",
                                                        "Replace selected template", "Rename selected template",
                                                        "Delete selected template"}));
    // The pressed button now carries another label, and the focus must be on it so that keyboard
    // use continues from the same place.
    EXPECT_TRUE(button("Hide template actions")->is_style_enabled("focus"));

    // A selector change hides them again.
    choose(0);
    EXPECT_FALSE(page->is_showing_template_actions());
    EXPECT_EQ(button_texts(),
              (std::vector<std::string>{"Apply template", "Save new template", "Manage selected template"}));
    EXPECT_EQ(name_field()->get_text(), "");
}

TEST_F(BindingTemplatesTest, ReplaceCopiesTheEditedProfileIntoTheTemplateUnderItsKey) {
    const int32_t mine = add_template("Mine", InputDevice::Controller);
    open_page();
    // The template was copied from the same default profile before this edit, so slot 1 of Z is
    // the only difference between the two.
    const InputField fresh{3, 9};
    trelicinput::set_input_binding(page->get_selected_profile(), GameInput::Z, 1, fresh);
    choose(1);
    press("Manage selected template");
    const json before = trelicinput::build_profiles_document();
    press("Replace selected template");
    EXPECT_EQ(trelicinput::get_input_binding(mine, GameInput::Z, 1), fresh);
    EXPECT_EQ(status_line(), "Selected template replaced with the current mappings.");
    const std::vector<std::string> changed = changed_paths(before, written());
    EXPECT_FALSE(changed.empty());
    // rfind with position 0 tests for a prefix. Each change must lie under slot 1 of Z in the
    // template, which also shows that its name and place in the list stayed the same.
    for (const std::string& path : changed)
        EXPECT_EQ(path.rfind("replace /profiles/2/mappings/Z/1/", 0), 0u) << path;
}

TEST_F(BindingTemplatesTest, RenameChecksOtherProfilesButNotTheTemplateItself) {
    const int32_t mine = add_template("Mine", InputDevice::Controller);
    add_template("Other", InputDevice::Controller);
    open_page();
    choose(1);
    press("Manage selected template");

    // Differs from the template's present name only in case. It would count as taken if the
    // template were compared with itself.
    type("MINE");
    press("Rename selected template");
    EXPECT_EQ(trelicinput::get_profile_name(mine), "MINE");
    EXPECT_EQ(status_line(), "Template renamed.");
    EXPECT_EQ(written()["profiles"][2]["name"], "MINE");

    // Collides with "Other" when case is ignored, so the rename is refused and the earlier name
    // stays.
    page->set_template_name_text("other");
    press("Rename selected template");
    EXPECT_EQ(trelicinput::get_profile_name(mine), "MINE");
    EXPECT_EQ(status_line(), no_change);
    EXPECT_EQ(name_field()->get_text(), "other") << "the field keeps the text as typed";
}

TEST_F(BindingTemplatesTest, DeleteAsksFirstAndTypingWithdrawsTheConfirmation) {
    const int32_t mine = add_template("Mine", InputDevice::Controller);
    open_page();
    choose(1);
    press("Manage selected template");

    // The first press only arms the deletion: the template stays in the table and no file is
    // written.
    press("Delete selected template");
    EXPECT_TRUE(page->is_confirm_delete());
    EXPECT_EQ(status_line(), delete_prompt);
    ASSERT_NE(button("Confirm delete template"), nullptr);
    EXPECT_TRUE(trelicinput::is_custom_profile(mine));
    EXPECT_FALSE(fs::exists(controls_path()));

    type("x");
    frame();
    EXPECT_FALSE(page->is_confirm_delete());
    EXPECT_NE(button("Delete selected template"), nullptr) << "the button reads as before";
    EXPECT_TRUE(name_field()->is_style_enabled("focus")) << "typing does not rebuild the block";

    // Typing withdrew the confirmation, so this press arms it again and must not delete.
    press("Delete selected template");
    EXPECT_TRUE(trelicinput::is_custom_profile(mine)) << "the press asked again";
    const json before = trelicinput::build_profiles_document();
    press("Confirm delete template");
    EXPECT_FALSE(trelicinput::is_valid_profile(mine));
    EXPECT_EQ(page->get_selected_template(), -1);
    EXPECT_EQ(name_field()->get_text(), "");
    EXPECT_EQ(status_line(), "Template deleted. Active controllers retain their mappings.");
    EXPECT_EQ(entry_texts(), (std::vector<std::string>{"Default Gamepad"}));
    // The snapshot still held the template at place 2, and its removal is the only change in the
    // file.
    EXPECT_EQ(changed_paths(before, written()), (std::vector<std::string>{"remove /profiles/2"}));
}

TEST_F(BindingTemplatesTest, DeletingTheEditedTemplateSwitchesToThePlayersOwnProfile) {
    // Leaves the mode set by SetUp, since the case needs a player with a profile assignment of its
    // own. TearDown restores mode and slots.
    trelicinput::set_single_player_mode(false);
    const trelicinput::PlayerSlot keyboard{nullptr, true, 0};
    trelicinput::set_players_from_slots(&keyboard, 1);
    const int32_t mine = add_template("Shared", InputDevice::Keyboard);
    // The template itself becomes the player's keyboard profile, so deleting it takes away the
    // assigned and the edited profile at once.
    trelicinput::set_player_profile_index(0, mine, InputDevice::Keyboard);
    open_page();
    page->select_player(0);
    frame();
    ASSERT_EQ(page->get_selected_profile(), mine);
    ASSERT_EQ(page->get_effective_device_kind(), 1);

    choose(1);
    press("Manage selected template");
    press("Delete selected template");
    press("Confirm delete template");
    EXPECT_FALSE(trelicinput::is_valid_profile(mine));
    // The player must get another valid profile, and the page must follow to it instead of keeping
    // the deleted index.
    const int32_t own = trelicinput::get_player_profile_index(0, InputDevice::Keyboard);
    EXPECT_TRUE(trelicinput::is_valid_profile(own));
    EXPECT_NE(own, mine);
    EXPECT_EQ(page->get_selected_profile(), own);
}

TEST_F(BindingTemplatesTest, SwitchingTheDeviceKindStartsTheTemplateStateAfresh) {
    add_template("Pad", InputDevice::Controller);
    open_page();
    choose(1);
    press("Manage selected template");
    // The rename leaves a status text and a filled field behind, so the checks after the switch
    // can see both being cleared.
    page->set_template_name_text("Typed");
    press("Rename selected template");
    ASSERT_EQ(status_line(), "Template renamed.");

    show_keyboard_profile();
    EXPECT_EQ(page->get_selected_template(), -1);
    EXPECT_EQ(selector()->get_options()[selector()->get_selected_index()].text, "Default Keyboard");
    EXPECT_EQ(name_field()->get_text(), "");
    EXPECT_EQ(status_line(), "");
    // The flag outlives the switch, so the button still reads "Hide template actions", while the
    // three action buttons need a selected template and are absent.
    EXPECT_TRUE(page->is_showing_template_actions()) << "kept, but hidden without a selection";
    EXPECT_EQ(button_texts(),
              (std::vector<std::string>{"Apply template", "Save new template", "Hide template actions"}));
}

TEST_F(BindingTemplatesTest, AFailedWriteKeepsTheChangeInMemoryAndSaysSo) {
    open_page();
    // The temporary file's name taken by a folder: the write cannot start.
    fs::create_directory(controls_path().string() + ".temp");
    type("Kept");
    press("Save new template");
    EXPECT_EQ(status_line(), saving_failed);
    // The failed save does not roll the table back: the template exists in memory although no
    // controls.json was made.
    const std::vector<int32_t> templates = trelicinput::get_profile_indices(InputDevice::Controller);
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(trelicinput::get_profile_name(templates[0]), "Kept");
    EXPECT_FALSE(fs::exists(controls_path()));

    // The next successful save carries it.
    fs::remove(controls_path().string() + ".temp");
    press("Apply template");
    EXPECT_EQ(status_line(), applied);
    // The press was for another action, but the whole table is written, so the earlier template
    // reaches the file at place 2.
    EXPECT_EQ(written()["profiles"][2]["name"], "Kept");
}

} // namespace
} // namespace binding_templates_test
