// Modals in their own contexts: opening and closing against the shown contexts, the
// menu actions answered through real key presses into the document context, tab pages
// built by their callbacks at the next update, and the hint strip's bound keys and
// buttons in the prompt font.
#include "trelicui/modal.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scoped_env.h"
#include "trelicinput/game_input.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/player_assignment.h"
#include "trelicui/button.h"
#include "trelicui/config_header_footer.h"
#include "trelicui/input_routing.h"
#include "trelicui/label.h"
#include "trelicui/tab_set.h"
#include "trelicui/ui_state.h"
#include "uidoc/context.h"
#include "uidoc/key_identifier.h"
#include "uidoc/software_renderer.h"

namespace modal_test {
namespace {

using trelicinput::GameInput;
using trelicinput::InputField;
using trelicinput::InputType;
using trelicui::ContextId;
using trelicui::Element;
using trelicui::MenuAction;
using trelicui::Modal;
using trelicui::ModalType;
using trelicui::TabbedModal;
using trelicui::TabCloseContext;

// The synthetic keys that carry Back and the tab switches.
constexpr auto f15 = static_cast<uidoc::KeyIdentifier>(uidoc::key_f1 + 14);
constexpr auto f16 = static_cast<uidoc::KeyIdentifier>(uidoc::key_f1 + 15);
// f16 carries Previous Tab and f17 Next Tab. The arithmetic counts up from F1, so F17 is key_f1 +
// 16, and it relies on the function keys having consecutive values.
constexpr auto f17 = static_cast<uidoc::KeyIdentifier>(uidoc::key_f1 + 16);

// Pairs the device type with the scancode. An empty InputField, written {} in the calls to bind,
// stands for a slot with nothing bound.
InputField key(SDL_Scancode scancode) {
    return {static_cast<uint32_t>(InputType::Keyboard), scancode};
}
InputField button(SDL_GameControllerButton pad_button) {
    return {static_cast<uint32_t>(InputType::ControllerButton), pad_button};
}

// The text of an element's document subtree, as the next update left it.
std::string text_of(uidoc::Element* element) {
    if (element->is_text()) {
        return element->text();
    }
    // Walks depth first in document order and joins the pieces with no separator. An element with
    // no text below it gives an empty string.
    std::string text;
    for (int i = 0; i < element->child_count(); ++i) {
        text += text_of(element->child(i));
    }
    return text;
}

// One entry of the hint strip as it was rendered. glyphs and glyph_fonts run in parallel: the font
// at an index belongs to the glyph at the same index.
struct Hint {
    std::string label;
    std::vector<std::string> glyphs;
    std::vector<std::string> glyph_fonts;
};

// Gives each test its own UI state and its own key bindings, and puts the process-wide input
// settings back afterwards. Modals made through make_modal are recorded by context so that
// TearDown can destroy them.
class ModalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come first, because ui_context() reads its pointer out of this state.
        trelicui::set_ui_state(std::make_unique<trelicui::UIState>());
        // The same size as the picture used in the dimming test, so the overlay covers all of it
        // and the point (2, 2) lies outside the modal's box.
        ui_context()->set_dimensions({640, 360});
        // The bindings below are the test's own: the table it found comes back at the end.
        saved_profiles_ = trelicinput::profile_table();
        saved_single_player_ = trelicinput::is_single_player_mode();
        trelicinput::create_single_player_profiles();
        trelicinput::set_single_player_mode(true);
        keyboard_ = trelicinput::get_default_keyboard_profile_index();
        controller_ = trelicinput::get_default_controller_profile_index();
        // Every binding is cleared on both profiles, so a hint can only come from a binding made
        // in this fixture or in the test itself.
        for (uint32_t input = 0; input < trelicinput::game_input_count; ++input) {
            trelicinput::clear_input_binding(keyboard_, trelicinput::game_input_at(input));
            trelicinput::clear_input_binding(controller_, trelicinput::game_input_at(input));
        }
        // F15 is bound here as the second key and again as the only key of BACK_MENU. The hint
        // tests use this to show that it is left out in both places.
        bind(keyboard_, GameInput::TOGGLE_MENU, key(SDL_SCANCODE_ESCAPE), key(SDL_SCANCODE_F15));
        bind(keyboard_, GameInput::ACCEPT_MENU, key(SDL_SCANCODE_RETURN), {});
        bind(keyboard_, GameInput::BACK_MENU, key(SDL_SCANCODE_F15), {});
        bind(keyboard_, GameInput::TAB_LEFT_MENU, key(SDL_SCANCODE_Q), key(SDL_SCANCODE_F16));
        bind(keyboard_, GameInput::TAB_RIGHT_MENU, key(SDL_SCANCODE_E), {});
        bind(controller_, GameInput::TOGGLE_MENU, button(SDL_CONTROLLER_BUTTON_START), {});
        bind(controller_, GameInput::BACK_MENU, button(SDL_CONTROLLER_BUTTON_B), {});
        bind(controller_, GameInput::TAB_LEFT_MENU, button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), {});
        bind(controller_, GameInput::TAB_RIGHT_MENU, button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), {});
        // Hints follow the device used last, so each test starts from the keyboard whatever ran
        // before it.
        trelicui::set_last_input_controller(false);
    }

    void TearDown() override {
        // The contexts are hidden before they are destroyed, so none is still listed as shown when
        // its elements go away.
        trelicui::hide_all_contexts();
        for (ContextId context : contexts_) {
            trelicui::destroy_context(context);
        }
        // Also resets the context table, so the next test finds it as this one did.
        trelicui::destroy_all_contexts();
        const trelicinput::PlayerSlot no_device{};
        // A single slot with no device clears whatever a test assigned, so the next one starts
        // with no player holding a keyboard or controller.
        trelicinput::set_players_from_slots(&no_device, 1);
        trelicinput::set_player_counts(1, 4);
        trelicinput::set_single_player_mode(saved_single_player_);
        trelicinput::profile_table() = saved_profiles_;
        // The state is dropped last, since the destruction of the contexts above still works with
        // it.
        trelicui::set_ui_state(nullptr);
    }

    // Writes both slots every time, so passing {} as the second field also empties what that slot
    // held.
    static void bind(int profile, GameInput input, InputField first, InputField second) {
        trelicinput::set_input_binding(profile, input, 0, first);
        trelicinput::set_input_binding(profile, input, 1, second);
    }

    template <typename T>
    T* make_modal() {
        // The modal comes with a context of its own. The test never deletes the pointer: it stops
        // being usable once TearDown destroys the recorded context.
        T* modal = T::create_in_new_context(ModalType::Standard);
        contexts_.push_back(modal->get_context());
        return modal;
    }

    // One frame of the modal's context: queued updates, then layout.
    void frame(Modal* modal) {
        ContextId context = modal->get_context();
        context.open();
        // The queued updates need the context open, while the layout pass below runs on the
        // document context after it is closed again.
        context.process_updates();
        context.close();
        ui_context()->update();
    }

    static uidoc::Context* ui_context() { return trelicui::ui_state()->context.get(); }

    // A key pressed and released in the document context, as the input routing sends it.
    void press(Modal* modal, uidoc::KeyIdentifier key_identifier) {
        ContextId context = modal->get_context();
        context.open();
        // Both events are sent with the modal's context open, because the actions they set off may
        // change its elements. The release is sent even when the press has just closed the modal.
        ui_context()->process_key_down(key_identifier);
        ui_context()->process_key_up(key_identifier);
        context.close();
    }

    // Runs with the modal's context open.
    template <typename F>
    auto in_context(Modal* modal, F&& body) {
        ContextId context = modal->get_context();
        context.open();
        // A destructor does the closing, so the context is closed after the body's result has been
        // computed, also when the body returns nothing or throws.
        struct Closer {
            ContextId context;
            ~Closer() { context.close(); }
        } closer{context};
        return body();
    }

    static std::vector<Hint> hints(Modal* modal) {
        std::vector<Hint> result;
        Element* strip = modal->get_hint_strip();
        // A modal without a strip reads as one with no hints, so callers can check for emptiness
        // without a null test.
        if (strip == nullptr) {
            return result;
        }
        for (Element* span : strip->get_children()) {
            Hint hint;
            const auto& parts = span->get_children();
            // The first child of each span is its label and the rest are glyphs. at() throws on a
            // span with no children instead of reading past the end.
            hint.label = text_of(parts.at(0)->get_rml_element());
            for (size_t i = 1; i < parts.size(); ++i) {
                uidoc::Element* glyph = parts[i]->get_rml_element();
                hint.glyphs.push_back(text_of(glyph));
                // Uses the computed value, so a font that reaches the glyph by inheritance or from
                // a sheet counts as well as one set on the glyph itself.
                hint.glyph_fonts.push_back(glyph->computed(uidoc::PropertyId::font_family).text);
            }
            result.push_back(hint);
        }
        return result;
    }

    // A tabbed modal with three tabs whose pages are one labelled element each.
    TabbedModal* make_three_tabs() {
        TabbedModal* modal = make_modal<TabbedModal>();
        in_context(modal, [&] {
            for (const char* name : {"General", "Controls", "Sound"}) {
                // General is given an empty id while the other two use their name, which lets a
                // test look up a tab that was made without one.
                modal->add_tab(
                    name, name == std::string("General") ? "" : name,
                    [this, name](ContextId context, Element* body) {
                        // Records that the page was built, and when. The captured name points to a
                        // string literal, so it is still valid when the callback runs long after
                        // the loop has ended.
                        built_.push_back(name);
                        context.create_element<trelicui::Label>(body, std::string(name),
                                                                trelicui::theme::Typography::Body);
                    },
                    [this](TabCloseContext reason) {
                        // The reason is noted before the answer is given, so asked_ also holds the
                        // requests that were refused. Returning false keeps the tab.
                        asked_.push_back(reason);
                        return !veto_;
                    },
                    [this](TabCloseContext reason) { left_.push_back(reason); });
            }
        });
        return modal;
    }

    std::string body_text(Modal* modal) { return text_of(modal->get_body()->get_rml_element()); }

    // Set while the fixture object is being constructed, so it is in place before SetUp runs and
    // stays until the test is over.
    test::ScopedEnv no_message_box_{"QEV_NO_MESSAGE_BOX", "1"};
    trelicinput::ProfileTable saved_profiles_;
    bool saved_single_player_ = false;
    int keyboard_ = -1;
    int controller_ = -1;
    std::vector<ContextId> contexts_;
    // Names of the tab pages in the order they were built. A page that was selected but never
    // reached a frame does not appear here.
    std::vector<std::string> built_;
    // asked_ collects the reason of each request to leave a tab, left_ only those that went
    // through. Comparing the two shows whether a veto stopped the leave callback.
    std::vector<TabCloseContext> asked_;
    std::vector<TabCloseContext> left_;
    bool veto_ = false;
};

