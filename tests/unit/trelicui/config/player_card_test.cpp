// Player cards over real virtual pads: the page card's profile choice and its highlight,
// the assignment card's status, spinner, flash and remove button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player_slots_fixture.h"
#include "trelicinput/controller_identity.h"
#include "trelicinput/profile_templates.h"
#include "trelicui/button.h"
#include "trelicui/document.h"
#include "trelicui/image.h"
#include "trelicui/label.h"
#include "trelicui/player_card.h"
#include "trelicui/select.h"

namespace player_card_test {
namespace {

using player_slots_fixture::colour_of;
using player_slots_fixture::shown_text;
using player_slots_fixture::theme_colour;
using player_slots_fixture::transform_step;
using trelicinput::InputDevice;
using trelicinput::PlayerSlot;
using trelicui::PlayerCard;
using trelicui::PlayerDeviceState;
using trelicui::theme::color;
using uidoc::PropertyId;
using Kind = uidoc::TransformPrimitive::Kind;

// Adds a shown context to the slots and virtual pads of the base fixture. Cards are built and
// refreshed while that context is open, so tests go through card() and in_context() and do not
// call update_state() bare.
class PlayerCardTest : public player_slots_fixture::PlayerSlotsFixture {
protected:
    void SetUp() override {
        PlayerSlotsFixture::SetUp();
        context_ = trelicui::create_context();
        trelicui::show_context(context_);
    }

    /// A card built in the shown context; the context is closed again afterwards.
    PlayerCard* card(int player, bool assignment) {
        // Page cards and assignment cards are one class; the assignment flag decides which parts
        // are built, such as the edit button or the remove button and status label.
        context_.open();
        PlayerCard* made = context_.create_element<PlayerCard>(context_.get_document(), player, assignment);
        context_.close();
        return made;
    }

    /// Runs a step of a card with its context open, as the modal's Update does.
    template <typename Fn>
    void in_context(Fn&& fn) {
        context_.open();
        fn();
        context_.close();
    }

    // Returns the texts in list order and checks each entry on the way. The value has to survive
    // the trip through a number: "7" does, "07" would come back as "7" and fail, and text that is
    // no number makes stoi throw.
    std::vector<std::string> option_texts(PlayerCard* c) {
        std::vector<std::string> texts;
        for (const trelicui::SelectOption& option : c->get_profile_select()->get_options()) {
            EXPECT_EQ(option.value, std::to_string(std::stoi(option.value))) << "a decimal index";
            EXPECT_EQ(option.tag, 2);
            texts.push_back(option.text);
        }
        return texts;
    }

