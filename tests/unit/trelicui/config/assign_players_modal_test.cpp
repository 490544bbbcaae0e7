// The assign-players modal as the UI's start builds it, over virtual pads joining through
// the input library's own event handling: messages, buttons, clicks, rows, Back and the
// close that comes from the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "player_slots_fixture.h"
#include "trelicui/button.h"
#include "trelicui/document.h"
#include "trelicui/launcher_services.h"
#include "trelicui/player_card.h"

namespace assign_players_modal_test {
namespace {

using player_slots_fixture::colour_of;
using player_slots_fixture::shown_text;
using player_slots_fixture::theme_colour;
using trelicui::AssignPlayersModal;
using trelicui::Button;
using trelicui::PlayerCard;
using trelicui::theme::color;
using uidoc::PropertyId;

// Expected whenever nobody has joined: after starting over, and again once Undo takes the only
// join back. The comparison is exact, so a change of the modal's wording has to be repeated here.
const std::string first_player_prompt = "Player 1: press any button on a controller to join, or choose Add keyboard.";
// Begins with a space because it is appended to a finished sentence: the prompt for player 2 ends
// in "Add keyboard." and this text follows directly.
const std::string move_hint = " Select a player to move them, or \u00D7 to remove them.";

class AssignPlayersModalTest : public player_slots_fixture::PlayerSlotsFixture {
protected:
    void SetUp() override {
        PlayerSlotsFixture::SetUp();
        // The UI's start builds the modal through its standing-context builder.
        trelicui::get_standing_context_builders().assign_players();
        modal_ = trelicui::get_assign_players_modal();
        ASSERT_NE(modal_, nullptr);
    }

    /// As the controls page opens it: the assignment starts from the active table.
    void open() {
        // This call comes before the modal opens, so the modal finds an assignment in progress.
        // The closing frame lets the cards take its state before a test reads them.
        trelicinput::edit_player_assignment();
        trelicui::open_assign_players_modal();
        frame();
    }

    /// A pointer's click on the element, with the modal's context open as the UI's is.
    void click(trelicui::Element* element) {
        // The click goes to the underlying document element, so it takes the event path of the
        // document and not a direct call into the modal.
        with_modal_context([&] { element->get_rml_element()->click(); });
        frame();
    }

    // Hands the Back action straight to the modal, so a test needs neither a pad's input nor a
    // particular focused element to send it.
    void back() {
        with_modal_context([&] {
            modal_->dispatch_event(
                {trelicui::EventType::MenuAction, trelicui::EventMenuAction{trelicui::MenuAction::Back}});
        });
        frame();
    }

    // Runs fn between the open and the close of the modal's context. A failed ASSERT inside a void
    // lambda leaves only that lambda, so the context is still closed afterwards.
    template <typename Fn>
    void with_modal_context(Fn&& fn) {
        trelicui::ContextId context = trelicui::get_assign_players_context();
        context.open();
        fn();
        context.close();
    }

    // The focus belongs to a context, so it is read while the modal's is open. The pointer is
    // returned after the close and serves for comparing identity.
    trelicui::Element* focused() {
        trelicui::Element* element = nullptr;
        with_modal_context([&] { element = trelicui::get_assign_players_context().get_focused_element(); });
        return element;
    }

    // Groups the four buttons so one comparison covers them all. The order matters when reading
    // the tests: Enabled{false, false, true, false} means that Add keyboard alone can be used.
    struct Enabled {
        bool start_over, undo, add_keyboard, confirm;
        friend bool operator==(const Enabled&, const Enabled&) = default;
    };
    Enabled enabled() const {
        return {modal_->get_start_over_button()->is_enabled(), modal_->get_undo_button()->is_enabled(),
                modal_->get_add_keyboard_button()->is_enabled(), modal_->get_confirm_button()->is_enabled()};
    }

    std::string message() const { return modal_->get_message_text(); }

    // Passing true reads the table being edited; false reads the active one, as the checks after
    // Confirm and Back do. The controller is copied into the return value before the lock is
    // released.
    SDL_GameController* slot_controller(int player) {
        const auto lock = trelicinput::lock_player_tables();
        return trelicinput::get_player_slot(player, true).controller;
    }