TEST_F(ModalTest, OpensAndClosesWithItsContext) {
    Modal* modal = make_modal<Modal>();
    int closed = 0;
    // Counts the calls, so the test can tell one notification per close from none or two.
    in_context(modal, [&] { modal->set_on_close_callback([&] { ++closed; }); });
    EXPECT_FALSE(modal->is_open());
    EXPECT_FALSE(trelicui::is_context_shown(modal->get_context()));
    EXPECT_EQ(modal->get_display(), trelicui::Display::None);

    in_context(modal, [&] { modal->open(); });
    EXPECT_TRUE(modal->is_open());
    EXPECT_TRUE(trelicui::is_context_shown(modal->get_context()));
    EXPECT_EQ(modal->get_display(), trelicui::Display::Block);

    // Opening again keeps one entry among the shown contexts.
    in_context(modal, [&] { modal->open(); });
    // A second open() must not list the context twice, or one close would leave an entry behind
    // and the context would still count as shown.
    EXPECT_EQ(trelicui::ui_state()->shown_contexts.size(), 1u);

    EXPECT_TRUE(in_context(modal, [&] { return modal->close(); }));
    EXPECT_FALSE(modal->is_open());
    EXPECT_FALSE(trelicui::is_context_shown(modal->get_context()));
    EXPECT_EQ(modal->get_display(), trelicui::Display::None);
    EXPECT_EQ(closed, 1);

    // Closing while hidden still clears the mark and tells the callback.
    EXPECT_TRUE(in_context(modal, [&] { return modal->close(); }));
    EXPECT_EQ(closed, 2);
}