    trelicui::ContextId context_;
};

// Each list holds the device's or player's own profile, then the default one, then the templates
// for the same kind of device. Entries are not merged when two of them name the same profile.
TEST_F(PlayerCardTest, PageCardsOfferTheDevicesProfilesInOrderWithDuplicatesKept) {
    SDL_GameController* first = pad(0x3101);
    SDL_GameController* second = pad(0x3102);
    ASSERT_NE(second, nullptr);
    const int32_t controller_sp = trelicinput::get_default_controller_profile_index();
    // The second pad remembers the default profile itself: it comes twice.
    ASSERT_GE(trelicinput::set_controller_profile(trelicinput::get_controller_identity(second), controller_sp), 0);
    const int32_t pad_own = trelicinput::add_profile("pad_own", "Pad own", InputDevice::Controller, false);
    ASSERT_GE(trelicinput::set_controller_profile(trelicinput::get_controller_identity(first), pad_own), 0);
    const int32_t pad_template = trelicinput::add_profile("pad_template", "Racing", InputDevice::Controller, true);
    // A keyboard template, which may show up only in the lists of the keyboard and empty cards.
    const int32_t keys_template = trelicinput::add_profile("keys_template", "Arrows", InputDevice::Keyboard, true);
    ASSERT_GE(keys_template, 0);
    // Player 1 is on the keyboard below, so this controller choice must leave its list alone: no
    // "Racing" appears there.
    trelicinput::set_player_profile_index(1, pad_template, InputDevice::Controller);
    // Slot 0 has the first pad, slot 1 the keyboard, slot 2 the second pad. Slot 3 is left without
    // a device for the empty card.
    set_active({{first, false, 0}, {nullptr, true, 0}, {second, false, 0}});

    PlayerCard* pad_card = card(0, false);
    PlayerCard* keyboard_card = card(1, false);
    PlayerCard* shared_card = card(2, false);
    PlayerCard* empty_card = card(3, false);

    EXPECT_EQ(option_texts(pad_card), (std::vector<std::string>{"Pad own", "Controller (SP)", "Racing"}));
    EXPECT_EQ(option_texts(shared_card), (std::vector<std::string>{"Controller (SP)", "Controller (SP)", "Racing"}));
    // Slots count from 0 and names from 1, so the card for slot 1 says "Player 2".
    EXPECT_EQ(option_texts(keyboard_card),
              (std::vector<std::string>{"Keyboard (Player 2)", "Keyboard (SP)", "Arrows"}));
    // A slot without a device offers the keyboard's list, and so made the player's own profile.
    EXPECT_EQ(option_texts(empty_card), (std::vector<std::string>{"Keyboard (Player 4)", "Keyboard (SP)", "Arrows"}));
    EXPECT_GE(trelicinput::find_profile(trelicinput::make_keyboard_player_profile_key(3)), 0);

    // The player's profile of its kind is the chosen entry.
    trelicinput::set_player_profile_index(0, pad_own, InputDevice::Controller);
    // The profile was set after pad_card was built, so a new card is made to read it. The selected
    // index is the place in the list, 0 for "Pad own", not the profile's own index.
    PlayerCard* chosen = card(0, false);
    EXPECT_EQ(chosen->get_profile_select()->get_selected_index(), 0);

    // A null icon means that the card should hide its icon; the loop then checks the display and
    // not the source.
    struct Expect {
        PlayerCard* card;
        PlayerDeviceState state;
        const char* icon;
        bool enabled;
    };
    for (const Expect& e : {Expect{pad_card, PlayerDeviceState::Controller, "icons/Cont.svg", true},
                            Expect{keyboard_card, PlayerDeviceState::Keyboard, "icons/Keyboard.svg", true},
                            Expect{empty_card, PlayerDeviceState::NoDevice, nullptr, false}}) {
        SCOPED_TRACE(e.card->get_player_index());
        EXPECT_EQ(e.card->get_device_state(), e.state);
        trelicui::Svg* icon = e.card->get_device_icon();
        if (e.icon) {
            EXPECT_EQ(*icon->get_rml_element()->attribute("src"), e.icon);
            EXPECT_EQ(icon->get_display(), trelicui::Display::Block);
        } else {
            EXPECT_EQ(icon->get_display(), trelicui::Display::None);
        }
        // Without a device there is a list to look at, but neither the list nor the edit button
        // can be used.
        EXPECT_EQ(e.card->get_profile_select()->is_enabled(), e.enabled);
        EXPECT_EQ(e.card->get_edit_button()->is_enabled(), e.enabled);
        EXPECT_EQ(e.card->get_remove_button(), nullptr);
        EXPECT_EQ(e.card->get_status_label(), nullptr);
    }
    frame();
    EXPECT_EQ(shown_text(pad_card->get_children().front()), "Player 1");
    // A page card is a plain div with controls inside it, while an assignment card is itself a
    // button, as AssignmentCardsNameTheirSlotsDevice checks.
    EXPECT_EQ(pad_card->get_rml_element()->tag(), "div");
    EXPECT_EQ(pad_card->get_navigation_type(), trelicui::NavigationType::VerticalGrid);
}

TEST_F(PlayerCardTest, PageCardReportsThePickedProfileAndTheEditButtonAndHandsFocusToIt) {
    set_active({{nullptr, true, 0}});
    PlayerCard* c = card(0, false);
    std::vector<std::pair<int, int>> picked;
    std::vector<int> edited;
    c->on_profile_changed = [&](int player, int profile) { picked.emplace_back(player, profile); };
    c->on_edit_profile = [&](int player) { edited.push_back(player); };

    const trelicui::SelectOption second = c->get_profile_select()->get_options().at(1);
    in_context([&] {
        // The select is driven by a text event that carries the entry's value. The card turns this
        // decimal string back into the profile index that it reports along with the player.
        c->get_profile_select()->dispatch_event({trelicui::EventType::Text, trelicui::EventText{second.value}});
        c->get_edit_button()->get_rml_element()->click();
    });
    EXPECT_EQ(picked, (std::vector<std::pair<int, int>>{{0, std::stoi(second.value)}}));
    EXPECT_EQ(edited, std::vector<int>{0});

    // The page asks for the edit button's focus; the next Update gives it.
    c->set_focus_edit_pending(true);
    frame();
    EXPECT_FALSE(c->is_focus_edit_pending());
    // The context is opened again just to ask it for the focused element.
    context_.open();
    EXPECT_EQ(context_.get_focused_element(), c->get_edit_button());
    context_.close();

    // An assignment card has no edit button: the flag is only cleared.
    PlayerCard* small = card(1, true);
    small->set_focus_edit_pending(true);
    // Update is sent by hand here, so the result rests on this card's own handling of it.
    in_context([&] { small->dispatch_event({trelicui::EventType::Update, std::monostate{}}); });
    EXPECT_FALSE(small->is_focus_edit_pending());
}

// The card gets no event about the pad. It looks at the pad's state in each frame's update, so
// both the press and the release have to show after one frame.
TEST_F(PlayerCardTest, PageCardLightsItsFrameWhileItsPadIsHeld) {
    SDL_GameController* controller = pad(0x3103);
    ASSERT_NE(controller, nullptr);
    set_active({{controller, false, 0}});
    PlayerCard* c = card(0, false);
    frame();
    EXPECT_FALSE(c->is_device_active());

    set_button(controller, SDL_CONTROLLER_BUTTON_A, true);
    // Has to run between the button change and the frame, since the card reads the activity that
    // this call gathers.
    trelicinput::update_active_controllers();
    frame();
    EXPECT_TRUE(c->is_device_active());
    EXPECT_EQ(colour_of(c->get_icon_frame(), PropertyId::border_top_color), theme_colour(color::SuccessL));
    EXPECT_EQ(colour_of(c->get_icon_frame(), PropertyId::background_color), theme_colour(color::SuccessA30));

    set_button(controller, SDL_CONTROLLER_BUTTON_A, false);
    trelicinput::update_active_controllers();
    frame();
    EXPECT_FALSE(c->is_device_active()) << "the card keeps refreshing itself every frame";
    EXPECT_EQ(colour_of(c->get_icon_frame(), PropertyId::border_top_color), theme_colour(color::BorderSoft));
    EXPECT_EQ(colour_of(c->get_icon_frame(), PropertyId::background_color), theme_colour(color::Transparent));
}

TEST_F(PlayerCardTest, AssignmentCardsNameTheirSlotsDevice) {
    SDL_GameController* first = pad(0x3104);
    SDL_GameController* second = pad(0x3105);
    SDL_GameController* lost = pad(0x3106);
    ASSERT_NE(lost, nullptr);
    // The first two pads are in swapped order on purpose: slot 0 has the second pad and still
    // reads "Pad 2 + keys", so the number comes from the pad and not from the slot.
    set_active({{second, true, 0}, {nullptr, true, 0}, {first, false, 0}, {lost, false, 0}});
    // The third pad leaves SDL's list while its slot still holds it.
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        // SDL's device indices shift as devices come and go, so the pad is found by its instance
        // id, which stays the same while it is connected.
        if (SDL_JoystickGetDeviceInstanceID(index) == instance(lost))
            SDL_JoystickDetachVirtual(index);
    }
    // Six places for four filled slots: the fifth card becomes the next one to fill and the sixth
    // stays empty.
    trelicinput::set_player_counts(1, 6);
    // Editing keeps the slots set above, so the next free one is slot 4 and not slot 0.
    trelicinput::edit_player_assignment();

