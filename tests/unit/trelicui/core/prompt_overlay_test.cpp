// The prompt overlay in the UI state's "main" context: its four forms and the quit
// prompt, the buttons' actions, replacing a prompt on screen, the caller's context kept,
// the overlay drawn over what was shown before, and no deadlock between the prompt lock
// and the UI state lock when one thread opens prompts while another presses them.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "prompt_overlay_fixture.h"
#include "trelic/exit_flag.h"
#include "trelicui/button.h"
#include "trelicui/document.h"
#include "trelicui/label.h"
#include "trelicui/prompt_overlay.h"
#include "trelicui/text_input.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"
#include "uidoc/context.h"
#include "uidoc/document.h"
#include "uidoc/key_identifier.h"
#include "uidoc/software_renderer.h"

namespace prompt_overlay_test {
namespace {

using trelicui::ButtonStyle;
using trelicui::ContextId;
using trelicui::PromptElements;
using uidoc::PropertyId;

// Helpers that act as the present thread or read back what the overlay put into the document.
// `prompt` is filled in SetUp and its pointers serve for successive prompts: opening another one
// changes the texts, styles and visibility of the same elements, so a test can compare them before
// and after.
class PromptOverlayTest : public ui_test::PromptOverlayFixture {
protected:
    bool shown() { return trelicui::is_context_shown(prompt.context); }