TEST_F(ModalTest, AnOpenModalDimsTheWindowAndAClosedOneDrawsNothing) {
    Modal* modal = make_modal<Modal>();
    uidoc::SoftwareRenderer picture(640, 360);
    // Renders a new frame over opaque black and returns a pixel near the corner, which the overlay
    // covers and the modal's box does not.
    auto corner = [&] {
        frame(modal);
        picture.clear({0, 0, 0, 255});
        ui_context()->render(picture);
        return picture.pixel(2, 2);
    };
    const uidoc::Colour black{0, 0, 0, 255};
    EXPECT_EQ(corner(), black);

    in_context(modal, [&] { modal->open(); });
    const trelicui::Color& dim = trelicui::theme::get_color(trelicui::theme::color::BGOverlay);
    // The same rounded blend over black that the renderer is expected to do, (v * alpha + 127) /
    // 255. The checks below still allow a difference of one step.
    auto over_black = [&](uint8_t v) { return static_cast<uint8_t>((v * dim.a + 127) / 255); };
    const uidoc::Colour drawn = corner();
    EXPECT_NEAR(drawn.r, over_black(dim.r), 1);
    EXPECT_NEAR(drawn.g, over_black(dim.g), 1);
    EXPECT_NEAR(drawn.b, over_black(dim.b), 1);

    in_context(modal, [&] { modal->close(); });
    EXPECT_EQ(corner(), black);
}