    std::vector<PlayerCard*> cards;
    for (int player = 0; player < 6; ++player)
        cards.push_back(card(player, true));
    in_context([&] {
        for (PlayerCard* c : cards)
            c->update_state();
    });
    frame();
    // The lost pad still holds its slot but has no place in SDL's list to take a number from, so
    // it reads just "Controller".
    const std::vector<std::string> expected = {"Pad 2 + keys", "Keyboard",       "Pad 1",
                                               "Controller",   "Press a button", "Empty"};
    for (size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cards[i]->get_status_text(), expected[i]);
        EXPECT_EQ(shown_text(cards[i]->get_status_label()), expected[i]);
        // Only the first four slots hold a device that could be removed. The button exists on the
        // other two cards as well, but is hidden.
        EXPECT_EQ(cards[i]->get_remove_button()->get_display(),
                  i < 4 ? trelicui::Display::Block : trelicui::Display::None);
    }
    EXPECT_EQ(cards[0]->get_rml_element()->tag(), "button");
    EXPECT_EQ(cards[0]->get_remove_button()->get_debug_name(), "RemovePlayer1");
    EXPECT_EQ(shown_text(cards[0]->get_icon_frame()->get_children().front()), "P1");
    EXPECT_EQ(cards[4]->get_device_state(), PlayerDeviceState::NextSlot);
    EXPECT_EQ(cards[5]->get_device_state(), PlayerDeviceState::EmptySlot);
    EXPECT_EQ(*cards[5]->get_device_icon()->get_rml_element()->attribute("src"), "icons/RecordBorder.svg");