    /// A press as the present thread delivers it, under the UI state lock.
    void press(trelicui::Button* button) {
        // The button's action runs inside dispatch_event, before press() returns, so it runs with
        // this lock held. An action that calls close_prompt or open_notification does so on a
        // thread that already owns the UI state lock.
        std::lock_guard lock(trelicui::ui_state_mutex());
        button->get_rml_element()->dispatch_event("click", {});
    }
    static std::string text_of(trelicui::Element* e) {
        uidoc::Element* rml = e->get_rml_element();
        // Anything but exactly one text child reads as an empty string, so "" also stands for a
        // text that has not arrived yet. The count is tested first, which keeps child(0) from
        // being asked of an element without children.
        return rml->child_count() == 1 && rml->child(0)->is_text() ? rml->child(0)->text() : std::string();
    }
    static bool displayed(trelicui::Element* e) {
        // Looks at the element's own display value and not at its parents', which is why the tests
        // ask about the row and the buttons separately.
        return e->properties().at(PropertyId::display).keyword != static_cast<int>(trelicui::Display::None);
    }
    bool focused(trelicui::Element* e) { return main().focused_element() == e->get_rml_element(); }
    void open_choice(std::function<void()> confirm, std::function<void()> cancel) {
        // The final true puts the starting focus on the cancel button; false puts it on the
        // confirm button. Either action may be an empty function, in which case the press just
        // hides the prompt.
        trelicui::open_choice_prompt("Header", "Body", "Yes", "No", std::move(confirm), std::move(cancel),
                                     ButtonStyle::Success, ButtonStyle::Danger, true);
    }
};

TEST_F(PromptOverlayTest, OverlayIsBuiltHiddenWithItsTwoButtons) {
    EXPECT_FALSE(shown());
    EXPECT_FALSE(trelicui::is_prompt_open());
    // ASSERT ends the test on a null confirm button, before the next lines dereference it.
    ASSERT_NE(prompt.confirm_button, nullptr);
    EXPECT_EQ(prompt.confirm_button->get_style(), ButtonStyle::Success);
    EXPECT_EQ(prompt.cancel_button->get_style(), ButtonStyle::Danger);
    EXPECT_EQ(prompt.confirm_button->get_size(), 72);
    EXPECT_FLOAT_EQ(prompt.cancel_button->properties().at(PropertyId::min_width).number, 185.0f);
    EXPECT_TRUE(prompt.button_row->is_navigation_container());
    EXPECT_EQ(prompt.button_row->get_navigation_type(), trelicui::NavigationType::Horizontal);
    EXPECT_EQ(prompt.header->get_type_name(), "Label");
    EXPECT_FLOAT_EQ(prompt.header->properties().at(PropertyId::font_size).number, 36.0f);
    EXPECT_FLOAT_EQ(prompt.body->properties().at(PropertyId::margin_top).number, 0.0f);
    EXPECT_FLOAT_EQ(prompt.body->properties().at(PropertyId::margin_left).number, 24.0f);
}

TEST_F(PromptOverlayTest, ChoicePromptShowsItsTextsAtTheNextFrameWithCancelFocused) {
    open_choice({}, {});
    EXPECT_TRUE(shown());
    EXPECT_TRUE(trelicui::is_prompt_open());
    // Opening shows the context at once but leaves the texts queued. They reach the labels when
    // frame() runs process_updates on the shown contexts, so the header still reads as empty here.
    EXPECT_EQ(text_of(prompt.header), "");
    frame();
    EXPECT_EQ(text_of(prompt.header), "Header");
    EXPECT_EQ(text_of(prompt.body), "Body");
    EXPECT_EQ(text_of(prompt.confirm_button->get_label()), "Yes");
    EXPECT_EQ(text_of(prompt.cancel_button->get_label()), "No");
    EXPECT_TRUE(displayed(prompt.button_row) && displayed(prompt.confirm_button) && displayed(prompt.cancel_button));
    EXPECT_EQ(prompt.context.get_autofocus_element(), prompt.cancel_button);
    EXPECT_TRUE(focused(prompt.cancel_button));
    EXPECT_TRUE(prompt.cancel_button->is_style_enabled("focus"));

    // The buttons are the row's tab stops: left and right move between them.
    {
        // The keys go straight into the "main" context, so the test takes the lock the present
        // thread would hold. The block ends before frame(), which locks the same mutex itself.
        std::lock_guard lock(trelicui::ui_state_mutex());
        main().process_key_down(uidoc::key_left);
        main().process_key_up(uidoc::key_left);
    }
    frame();
    EXPECT_TRUE(focused(prompt.confirm_button));
    {
        std::lock_guard lock(trelicui::ui_state_mutex());
        main().process_key_down(uidoc::key_right);
        main().process_key_up(uidoc::key_right);
    }
    EXPECT_TRUE(focused(prompt.cancel_button));

    // The first prompt is still on screen, so this replaces it; its cancel action is empty and
    // nothing runs. The autofocus element is set while opening, so it can be read without a
    // frame() in between.
    trelicui::open_choice_prompt("H", "B", "Apply", "Discard", {}, {}, ButtonStyle::Success, ButtonStyle::Danger,
                                 false);
    EXPECT_EQ(prompt.context.get_autofocus_element(), prompt.confirm_button);
}

TEST_F(PromptOverlayTest, ConfirmRunsOnlyTheConfirmActionAndHides) {
    int confirmed = 0;
    int cancelled = 0;
    open_choice([&] { ++confirmed; }, [&] { ++cancelled; });
    press(prompt.confirm_button);
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(shown());
    // The stored cancel action is discarded by the next prompt, never run.
    open_choice({}, {});
    EXPECT_EQ(cancelled, 0);
    // The second prompt's own cancel action is empty. A count still at 0 after this press shows
    // that the first prompt's action did not stay behind on the button.
    press(prompt.cancel_button);
    EXPECT_FALSE(shown());
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(confirmed, 1);
}

TEST_F(PromptOverlayTest, AnActionMayCloseOrReopenThePromptItCameFrom) {
    test::ChildOptions options;
    options.set("QEV_NO_MESSAGE_BOX", "1");
    // A second hide of the overlay, or a second show, is reported as an "[ERROR]" line in the
    // process's output, so the scenario runs in a child whose output can be searched for one.
    const test::ChildResult result = test::run_in_child(
        [&] {
            // Closed by its own action: hidden once, no report of a second hide.
            open_choice([] { trelicui::close_prompt(); }, {});
            // The action hides the context while the press is still being handled. Whatever hiding
            // belongs to the press itself has to notice that, or the error line appears.
            press(prompt.confirm_button);
            EXPECT_FALSE(shown());
            // A prompt the action opens stays on screen, and the answered prompt's
            // cancel action is not run as that of a replaced prompt.
            int answered_cancel = 0;
            open_choice([] { trelicui::open_notification("Installing Mods", "Please Wait"); },
                        [&] { ++answered_cancel; });
            press(prompt.confirm_button);
            EXPECT_EQ(answered_cancel, 0);
            EXPECT_TRUE(shown());
            frame();
            EXPECT_EQ(text_of(prompt.header), "Installing Mods");
            EXPECT_FALSE(displayed(prompt.button_row));
            // The notification brings no cancel action of its own, so a leftover one from the
            // answered prompt would show up here by raising the count.
            trelicui::close_prompt();
            EXPECT_FALSE(shown());
            EXPECT_EQ(answered_cancel, 0);
        },
        options);
    EXPECT_TRUE(test::exited_with(result, 0));
    EXPECT_EQ(result.out.find("[ERROR]"), std::string::npos) << result.out;
}

TEST_F(PromptOverlayTest, ReplacingAPromptOnScreenCancelsItOnce) {
    int info_action = 0;
    // The single button of an info prompt is the cancel button, so the function given here acts as
    // the cancel action. Replacing the prompt therefore runs it without a press: the count goes
    // from 0 to 1 at the next open_choice.
    trelicui::open_info_prompt("Error", "It failed", "OK", [&] { ++info_action; }, ButtonStyle::Elevated);
    frame();
    EXPECT_FALSE(displayed(prompt.confirm_button));
    EXPECT_TRUE(displayed(prompt.cancel_button));
    EXPECT_EQ(text_of(prompt.cancel_button->get_label()), "OK");
    EXPECT_EQ(prompt.cancel_button->get_style(), ButtonStyle::Elevated);

    open_choice({}, {});
    EXPECT_EQ(info_action, 1);
    EXPECT_TRUE(shown());
    frame();
    EXPECT_TRUE(displayed(prompt.confirm_button));
    EXPECT_EQ(text_of(prompt.header), "Header");
    // Showing a context that is already shown leaves two entries, so a size of 1 means the
    // replacement did not show the overlay on top of itself.
    EXPECT_EQ(trelicui::ui_state()->shown_contexts.size(), 1u);
    press(prompt.cancel_button);
    EXPECT_EQ(info_action, 1);
}

TEST_F(PromptOverlayTest, APromptNoLongerShownIsDiscardedWithoutItsCancelAction) {
    int first_cancel = 0;
    open_choice({}, [&] { ++first_cancel; });
    {
        std::lock_guard lock(trelicui::ui_state_mutex());
        // Hiding the overlay without close_prompt leaves its cancel action unanswered. The next
        // opening goes by whether the context is still on screen, not by whether an earlier prompt
        // was answered, so first_cancel stays 0.
        trelicui::hide_all_contexts();
    }
    open_choice({}, {});
    EXPECT_EQ(first_cancel, 0);
    EXPECT_TRUE(shown());
}

TEST_F(PromptOverlayTest, InfoPromptButtonRunsItsAction) {
    int ran = 0;
    trelicui::open_info_prompt("Error", "It failed", "OK", [&] { ++ran; }, ButtonStyle::Elevated);
    // Focus moves during the opening itself, so no frame() is needed before this check.
    EXPECT_TRUE(focused(prompt.cancel_button));
    press(prompt.cancel_button);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(shown());
    // A stale confirm press after the info prompt replaced a choice runs nothing.
    press(prompt.confirm_button);
    EXPECT_EQ(ran, 1);
}

// A typed answer: Return in the focused field gives its text to the confirm action and
// goes no further; its default would click the element behind that takes the focus back
// once the prompt is gone.
TEST_F(PromptOverlayTest, TextPromptGivesTheFieldsTextAndItsReturnPressesNothingBehind) {
    ContextId page = trelicui::create_context(trelicui::create_empty_document());
    page.open();
    trelicui::Button* behind =
        page.create_element<trelicui::Button>(page.get_document(), "Behind", ButtonStyle::Primary, 72);
    int behind_pressed = 0;
    // The callback refers to a local of this test while the button lives until TearDown destroys
    // the contexts, so presses must end with the test body.
    behind->add_pressed_callback([&] { ++behind_pressed; });
    page.set_autofocus_element(behind);
    page.close();
    trelicui::show_context(page);
    std::vector<std::string> answers;
    // The empty second round checks that the field does not keep the first answer: typing "" adds
    // nothing, so a leftover would come back as "/a b/rom.z64" instead of "". The space in the
    // first value must arrive unchanged.
    for (const std::string typed : {"/a b/rom.z64", ""}) {
        trelicui::open_text_prompt(
            "Header", "Body", "Load", "Cancel", [&](const std::string& text) { answers.push_back(text); }, {});
        frame();
        EXPECT_TRUE(displayed(prompt.text_field));
        EXPECT_TRUE(focused(prompt.text_field));
        {
            std::lock_guard lock(trelicui::ui_state_mutex());
            main().process_text_input(typed);
            main().process_key_down(uidoc::key_return);
            main().process_key_up(uidoc::key_return);
        }
        EXPECT_FALSE(shown());
    }
    EXPECT_EQ(answers, (std::vector<std::string>{"/a b/rom.z64", ""}));
    EXPECT_EQ(behind_pressed, 0);
    EXPECT_TRUE(focused(behind)) << "the page behind has the focus back";
}

TEST_F(PromptOverlayTest, CloseRunsTheCancelActionOnlyWhileShown) {
    int cancelled = 0;
    // Nothing is open yet, so this call has no prompt to hide and no action to run.
    trelicui::close_prompt();
    EXPECT_FALSE(shown());

    trelicui::open_notification("Installing Mods", "Please Wait");
    frame();
    EXPECT_FALSE(displayed(prompt.button_row));
    EXPECT_FALSE(displayed(prompt.confirm_button) || displayed(prompt.cancel_button));
    EXPECT_EQ(text_of(prompt.body), "Please Wait");
    trelicui::close_prompt();
    EXPECT_FALSE(shown());

    open_choice({}, [&] { ++cancelled; });
    trelicui::close_prompt();
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(shown());
    // The first close used the action up, so a repeat leaves the count at 1.
    trelicui::close_prompt();
    EXPECT_EQ(cancelled, 1);
}

TEST_F(PromptOverlayTest, CallersOpenContextIsOpenAgainAfterwards) {
    ContextId mine = trelicui::create_context(trelicui::create_empty_document());
    mine.open();
    // The prompt functions work on the overlay's context while `mine` is open on this thread, so
    // they have to set it aside and open it again before returning. The same holds for the
    // notification and the close below.
    open_choice({}, {});
    EXPECT_EQ(trelicui::get_current_context(), mine);
    trelicui::open_notification("N", "B");
    trelicui::close_prompt();
    EXPECT_TRUE(trelicui::is_prompt_open() == false);
    EXPECT_EQ(trelicui::get_current_context(), mine);
    mine.close();
}

TEST_F(PromptOverlayTest, OverlayIsDrawnOverTheContextsShownBefore) {
    // Wider than the box's 700 dp: the backdrop shows beside it. A page fills the
    // window in the theme's Primary colour.
    main().set_dimensions({1000, 400});
    ContextId page = trelicui::create_context(trelicui::create_empty_document());
    page.open();
    // The mask of 0 asks for no events; the element is there for its colour alone.
    trelicui::Element* fill = page.create_element<trelicui::Element>(page.get_document(), 0u);
    fill->set_width(1000.0f, trelicui::Unit::Px);
    fill->set_height(400.0f, trelicui::Unit::Px);
    fill->set_background_color(trelicui::theme::color::Primary);
    page.close();
    trelicui::show_context(page);
    open_choice({}, {});
    // A context shown later goes to the end of the list, so back() is the top-most one.
    EXPECT_EQ(trelicui::ui_state()->shown_contexts.back().id, prompt.context);

    frame();
    uidoc::SoftwareRenderer picture(1000, 400);
    picture.clear({0, 0, 0, 255});
    main().render(picture);
    // The corner shows the page through the dimmed backdrop.
    const trelicui::Color page_colour = trelicui::theme::get_color(trelicui::theme::color::Primary);
    const trelicui::Color backdrop = trelicui::theme::get_color(trelicui::theme::color::BGOverlay);
    // Mixes one channel of the backdrop over the page, with +127 to round to the nearest value.
    // For under 200, over 0 and alpha 128 it gives (0 + 200 * 127 + 127) / 255 = 100, where plain
    // division would give 99. The checks allow a difference of 1 for a renderer that rounds in
    // another way.
    auto blend = [&](uint8_t under, uint8_t over) {
        return static_cast<int>((over * backdrop.a + under * (255 - backdrop.a) + 127) / 255);
    };
    const trelicui::Color corner = picture.pixel(1, 1);
    EXPECT_NEAR(corner.r, blend(page_colour.r, backdrop.r), 1);
    EXPECT_NEAR(corner.g, blend(page_colour.g, backdrop.g), 1);
    EXPECT_NEAR(corner.b, blend(page_colour.b, backdrop.b), 1);
    EXPECT_NE(corner, page_colour);
    // The box in the middle, 700 wide, in its own dark colour.
    const uidoc::LayoutBox& box = prompt.header->get_parent()->get_rml_element()->box();
    EXPECT_FLOAT_EQ(box.width, 700.0f);
    // Centred: (1000 - 700) / 2 = 150 px on each side, so the sample at x = 1 lies outside the
    // box.
    EXPECT_FLOAT_EQ(prompt.header->get_parent()->get_absolute_left(), 150.0f);
    // The centre of the window, 1000 / 2 by 400 / 2. Just the blue channel is compared, with a
    // difference of up to 29 allowed: a rough match, not the exact blend asked of the corner.
    const trelicui::Color inside = picture.pixel(500, 200);
    const trelicui::Color box_colour = trelicui::theme::get_color(trelicui::theme::color::ModalOverlay);
    EXPECT_LT(std::abs(inside.b - box_colour.b), 30);
}

TEST_F(PromptOverlayTest, QuitPromptAsksBeforeEndingTheProgram) {
    // Confirming sets the exit flag, which belongs to the whole process; in a child it cannot
    // carry over into later tests. The request does not stop the running code either: the checks
    // after the press still run and the child ends with 0.
    const test::ChildResult result = test::run_in_child([&] {
        trelicui::open_quit_game_prompt();
        frame();
        EXPECT_EQ(text_of(prompt.header), "Are you sure you want to quit?");
        EXPECT_EQ(text_of(prompt.body), "Any progress since your last save will be lost.");
        EXPECT_EQ(text_of(prompt.confirm_button->get_label()), "Quit");
        EXPECT_EQ(text_of(prompt.cancel_button->get_label()), "Cancel");
        EXPECT_EQ(prompt.confirm_button->get_style(), ButtonStyle::Danger);
        EXPECT_EQ(prompt.cancel_button->get_style(), ButtonStyle::Elevated);
        EXPECT_TRUE(focused(prompt.cancel_button));
        press(prompt.cancel_button);
        EXPECT_FALSE(trelic::is_exit_requested());
        EXPECT_FALSE(shown());
        trelicui::open_quit_game_prompt();
        press(prompt.confirm_button);
        EXPECT_TRUE(trelic::is_exit_requested());
        EXPECT_FALSE(shown());
    });
    EXPECT_TRUE(test::exited_with(result, 0));
}

TEST_F(PromptOverlayTest, QuitPromptOpenedWhileThePresentThreadPressesNeverDeadlocks) {
    test::ChildOptions options;
    // A deadlock shows as a child that does not end. The limit turns that into a failed exit check
    // instead of a hanging test run.
    options.set("QEV_NO_MESSAGE_BOX", "1").time_limit(std::chrono::minutes(3));
    const test::ChildResult result = test::run_in_child(
        [&] {
            constexpr int rounds = 1000;
            // Each round both threads start together: the main thread opens the quit
            // prompt while the present thread, in its frame under the UI state lock,
            // presses Cancel whenever the prompt is on screen.
            std::barrier start(2);
            std::atomic<int> presses{0};
            std::thread present([&] {
                for (int round = 0; round < rounds; ++round) {
                    start.arrive_and_wait();
                    // Taken after the barrier and released at the end of each round. Held across
                    // the wait, it would block the main thread inside open_quit_game_prompt, and
                    // neither thread would reach the next round.
                    std::lock_guard lock(trelicui::ui_state_mutex());
                    // `continue` still leads to the next arrive_and_wait; leaving the loop early
                    // would strand the main thread at the barrier. The check and the click share
                    // one hold of the lock, so press(), which takes it separately, is not used.
                    if (!trelicui::is_context_shown(prompt.context)) continue;
                    prompt.cancel_button->get_rml_element()->dispatch_event("click", {});
                    presses.fetch_add(1);
                }
            });
            for (int round = 0; round < rounds; ++round) {
                start.arrive_and_wait();
                // If the previous round's prompt was not pressed, this call replaces it, so the
                // rounds mix plain openings with replacements.
                trelicui::open_quit_game_prompt();
            }
            present.join();
            // Without a single press the two threads never met over a prompt, and the absence of a
            // deadlock would prove nothing.
            EXPECT_GT(presses.load(), 0);
            EXPECT_FALSE(trelic::is_exit_requested());
        },
        options);
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    EXPECT_EQ(result.out.find("[ERROR]"), std::string::npos) << result.out;
}

} // namespace
} // namespace prompt_overlay_test