TEST_F(ModalTest, EscapeTogglesItClosedAndOtherActionsAnswerThroughTheirKeys) {
    Modal* modal = make_modal<Modal>();
    std::vector<MenuAction> answered;
    trelicui::Button* focus_target = nullptr;
    in_context(modal, [&] {
        // Key presses go to the focused element, so the body gets a button to hold the focus. It
        // has no callback of its own that could confuse the result.
        focus_target = modal->get_context().create_element<trelicui::Button>(modal->get_body(), "OK",
                                                                             trelicui::ButtonStyle::Primary, 48);
        modal->add_menu_action(
            MenuAction::Accept, [&] { answered.push_back(MenuAction::Accept); }, "Select");
        modal->add_menu_action(
            MenuAction::Apply, [&] { answered.push_back(MenuAction::Apply); }, "Apply");
        modal->open();
    });
    // The button needs a frame in the document before it is asked to take the focus.
    frame(modal);
    ASSERT_TRUE(in_context(modal, [&] { return focus_target->focus(); }));

    press(modal, uidoc::key_return);
    // The fixture binds nothing to Apply, yet F answers it: the key that triggers an action does
    // not come from the profile table, which only feeds the hints.
    press(modal, uidoc::key_f);
    // No Back action on a plain modal: F15 does nothing.
    press(modal, f15);
    EXPECT_EQ(answered, (std::vector<MenuAction>{MenuAction::Accept, MenuAction::Apply}));
    EXPECT_TRUE(modal->is_open());

    in_context(modal, [&] { modal->remove_menu_action(MenuAction::Accept); });
    press(modal, uidoc::key_return);
    // Return was pressed again after its action had been removed, so the count stays at two.
    EXPECT_EQ(answered.size(), 2u);

    // No Close action was added by this test: a plain modal answers Escape by itself.
    press(modal, uidoc::key_escape);
    EXPECT_FALSE(modal->is_open());
    EXPECT_FALSE(trelicui::is_context_shown(modal->get_context()));
}