    // Frames: a slot with a device, the next slot, an empty one.
    trelicui::Element* filled = cards[1]->get_icon_frame();
    EXPECT_EQ(colour_of(filled, PropertyId::border_top_color), theme_colour(color::BorderSoft));
    EXPECT_EQ(colour_of(filled, PropertyId::background_color), theme_colour(color::PrimaryA20));
    EXPECT_EQ(colour_of(cards[4]->get_icon_frame(), PropertyId::border_top_color), theme_colour(color::PrimaryL));
    // The alpha 51 out of 255 is a fifth, so the next slot gets a faint fill in the colour of its
    // border.
    EXPECT_EQ(colour_of(cards[4]->get_icon_frame(), PropertyId::background_color), theme_colour(color::PrimaryL, 51));
    EXPECT_EQ(transform_step(cards[4]->get_device_icon(), Kind::scale), 1.1f);
    EXPECT_EQ(colour_of(cards[5]->get_icon_frame(), PropertyId::background_color), theme_colour(color::Transparent));
    EXPECT_EQ(colour_of(cards[5]->get_device_icon(), PropertyId::image_color), theme_colour(color::TextDim));

    // Selection outranks every other look.
    cards[4]->set_selected(true);
    // Card 4 is still the next slot, so these checks show the selection's colours replacing
    // PrimaryL. The card takes on the new look when it is refreshed.
    in_context([&] { cards[4]->update_state(); });
    EXPECT_EQ(colour_of(cards[4]->get_icon_frame(), PropertyId::border_top_color), theme_colour(color::SecondaryL));
    EXPECT_EQ(colour_of(cards[4]->get_icon_frame(), PropertyId::background_color), theme_colour(color::SecondaryA30));
}

TEST_F(PlayerCardTest, ACardPastTheLastSlotOfTheTablesReadsAsEmpty) {
    trelicinput::set_player_counts(1, 130);
    trelicinput::start_player_assignment();
    // Slots run from 0 to max_players - 1, so this index is the first with no entry. The allowed
    // count of 130 must not turn it into the next slot: the assignment card reads as empty and the
    // page card as without a device.
    PlayerCard* c = card(trelicinput::max_players, true);
    in_context([&] { c->update_state(); });
    EXPECT_EQ(c->get_status_text(), "Empty");
    EXPECT_EQ(c->get_device_state(), PlayerDeviceState::EmptySlot);
    EXPECT_EQ(card(trelicinput::max_players, false)->get_device_state(), PlayerDeviceState::NoDevice);
}

// With u seconds since the press, the flash has the strength 1 - 4u. It adds 0.15 of that to the
// scale and 55 of it to an alpha of 200. At 0.1 s the strength is 0.6, so the scale is 1.09 and
// the alpha 233; at 0.25 s nothing is left.
TEST_F(PlayerCardTest, ThePressFlashFadesWithinAQuarterSecondAndNotAtTheVeryInstant) {
    SDL_GameController* controller = pad(0x3107);
    ASSERT_NE(controller, nullptr);
    trelicinput::start_player_assignment();
    press(controller);
    ASSERT_TRUE(trelicinput::player_has_device(0, true));
    PlayerCard* c = card(0, true);
    trelicui::Svg* icon = c->get_device_icon();

    // 100 ms after the press: scaled and brightened by what is left of the quarter second,
    // measured around the refresh so that a slow machine still agrees.
    for (;;) {
        // Set anew on each try, so that a retry starts again from an age of 100 ms.
        input_ms_ago(0, 100);
        const int64_t before = pallix::time_since_start();
        in_context([&] { c->update_state(); });
        const double u_low = 0.1;
        // The clock counts nanoseconds. The card read its age somewhere between u_low and u_high,
        // with a millisecond of slack added. If the refresh takes 2 ms, u_high is 0.103 and the
        // scale may be as low as about 1.088.
        const double u_high = 0.1 + static_cast<double>(pallix::time_since_start() - before) / 1e9 + 0.001;
        if (u_high >= 0.25)
            continue; // the machine stalled past the flash: try again
        // A missing scale step reads as 0 and fails the lower bound, which is above 1 here. The
        // flash fades with age, so the lower age gives the upper bound and the higher age the
        // lower one.
        const float scale = transform_step(icon, Kind::scale).value_or(0.0f);
        EXPECT_LE(scale, 1.0f + 0.15f * static_cast<float>(1.0 - 4.0 * u_low) + 1e-5f);
        EXPECT_GE(scale, 1.0f + 0.15f * static_cast<float>(1.0 - 4.0 * u_high) - 1e-5f);
        const int alpha = colour_of(icon, PropertyId::image_color).a;
        // The product is cut to a whole number before 200 is added, so the bounds need no
        // tolerance as the scale does.
        EXPECT_LE(alpha, static_cast<int>((1.0 - 4.0 * u_low) * 55) + 200);
        EXPECT_GE(alpha, static_cast<int>((1.0 - 4.0 * u_high) * 55) + 200);
        break;
    }

    // Under a whole millisecond reads as no time at all: no flash.
    for (;;) {
        input_ms_ago(0, 0);
        const int64_t before = pallix::time_since_start();
        in_context([&] { c->update_state(); });
        // A refresh that took 1,000,000 ns or more may have seen a whole millisecond pass, and the
        // flash would then rightly be on, so the try does not count.
        if (pallix::time_since_start() - before >= 1000000)
            continue;
        EXPECT_EQ(transform_step(icon, Kind::scale), 1.0f);
        EXPECT_EQ(colour_of(icon, PropertyId::image_color), theme_colour(color::Text, 200));
        break;
    }

    // Needs no retry: 1 - 4 * 0.25 is already 0, and any delay only makes the press older.
    input_ms_ago(0, 250);
    in_context([&] { c->update_state(); });
    EXPECT_EQ(transform_step(icon, Kind::scale), 1.0f);
    EXPECT_EQ(colour_of(icon, PropertyId::image_color), theme_colour(color::Text, 200));
}