    // Borrowed from the UI, not owned by the fixture. It must not be used once the modal's context
    // has been destroyed, as the last test does.
    AssignPlayersModal* modal_ = nullptr;
};

TEST_F(AssignPlayersModalTest, StartingOverWaitsForTheFirstPlayerWithTheFocusOnTheAnchor) {
    SDL_GameController* controller = pad(0x3201);
    ASSERT_NE(controller, nullptr);
    set_active({{controller, false, 0}});
    open();
    EXPECT_TRUE(modal_->is_open());
    EXPECT_TRUE(trelicui::is_context_shown(trelicui::get_assign_players_context()));
    EXPECT_EQ(modal_->get_display(), trelicui::Display::Block);
    EXPECT_EQ(modal_->get_cards()[0]->get_status_text(), "Pad 1") << "the assignment began from the active table";

    click(modal_->get_start_over_button());
    ASSERT_EQ(modal_->get_cards_container()->get_children().size(), 1u);
    trelicui::Element* row = modal_->get_cards_container()->get_children()[0];
    EXPECT_EQ(row->get_debug_name(), "PlayerCardRowWrapper0");
    EXPECT_EQ(row->get_children().size(), 4u);
    ASSERT_EQ(modal_->get_cards().size(), 4u);
    PlayerCard* first = modal_->get_cards()[0];
    EXPECT_EQ(first->get_device_state(), trelicui::PlayerDeviceState::NextSlot);
    EXPECT_EQ(first->get_status_text(), "Press a button");
    EXPECT_EQ(message(), first_player_prompt);
    // Walks the element tree to the label itself, because message() reads only the text the modal
    // reports. A change in the modal's layout changes these child indices.
    EXPECT_EQ(shown_text(modal_->get_children()[1]->get_children()[0]->get_children()[1]->get_children()[1]),
              first_player_prompt)
        << "the message label under the title";
    EXPECT_EQ(enabled(), (Enabled{false, false, true, false}));
    // The button just clicked is now disabled, so the focus is expected on the anchor instead.
    EXPECT_EQ(focused(), modal_->get_focus_anchor());

    back();
    EXPECT_TRUE(trelicinput::is_assigning_players()) << "Back waits while nobody has joined";
    // The close happens in the main thread's event handling, so running one such event here shows
    // that the refused Back left no close pending.
    main_thread_event();
    EXPECT_TRUE(modal_->is_open());
}

TEST_F(AssignPlayersModalTest, JoinsUndoAndTheKeyboardChangeTheMessageAndTheButtons) {
    SDL_GameController* first = pad(0x3202);
    SDL_GameController* second = pad(0x3203);
    SDL_GameController* third = pad(0x3204);
    ASSERT_NE(third, nullptr);
    // The second count sets how many cards are built. With the first at 1, Confirm is expected to
    // be enabled after a single join.
    trelicinput::set_player_counts(1, 4);
    open();

    press(first);
    frame();
    EXPECT_EQ(message(), "Player 2: press any button on a controller to join, or choose Add keyboard." + move_hint);
    EXPECT_EQ(enabled(), (Enabled{true, true, true, true}));
    EXPECT_EQ(modal_->get_cards()[0]->get_status_text(), "Pad 1");
    EXPECT_EQ(modal_->get_cards()[1]->get_status_text(), "Press a button");

    // The only join is undone, so the message and all four buttons must return to what a table
    // without players shows.
    click(modal_->get_undo_button());
    EXPECT_FALSE(trelicinput::player_has_device(0, true));
    EXPECT_EQ(message(), first_player_prompt);
    EXPECT_EQ(enabled(), (Enabled{false, false, true, false}));

    // Joins fill the slots in order: the first pad takes slot 0, the second slot 1, the keyboard
    // slot 2 and the third pad slot 3, which is why slot 3 is the one looked up after Confirm.
    press(first);
    press(second);
    click(modal_->get_add_keyboard_button());
    EXPECT_EQ(modal_->get_cards()[2]->get_status_text(), "Keyboard");
    EXPECT_FALSE(modal_->get_add_keyboard_button()->is_enabled()) << "the keyboard joins once";
    press(third);
    frame();
    EXPECT_EQ(message(), "All slots are filled. Select a player to swap them with another, then Confirm.");
    EXPECT_EQ(enabled(), (Enabled{true, true, false, true}));

    // Confirm ends the assignment at once, but the modal stays open until main_thread_event()
    // below has run.
    click(modal_->get_confirm_button());
    EXPECT_FALSE(trelicinput::is_assigning_players());
    {
        // The inner braces release the lock before the main thread's event is handled, so nothing
        // after them runs with the tables locked.
        const auto lock = trelicinput::lock_player_tables();
        EXPECT_EQ(trelicinput::get_player_slot(3, false).controller, third) << "confirmed into the active table";
    }
    main_thread_event();
    EXPECT_FALSE(modal_->is_open());
}

TEST_F(AssignPlayersModalTest, ClicksSelectSwapMoveAndDeselectPlayers) {
    SDL_GameController* first = pad(0x3205);
    SDL_GameController* second = pad(0x3206);
    ASSERT_NE(second, nullptr);
    open();
    press(first);
    press(second);
    frame();
    // Held by reference through the whole test. That works because the player count stays the same
    // here; a changed count would build the cards again.
    const std::vector<PlayerCard*>& cards = modal_->get_cards();

    click(cards[3]);
    EXPECT_EQ(modal_->get_selected_player(), -1) << "an empty slot without a selection";

    click(cards[0]);
    EXPECT_EQ(modal_->get_selected_player(), 0);
    EXPECT_TRUE(cards[0]->is_selected());
    EXPECT_EQ(colour_of(cards[0]->get_icon_frame(), PropertyId::border_top_color), theme_colour(color::SecondaryL));
    EXPECT_EQ(message(), "Moving player 1: select another slot to swap with it, or an empty slot to move it there. "
                         "Select it again to cancel.");
    click(cards[0]);
    EXPECT_EQ(modal_->get_selected_player(), -1);
    EXPECT_FALSE(cards[0]->is_selected());

    // Before these clicks slot 0 holds the first pad and slot 1 the second. The second click
    // completes the swap and also clears the selection, so the next click starts a new one.
    click(cards[0]);
    click(cards[1]);
    EXPECT_EQ(slot_controller(0), second);
    EXPECT_EQ(slot_controller(1), first);
    EXPECT_EQ(modal_->get_selected_player(), -1);

    // After the swap slot 0 holds the second pad. Moving it to slot 2 must leave slot 0 empty, not
    // bring another player in.
    click(cards[0]);
    click(cards[2]); // an empty slot receives the player
    EXPECT_EQ(slot_controller(0), nullptr);
    EXPECT_EQ(slot_controller(2), second);

    // A selected player that loses its device is let go at the next refresh.
    click(cards[2]);
    EXPECT_EQ(modal_->get_selected_player(), 2);
    // The removed player is the selected one. Without the reset to -1 the selection would go on
    // naming slot 2, which no longer has a device.
    click(cards[2]->get_remove_button());
    EXPECT_FALSE(trelicinput::player_has_device(2, true));
    EXPECT_EQ(modal_->get_selected_player(), -1);
}

TEST_F(AssignPlayersModalTest, RowsOfFourWithFillersAndAScrollingBoxFromThirteenPlayers) {
    // Rows are the players divided by four, rounded up, and fillers make up the last of several
    // rows. Six players need 2 rows with 8 places, so 2 fillers; thirteen need 4 rows with 16
    // places, so 3.
    struct Case {
        uint64_t players;
        size_t rows;
        size_t fillers;
        float max_height;
        float border;
    };
    const float g = trelicui::theme::border::width();
    for (const Case& c : {Case{6, 2, 2, 1080.0f, 0.0f}, Case{4, 1, 0, 1080.0f, 0.0f}, Case{13, 4, 3, 528.0f, g}}) {
        SCOPED_TRACE(c.players);
        trelicinput::set_player_counts(1, c.players);
        open(); // a changed count builds the cards again
        frame();
        trelicui::Element* container = modal_->get_cards_container();
        ASSERT_EQ(container->get_children().size(), c.rows);
        ASSERT_EQ(modal_->get_cards().size(), c.players);
        trelicui::Element* last_row = container->get_children().back();
        EXPECT_EQ(last_row->get_debug_name(), "PlayerCardRowWrapper" + std::to_string(c.rows - 1));
        // Without fillers the last row holds what the earlier rows left over: for four players 4 -
        // 4 * 0 = 4. With fillers it is always padded to four.
        EXPECT_EQ(last_row->get_children().size(), c.fillers == 0 ? c.players - 4 * (c.rows - 1) : 4u);
        for (size_t k = 0; k < c.fillers; ++k) {
            // Fillers are counted from the row's end. For six players these are children 3 and 2,
            // behind the two cards at 0 and 1; the plain type name tells them from cards.
            trelicui::Element* filler = last_row->get_children()[3 - k];
            EXPECT_EQ(filler->get_type_name(), "Element");
            EXPECT_FLOAT_EQ(element_test_support::local(filler, PropertyId::width).number, 128.0f);
        }
        EXPECT_FLOAT_EQ(element_test_support::local(container, PropertyId::max_height).number, c.max_height);
        EXPECT_FLOAT_EQ(element_test_support::local(container, PropertyId::border_top_width).number, c.border);
        EXPECT_FLOAT_EQ(element_test_support::local(container, PropertyId::border_bottom_width).number, c.border);
        const float card_padding =
            element_test_support::local(modal_->get_cards()[0], PropertyId::padding_bottom).number;
        EXPECT_FLOAT_EQ(card_padding, c.players == 4 ? 0.0f : 20.0f) << "no space under a single row";
        if (c.players >= 13) {
            EXPECT_FLOAT_EQ(element_test_support::local(modal_->get_cards()[0], PropertyId::margin_top).number, -20.0f);
        }
        // Ends this case's assignment, so the next pass starts its own in open().
        trelicinput::cancel_player_assignment();
    }
}

TEST_F(AssignPlayersModalTest, BackDeselectsFirstThenStopsAndTheMainThreadClosesTheModal) {
    SDL_GameController* controller = pad(0x3207);
    ASSERT_NE(controller, nullptr);
    open();
    press(controller);
    frame();
    click(modal_->get_cards()[0]);
    // With a player selected, Back only drops the selection. The second Back, with nothing
    // selected and one player joined, is the one that ends the assignment.
    back();
    EXPECT_EQ(modal_->get_selected_player(), -1);
    EXPECT_TRUE(trelicinput::is_assigning_players());

    back();
    EXPECT_FALSE(trelicinput::is_assigning_players());
    EXPECT_TRUE(modal_->is_open()) << "until the main thread handles its next event";

    // The main thread's event closes it while the present thread keeps drawing frames.
    std::atomic<bool> closed{false};
    std::thread main_thread([&] {
        main_thread_event();
        closed = true;
    });
    // Joining right away would stop the frames while the event is being handled. The loop draws
    // until the flag is set, which is atomic because two threads use it.
    while (!closed)
        frame();
    main_thread.join();
    frame();
    EXPECT_FALSE(modal_->is_open());
    EXPECT_EQ(modal_->get_display(), trelicui::Display::None);
    EXPECT_FALSE(trelicui::is_context_shown(trelicui::get_assign_players_context()));
    {
        // The pad had joined slot 0 of the edited table. Leaving through Back drops that table,
        // where Confirm would have made it the active one.
        const auto lock = trelicinput::lock_player_tables();
        EXPECT_EQ(trelicinput::get_player_slot(0, false).controller, nullptr) << "the active table is unchanged";
    }
}

TEST_F(AssignPlayersModalTest, OpeningLeavesTheCallersContextOpenAndClosedModalsIgnoreEvents) {
    trelicui::ContextId page = trelicui::create_context();
    page.open();
    // Makes the two calls of open() without its frame, while the page's context is the current
    // one, so the check below sees exactly what opening leaves behind.
    trelicinput::edit_player_assignment();
    trelicui::open_assign_players_modal();
    EXPECT_EQ(trelicui::get_current_context(), page);
    page.close();

    trelicui::close_assign_players_modal();
    EXPECT_FALSE(modal_->is_open());
    EXPECT_FALSE(trelicui::is_context_shown(trelicui::get_assign_players_context()));
    // A Back that reaches a closed modal changes nothing.
    with_modal_context([&] {
        modal_->dispatch_event(
            {trelicui::EventType::MenuAction, trelicui::EventMenuAction{trelicui::MenuAction::Back}});
    });
    // Closing the modal directly does not end the assignment either; that takes Confirm, a cancel
    // or an accepted Back.
    EXPECT_TRUE(trelicinput::is_assigning_players());

    // Without its context the modal is gone: opening and closing do nothing.
    trelicui::destroy_context(trelicui::get_assign_players_context());
    // From here on modal_ must not be touched, so the last calls go through the free functions,
    // which look the modal up themselves.
    EXPECT_EQ(trelicui::get_assign_players_modal(), nullptr);
    trelicui::open_assign_players_modal();
    trelicui::close_assign_players_modal();
}

} // namespace
} // namespace assign_players_modal_test