TEST_F(ModalTest, AClickOnTheOverlayDoesNothing) {
    Modal* modal = make_modal<Modal>();
    in_context(modal, [&] { modal->open(); });
    frame(modal);
    // The corner lies outside the box: on the dimmed overlay.
    ui_context()->process_mouse_move(2, 2);
    bool on_overlay = false;
    // The element under the pointer may be a descendant of the overlay, so the walk goes up
    // through the parents until the overlay is met.
    for (uidoc::Element* e = ui_context()->hover_element(); e != nullptr; e = e->parent()) {
        on_overlay = on_overlay || e == modal->get_overlay()->get_rml_element();
    }
    // Guards the rest of the test: had the pointer missed the overlay, the modal would stay open
    // for the wrong reason and the checks below would prove nothing.
    ASSERT_TRUE(on_overlay);
    ui_context()->process_mouse_button_down(0);
    ui_context()->process_mouse_button_up(0);
    EXPECT_TRUE(modal->is_open());
    EXPECT_TRUE(trelicui::is_context_shown(modal->get_context()));
}

TEST_F(ModalTest, TabPagesAreBuiltByTheirCallbacksAtTheNextUpdate) {
    TabbedModal* modal = make_three_tabs();
    // Both indexes are -1 until the modal is opened, even though three tabs have already been
    // added.
    EXPECT_EQ(modal->get_active_tab(), -1);
    EXPECT_EQ(modal->get_rendered_tab(), -1);
    // The tab row sits in the header's left group, the header without its left padding.
    EXPECT_EQ(modal->get_tab_set()->get_parent(), modal->get_header()->left);

    in_context(modal, [&] { modal->open(); });
    // The active index changes at once while the page waits for the next frame, so for a moment
    // the modal has an active tab and an empty body.
    EXPECT_EQ(modal->get_active_tab(), 0);
    EXPECT_TRUE(built_.empty());
    frame(modal);
    EXPECT_EQ(built_, std::vector<std::string>{"General"});
    EXPECT_EQ(body_text(modal), "General");

    // F17 (Next Tab) from the focused tab row.
    press(modal, f17);
    EXPECT_EQ(modal->get_active_tab(), 1);
    EXPECT_EQ(left_, std::vector<TabCloseContext>{TabCloseContext::TabChange});
    frame(modal);
    EXPECT_EQ(body_text(modal), "Controls");

    // Previous Tab twice wraps round to the last tab; a frame builds only the last one.
    press(modal, f16);
    // Goes from 1 to 0 and then wraps to 2 with no frame in between. General was active only in
    // passing, so built_ does not gain a second entry for it.
    press(modal, f16);
    EXPECT_EQ(modal->get_active_tab(), 2);
    frame(modal);
    EXPECT_EQ(built_, (std::vector<std::string>{"General", "Controls", "Sound"}));
    EXPECT_EQ(body_text(modal), "Sound");

    // select_tab by id, and the empty id finds the tab made without one.
    in_context(modal, [&] { modal->select_tab("Controls"); });
    EXPECT_EQ(modal->get_active_tab(), 1);
    in_context(modal, [&] { modal->select_tab(""); });
    EXPECT_EQ(modal->get_active_tab(), 0);
    // An id that matches no tab leaves the current one active.
    in_context(modal, [&] { modal->select_tab("Missing"); });
    EXPECT_EQ(modal->get_active_tab(), 0);
}