TEST_F(PlayerCardTest, TheSpinnerTurnsOnlyOnTheNextSlot) {
    SDL_GameController* controller = pad(0x3108);
    ASSERT_NE(controller, nullptr);
    trelicinput::start_player_assignment();
    PlayerCard* next = card(0, true);
    PlayerCard* later = card(1, true);

    // The angle follows the clock, so its bounds are taken just before and just after the refresh.
    const int64_t before_ms = pallix::time_since_start() / 1000000;
    in_context([&] {
        next->update_state();
        later->update_state();
    });
    const int64_t after_ms = pallix::time_since_start() / 1000000;
    // A missing rotate step reads as -1 and falls below the lower bound, which is never under
    // -0.01.
    const float angle = transform_step(next->get_device_icon(), Kind::rotate).value_or(-1.0f);
    // 0.18 degrees per millisecond is a full turn in 2000 ms. The angle is not brought back under
    // 360: at 3000 ms it is 540.
    EXPECT_GE(angle, static_cast<float>(static_cast<double>(before_ms) * 0.18) - 0.01f);
    EXPECT_LE(angle, static_cast<float>(static_cast<double>(after_ms) * 0.18) + 0.01f);
    // A card that is not next still has its rotate step, set to 0, so an icon that was turning
    // comes to rest upright.
    EXPECT_EQ(transform_step(later->get_device_icon(), Kind::rotate), 0.0f);

    press(controller); // the slot fills; the spinner moves on to the second card
    in_context([&] {
        next->update_state();
        later->update_state();
    });
    EXPECT_EQ(transform_step(next->get_device_icon(), Kind::rotate), 0.0f);
    EXPECT_EQ(next->get_device_state(), PlayerDeviceState::Controller);
    EXPECT_EQ(later->get_device_state(), PlayerDeviceState::NextSlot);
}

TEST_F(PlayerCardTest, TheRemoveButtonRemovesThePlayerWithoutPickingIt) {
    SDL_GameController* controller = pad(0x3109);
    ASSERT_NE(controller, nullptr);
    trelicinput::start_player_assignment();
    press(controller);
    PlayerCard* c = card(0, true);
    std::vector<int> clicks;
    // Logs the clicks on the card itself, to tell them apart from those on the remove button
    // inside it.
    c->on_click = [&](int player) { clicks.push_back(player); };
    in_context([&] { c->update_state(); });
    frame();

    // The remove button lies within the card's own button, so its click has to stop there;
    // otherwise removing a player would pick the card as well.
    in_context([&] { c->get_remove_button()->get_rml_element()->click(); });
    EXPECT_FALSE(trelicinput::player_has_device(0, true));
    EXPECT_TRUE(clicks.empty()) << "the button's own click reached the card too";

    // A click on the card itself is still reported, even though its slot has just been emptied.
    in_context([&] { c->get_rml_element()->click(); });
    EXPECT_EQ(clicks, std::vector<int>{0});
}

} // namespace
} // namespace player_card_test
