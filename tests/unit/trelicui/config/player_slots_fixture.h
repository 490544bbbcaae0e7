#pragma once
// A fresh UI state with a 1920 x 1080 frame, SDL's game controllers with virtual pads
// registered as the hot-plug handling registers them, and the input library's players,
// profiles and UI services given back afterwards: the fixture of the player card and
// assign-players modal tests.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <mutex>
#include <vector>

#include "../../port/input/virtual_pad_support.h"
#include "../elements/element_test_support.h"
#include "pallix/time.h"
#include "sdl_event_records.h"
#include "trelicinput/controller_identity.h"
#include "trelicinput/device_registry.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/input_ui_services.h"
#include "trelicinput/player_assignment.h"
#include "trelicui/assign_players_modal.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"
#include "uidoc/context.h"
#include "uidoc/element.h"

namespace player_slots_fixture {

/// The text a label shows once its queued change has been applied.
inline std::string shown_text(trelicui::Element* label) {
    uidoc::Element* rml = label->get_rml_element();
    return rml->child_count() == 1 && rml->child(0)->is_text() ? rml->child(0)->text() : std::string();
}

/// The element's own transform step of the kind: x (the angle of a rotation), or none.
inline std::optional<float> transform_step(trelicui::Element* element, uidoc::TransformPrimitive::Kind kind) {
    const uidoc::Property& property = element_test_support::local(element, uidoc::PropertyId::transform);
    if (!property.transform)
        return std::nullopt;
    for (const uidoc::TransformPrimitive& step : *property.transform)
        if (step.kind == kind)
            return step.x;
    return std::nullopt;
}

inline trelicui::Color colour_of(trelicui::Element* element, uidoc::PropertyId id) {
    return element_test_support::local(element, id).colour;
}

inline trelicui::Color theme_colour(trelicui::theme::color color, int alpha = -1) {
    trelicui::Color c = trelicui::theme::get_color(color);
    if (alpha >= 0)
        c.a = static_cast<uint8_t>(alpha);
    return c;
}

class PlayerSlotsFixture : public virtual_pad::VirtualPads {
protected:
    void SetUp() override {
        VirtualPads::SetUp();
        saved_profiles_ = trelicinput::profile_table();
        saved_controllers_ = trelicinput::get_controller_entries();
        saved_single_player_ = trelicinput::is_single_player_mode();
        trelicinput::profile_table() = trelicinput::ProfileTable{};
        trelicinput::set_controller_entries({});
        trelicinput::create_single_player_profiles();
        trelicinput::cancel_player_assignment();
        trelicinput::set_single_player_mode(false);
        trelicinput::set_player_counts(1, 4);
        set_active({});
        // The input library closes the modal through the UI's own entry point, as the
        // port wires it.
        trelicinput::InputUiServices services;
        services.close_assign_players_modal = [] { trelicui::close_assign_players_modal(); };
        trelicinput::install_input_ui_services(services);
        main_thread_event(); // a finished signal an earlier test left
        trelicui::set_ui_state(std::make_unique<trelicui::UIState>());
        main().set_dimensions({1920, 1080});
    }

    void TearDown() override {
        trelicui::try_close_current_context();
        trelicui::hide_all_contexts();
        trelicui::destroy_all_contexts();
        trelicui::set_ui_state(nullptr);
        trelicinput::cancel_player_assignment();
        main_thread_event();
        trelicinput::install_input_ui_services({});
        set_active({});
        for (SDL_JoystickID id : registered_)
            trelicinput::remove_controller(id);
        VirtualPads::TearDown();
        trelicinput::set_player_counts(1, 4);
        trelicinput::set_single_player_mode(saved_single_player_);
        trelicinput::profile_table() = saved_profiles_;
        trelicinput::set_controller_entries(saved_controllers_);
    }

    static uidoc::Context& main() { return *trelicui::ui_state()->context; }

    /// A virtual pad, registered as the hot-plug handling would.
    SDL_GameController* pad(uint16_t vendor) {
        SDL_GameController* controller = attach(vendor, 0x0152);
        if (controller != nullptr) {
            trelicinput::add_controller(instance(controller), controller);
            registered_.push_back(instance(controller));
        }
        return controller;
    }

    /// A button press as the main thread's SDL event handling passes it on.
    static void press(SDL_GameController* controller) {
        trelicinput::handle_assignment_event(
            sdl_events::controller_button(SDL_CONTROLLERBUTTONDOWN, instance(controller), SDL_CONTROLLER_BUTTON_A));
    }

    /// Any SDL event the main thread handles: the first after an assignment stopped closes the modal.
    static void main_thread_event() { trelicinput::handle_assignment_event(SDL_Event{}); }

    static void set_active(std::vector<trelicinput::PlayerSlot> slots) {
        if (slots.empty())
            slots.push_back({});
        trelicinput::set_players_from_slots(slots.data(), slots.size());
    }

    /// Moves the slot's last input back by `ms` from now.
    static void input_ms_ago(int player, int64_t ms) {
        const auto lock = trelicinput::lock_player_tables();
        trelicinput::get_player_slot(player, true).assigned_at =
            static_cast<uint64_t>(pallix::time_since_start() - ms * 1000000);
    }

    /// The present thread's frame: each shown context's queued work, then the layout.
    static void frame() {
        std::lock_guard lock(trelicui::ui_state_mutex());
        const std::vector<trelicui::ShownContext> shown = trelicui::ui_state()->shown_contexts;
        for (const trelicui::ShownContext& entry : shown) {
            trelicui::ContextId id = entry.id;
            id.open();
            id.process_updates();
            id.close();
        }
        main().update();
    }

private:
    std::vector<SDL_JoystickID> registered_;
    trelicinput::ProfileTable saved_profiles_;
    std::vector<trelicinput::ControllerEntry> saved_controllers_;
    bool saved_single_player_ = false;
};

} // namespace player_slots_fixture