TEST_F(ModalTest, TabSwitchesPassOnlyVisibleTabsAndBackFocusesTheTabRow) {
    TabbedModal* modal = make_three_tabs();
    trelicui::Button* page_button = nullptr;
    in_context(modal, [&] {
        // With Controls hidden, Next Tab goes from 0 straight to 2, and from there wraps back to
        // 0.
        modal->set_tab_visible("Controls", false);
        modal->open();
    });
    frame(modal);
    press(modal, f17);
    EXPECT_EQ(modal->get_active_tab(), 2);
    press(modal, f17);
    EXPECT_EQ(modal->get_active_tab(), 0);

    // Back from inside the page moves the focus to the active tab and changes nothing else.
    in_context(modal, [&] {
        // Added by hand once the tab has settled back on 0, so that there is something inside the
        // page to hold the focus when Back is pressed.
        page_button = modal->get_context().create_element<trelicui::Button>(modal->get_body(), "Page",
                                                                            trelicui::ButtonStyle::Primary, 48);
    });
    frame(modal);
    ASSERT_TRUE(in_context(modal, [&] { return page_button->focus(); }));
    press(modal, f15);
    EXPECT_EQ(modal->get_active_tab(), 0);
    EXPECT_TRUE(modal->is_open());
    EXPECT_EQ(in_context(modal, [&] { return modal->get_context().get_focused_element(); }),
              modal->get_tab_set()->get_children().at(0));

    // With one visible tab Next Tab stays there, leaving it once more, and focuses it.
    in_context(modal, [&] { modal->set_tab_visible("Sound", false); });
    // The focus is put back on the page button first, otherwise the check below could not tell
    // whether Next Tab had moved it to the tab row.
    ASSERT_TRUE(in_context(modal, [&] { return page_button->focus(); }));
    left_.clear();
    press(modal, f17);
    EXPECT_EQ(modal->get_active_tab(), 0);
    EXPECT_EQ(in_context(modal, [&] { return modal->get_context().get_focused_element(); }),
              modal->get_tab_set()->get_children().at(0));
}

TEST_F(ModalTest, AVetoingTabKeepsTheTabAndTheModalOpen) {
    TabbedModal* modal = make_three_tabs();
    in_context(modal, [&] { modal->open(); });
    frame(modal);
    veto_ = true;
    press(modal, f17);
    EXPECT_EQ(modal->get_active_tab(), 0);
    // The tab row keeps an index of its own, which must not run ahead to the refused tab while the
    // modal stays on the old one.
    EXPECT_EQ(in_context(modal, [&] { return modal->get_tab_set()->get_active_index(); }), 0);
    EXPECT_TRUE(left_.empty());

    press(modal, uidoc::key_escape);
    EXPECT_TRUE(modal->is_open());
    // Calling close() directly asks the tab just as Escape does. It returns false, and both the
    // open mark and the shown context are left as they were.
    EXPECT_FALSE(in_context(modal, [&] { return modal->close(); }));
    EXPECT_TRUE(trelicui::is_context_shown(modal->get_context()));
    EXPECT_EQ(asked_.back(), TabCloseContext::ModalClose);

    veto_ = false;
    press(modal, uidoc::key_escape);
    EXPECT_FALSE(modal->is_open());
    EXPECT_FALSE(trelicui::is_context_shown(modal->get_context()));
    // Exactly one entry: none of the refused attempts, neither the tab switch nor the two closes,
    // reached the leave callback.
    EXPECT_EQ(left_, std::vector<TabCloseContext>{TabCloseContext::ModalClose});

    // Reopening leaves the active tab as a tab change.
    in_context(modal, [&] { modal->open(); });
    // Opening selects a tab again, and the one still active from before is left with TabChange
    // even though the modal had been closed in between.
    EXPECT_EQ(left_.back(), TabCloseContext::TabChange);
}

