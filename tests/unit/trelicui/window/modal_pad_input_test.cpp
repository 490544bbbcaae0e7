// A tabbed modal driven by a game pad: SDL virtual joysticks on the private X server,
// their events through the UI's input routing, the D-pad moving the focus along a row of
// buttons on the tab's page and the button bound to Accept pressing the focused one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../../port/input/virtual_pad_support.h"
#include "sdl_window_system.h"
#include "ui_pad_events.h"
#include "trelicinput/game_input.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/player_assignment.h"
#include "trelicui/button.h"
#include "trelicui/container.h"
#include "trelicui/input_routing.h"
#include "trelicui/modal.h"
#include "trelicui/tab_set.h"
#include "trelicui/ui_state.h"
#include "uidoc/context.h"

namespace modal_pad_input_test {
namespace {

using trelicinput::GameInput;
using trelicinput::InputField;
using trelicinput::InputType;
using trelicui::ContextId;
using trelicui::Element;

constexpr int window_width = 640;
constexpr int window_height = 360;

class ModalPadInput : public virtual_pad::VirtualPads {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::start_sdl_window_system());
        VirtualPads::SetUp();
        window_ = SDL_CreateWindow("Modal", 0, 0, window_width, window_height, SDL_WINDOW_SHOWN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        // SDL drops pad events while the program has windows and none of them has the
        // keyboard focus: wait until the window is mapped, give it the focus, and wait
        // for that to arrive.
        ASSERT_TRUE(wait_for_window_event(SDL_WINDOWEVENT_EXPOSED)) << "the window was never shown";
        SDL_SetWindowInputFocus(window_);
        ASSERT_TRUE(wait_for_window_event(SDL_WINDOWEVENT_FOCUS_GAINED)) << "the window never took the focus";

        trelicinput::create_single_player_profiles();
        trelicinput::set_single_player_mode(true);
        const int profile = trelicinput::get_player_profile_index(0, trelicinput::InputDevice::Controller);
        ASSERT_GE(profile, 0);
        for (uint32_t input = 0; input < trelicinput::game_input_count; ++input) {
            trelicinput::clear_input_binding(profile, trelicinput::game_input_at(input));
        }
        const InputField a{static_cast<uint32_t>(InputType::ControllerButton), SDL_CONTROLLER_BUTTON_A};
        trelicinput::set_input_binding(profile, GameInput::ACCEPT_MENU, 0, a);

        pad_ = attach(0, 0);
        ASSERT_NE(pad_, nullptr);

        trelicui::set_ui_state(std::make_unique<trelicui::UIState>());
        ui_context()->set_dimensions({window_width, window_height});
    }

    void TearDown() override {
        if (modal_ != nullptr) {
            trelicui::hide_all_contexts();
            trelicui::destroy_context(modal_->get_context());
        }
        trelicui::set_ui_state(nullptr);
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
        VirtualPads::TearDown();
    }

    // True once the window reports the event (at once when it already holds the focus
    // asked for); the deadline only stops a wait that would never end.
    bool wait_for_window_event(Uint8 wanted) {
        if (wanted == SDL_WINDOWEVENT_FOCUS_GAINED && SDL_GetKeyboardFocus() == window_) {
            return true;
        }
        const Uint64 deadline = SDL_GetTicks64() + 20000;
        SDL_Event event;
        while (SDL_GetTicks64() < deadline) {
            if (SDL_WaitEventTimeout(&event, 100) == 1 && event.type == SDL_WINDOWEVENT &&
                event.window.windowID == SDL_GetWindowID(window_) && event.window.event == wanted) {
                return true;
            }
            if (wanted == SDL_WINDOWEVENT_FOCUS_GAINED && SDL_GetKeyboardFocus() == window_) {
                return true;
            }
        }
        return false;
    }

    static uidoc::Context* ui_context() { return trelicui::ui_state()->context.get(); }

    // One UI frame as the present hook runs it: the modal's queued updates, the routed
    // input, then layout.
    void frame() {
        const std::lock_guard lock(trelicui::ui_state_mutex());
        ContextId context = modal_->get_context();
        context.open();
        context.process_updates();
        context.close();
        trelicui::route_frame_input();
        ui_context()->update();
    }

    // A press and release of a pad button, taken from SDL's queue into the UI's.
    void press(SDL_GameControllerButton button) {
        for (const bool down : {true, false}) {
            set_button(pad_, button, down);
            ASSERT_TRUE(ui_pad_events::forward_pad_events(button, down)) << "no event for pad button " << button;
            frame();
        }
    }

    Element* focused() {
        ContextId context = modal_->get_context();
        context.open();
        Element* element = context.get_focused_element();
        context.close();
        return element;
    }

    int index_of_focused_button() {
        Element* element = focused();
        for (size_t i = 0; i < buttons_.size(); ++i) {
            if (buttons_[i] == element) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    SDL_Window* window_ = nullptr;
    SDL_GameController* pad_ = nullptr;
    trelicui::TabbedModal* modal_ = nullptr;
    std::vector<Element*> buttons_;
    std::vector<int> pressed_;
};

TEST_F(ModalPadInput, TheDPadMovesAlongTheButtonsAndAcceptPressesTheFocusedOne) {
    modal_ = trelicui::TabbedModal::create_in_new_context(trelicui::ModalType::Standard);
    ContextId context = modal_->get_context();
    context.open();
    modal_->add_tab(
        "Buttons", "buttons",
        [this](ContextId page_context, Element* body) {
            auto* row = page_context.create_element<trelicui::Container>(body, trelicui::FlexDirection::Row,
                                                                         trelicui::JustifyContent::FlexStart, 0u);
            row->set_as_navigation_container(trelicui::NavigationType::Horizontal);
            buttons_.clear();
            for (int i = 0; i < 3; ++i) {
                auto* button = page_context.create_element<trelicui::Button>(row, "Button " + std::to_string(i),
                                                                             trelicui::ButtonStyle::Primary, 48);
                button->add_pressed_callback([this, i] { pressed_.push_back(i); });
                buttons_.push_back(button);
            }
        },
        nullptr, nullptr);
    modal_->open();
    context.close();
    frame();
    frame();
    ASSERT_EQ(buttons_.size(), 3u);
    // The open modal holds the focus on its tab row.
    EXPECT_EQ(focused(), modal_->get_tab_set()->get_tabs().at(0));

    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    const int first = index_of_focused_button();
    ASSERT_GE(first, 0) << "down from the tab row reaches the page's buttons";
    ASSERT_LT(first, 2);
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(index_of_focused_button(), first + 1);
    EXPECT_TRUE(pressed_.empty());

    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(pressed_, std::vector<int>{first + 1});
    EXPECT_TRUE(modal_->is_open());
}

} // namespace
} // namespace modal_pad_input_test