TEST_F(ModalTest, HintsShowTheBoundKeysThenTheButtonsAfterControllerInput) {
    Modal* modal = make_modal<Modal>();
    in_context(modal, [&] {
        modal->add_menu_action(
            MenuAction::Accept, [] {}, "Select");
        modal->add_menu_action(
            MenuAction::Back, [] {}, "Back");
        // No label: no hint.
        modal->add_menu_action(
            MenuAction::TabRight, [] {}, "");
        modal->open();
    });
    // The device kind is 1 for the keyboard here, 0 after controller input, and 2 when player one
    // has no device, as the last test shows.
    EXPECT_EQ(modal->get_hint_device_kind(), 1);
    EXPECT_EQ(modal->get_hint_profile(), keyboard_);
    frame(modal);
    std::vector<Hint> shown = hints(modal);
    // Back is bound to F15 alone, which is left out; Close keeps Escape but not F15.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].label, "Select:");
    EXPECT_EQ(shown[0].glyphs, std::vector<std::string>{"\u242E"});
    EXPECT_EQ(shown[1].label, "Close:");
    EXPECT_EQ(shown[1].glyphs, std::vector<std::string>{"\u242F"});
    EXPECT_EQ(shown[1].glyph_fonts, std::vector<std::string>{"promptfont"});

    // Controller input: the next update rebuilds the strip from the controller profile.
    trelicui::set_last_input_controller(true);
    // This frame notices the change of device and switches the profile. The strip is read only
    // after a further frame, once its new texts are in the document.
    frame(modal);
    EXPECT_EQ(modal->get_hint_device_kind(), 0);
    EXPECT_EQ(modal->get_hint_profile(), controller_);
    frame(modal);
    shown = hints(modal);
    // Still two hints, but not the same two: Accept has no controller button bound and drops out,
    // while Back, hidden for the keyboard, now has a button to show.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].label, "Back:");
    EXPECT_EQ(shown[0].glyphs, std::vector<std::string>{"\u21A6"});
    EXPECT_EQ(shown[1].label, "Close:");
    EXPECT_EQ(shown[1].glyphs, std::vector<std::string>{"\u21FB"});
}

TEST_F(ModalTest, TabbedHintsFollowTheFixedOrder) {
    TabbedModal* modal = make_three_tabs();
    // SetUp left Apply without a key, and an action with nothing bound gets no hint, so it needs a
    // binding to appear in the list.
    bind(keyboard_, GameInput::APPLY_MENU, key(SDL_SCANCODE_F), {});
    in_context(modal, [&] {
        modal->add_menu_action(
            MenuAction::Apply, [] {}, "Apply");
        modal->open();
    });
    frame(modal);
    std::vector<std::string> labels;
    for (const Hint& hint : hints(modal)) {
        labels.push_back(hint.label);
    }
    // Back shows nothing: its one key is the synthetic F15.
    EXPECT_EQ(labels, (std::vector<std::string>{"Close:", "Previous Tab:", "Next Tab:", "Apply:"}));
    // Previous Tab is bound to Q and to F16, and only Q gives a glyph: the synthetic key is left
    // out just as F15 is.
    EXPECT_EQ(hints(modal)[1].glyphs, std::vector<std::string>{"\uFF31"});
}

TEST_F(ModalTest, WithoutADeviceForPlayerOneTheStripIsEmptyUntilOneIsAssigned) {
    // Outside single player mode the hints depend on the device assigned to player one, and no
    // slot has been filled yet.
    trelicinput::set_single_player_mode(false);
    trelicinput::set_num_players(1);
    Modal* modal = make_modal<Modal>();
    in_context(modal, [&] { modal->open(); });
    frame(modal);
    EXPECT_EQ(modal->get_hint_device_kind(), 2);
    EXPECT_EQ(modal->get_hint_profile(), -1);
    EXPECT_TRUE(hints(modal).empty());

    // Player 1 takes the keyboard with the keyboard profile: the next frame shows its keys.
    const trelicinput::PlayerSlot keyboard_player{nullptr, true, 0};
    trelicinput::set_players_from_slots(&keyboard_player, 1);
    trelicinput::set_player_profile_index(0, keyboard_, trelicinput::InputDevice::Keyboard);
    // The assignment is picked up during this frame without the modal being reopened. A second
    // frame follows before the glyphs are read.
    frame(modal);
    EXPECT_EQ(modal->get_hint_device_kind(), 1);
    frame(modal);
    // A plain modal with no added actions has only Close to show, and its single glyph is the
    // Escape key.
    ASSERT_EQ(hints(modal).size(), 1u);
    EXPECT_EQ(hints(modal)[0].glyphs, std::vector<std::string>{"\u242F"});
}

} // namespace
} // namespace modal_test
