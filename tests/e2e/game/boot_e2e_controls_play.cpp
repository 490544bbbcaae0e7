#include "boot_e2e_controls_play.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "boot_e2e_trace.h"
#include "renderer/app/platform_services.h"
#include "trelic/game_registry.h"
#include "trelicinput/controller_identity.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/input_scanning.h"
#include "trelicinput/player_assignment.h"
#include "trelicui/assign_players_modal.h"
#include "trelicui/button.h"
#include "trelicui/config_modal.h"
#include "trelicui/config_page_controls.h"
#include "trelicui/document.h"
#include "trelicui/player_card.h"
#include "trelicui/render_hooks.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"
#include "uidoc/element.h"
#include "virtual_pad_description.h"

namespace boot_e2e {
namespace boot_e2e_controls_play {
namespace {

namespace fs = std::filesystem;
using trelicinput::GameInput;

constexpr uint16_t n64_a = 0x8000;
constexpr uint16_t n64_b = 0x4000;
/// How long the end of the program waits for a player still taking its last step.
constexpr auto finish_grace = std::chrono::seconds(10);

/// Raised inside a wait once the program has ended: the player stops where it is.
struct Stopped {};

/// The player's state, shared with the UI thread's frame hook and the game's poll.
struct Play {
    fs::path folder;
    std::thread player;
    std::atomic<bool> finished{false};
    std::atomic<bool> returned{false};

    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    uint64_t ui_frames = 0;
    /// A step for the UI thread's next frame; done once it ran.
    std::function<void()> step;
    bool step_done = false;
    std::exception_ptr step_error;
    uint64_t polls = 0;
    std::array<uint16_t, 4> polled{};
    /// What the player is doing, for the trace of a run that ends before it finished.
    std::string stage = "starting";
};

Play& play() {
    // The program's threads may still draw and poll while the process ends.
    static Play* state = new Play();
    return *state;
}

/// Waits on the shared state until `done` holds (under its lock), or the program ended.
template <typename Condition>
void wait_for(Condition done) {
    Play& p = play();
    std::unique_lock lock(p.mutex);
    p.changed.wait(lock, [&] { return p.stopping || done(); });
    if (p.stopping && !done()) {
        throw Stopped{};
    }
}

/// Polls a condition another thread makes true where the run offers no event for it
/// (SDL's view of a virtual pad); gives up once the program has ended.
template <typename Condition>
void poll_until(Condition done) {
    while (!done()) {
        {
            std::lock_guard lock(play().mutex);
            if (play().stopping) {
                throw Stopped{};
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

/// The renderer's draw hook while the player plays: the pending step first, on the UI
/// thread with the UI's lock held, as the UI's own frame runs; then the UI's frame.
void frame_with_steps(pravik::RenderCommandList* command_list, pravik::RenderFramebuffer* framebuffer) {
    Play& p = play();
    std::function<void()> step;
    {
        std::lock_guard lock(p.mutex);
        step = std::move(p.step);
        p.step = nullptr;
    }
    if (step) {
        std::exception_ptr error;
        try {
            std::lock_guard ui(trelicui::ui_state_mutex());
            step();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(p.mutex);
        p.step_done = true;
        p.step_error = error;
    }
    trelicui::update_and_draw_ui(command_list, framebuffer);
    {
        std::lock_guard lock(p.mutex);
        ++p.ui_frames;
    }
    p.changed.notify_all();
}

/// Runs `step` on the UI thread at its next frame and waits for it; a step's exception
/// comes back here.
void on_ui(std::function<void()> step) {
    Play& p = play();
    {
        std::lock_guard lock(p.mutex);
        p.step = std::move(step);
        p.step_done = false;
        p.step_error = nullptr;
    }
    wait_for([&p] { return p.step_done; });
    if (p.step_error) {
        std::rethrow_exception(p.step_error);
    }
}

/// Asks the UI thread once a frame until `check` (run there) holds.
void on_ui_until(const std::function<bool()>& check) {
    bool holds = false;
    while (!holds) {
        on_ui([&] { holds = check(); });
    }
}

void stage(const std::string& what) {
    std::lock_guard lock(play().mutex);
    play().stage = what;
}

uint64_t ui_frames() {
    std::lock_guard lock(play().mutex);
    return play().ui_frames;
}

/// The first element of the subtree, depth first, that `matches`; null for none.
trelicui::Element* find_element(trelicui::Element* root, const std::function<bool(trelicui::Element*)>& matches) {
    if (root == nullptr) {
        return nullptr;
    }
    if (matches(root)) {
        return root;
    }
    for (trelicui::Element* child : root->get_children()) {
        if (trelicui::Element* found = find_element(child, matches)) {
            return found;
        }
    }
    return nullptr;
}

std::string text_of(const uidoc::Element* element) {
    if (element->is_text()) {
        return element->text();
    }
    std::string text;
    for (int i = 0; i < element->child_count(); ++i) {
        text += text_of(element->child(i));
    }
    return text;
}

/// Finds an element by the name its owner gave it.
std::function<bool(trelicui::Element*)> named(const std::string& name) {
    return [name](trelicui::Element* element) { return element->get_debug_name() == name; };
}

/// Finds a button by the text it shows, where its owner gives it no name.
std::function<bool(trelicui::Element*)> button_showing(const std::string& text) {
    return [text](trelicui::Element* element) {
        return dynamic_cast<trelicui::Button*>(element) != nullptr && text_of(element->get_rml_element()) == text;
    };
}

/// Inside the context, as the UI's event handling does; the context's earlier state
/// on this thread is put back.
template <typename Action>
void in_context(trelicui::ContextId context, Action action) {
    const bool opened = context.open_if_not_already();
    try {
        action();
    } catch (...) {
        if (opened) {
            context.close();
        }
        throw;
    }
    if (opened) {
        context.close();
    }
}

/// A click, as the UI's event handling hands one to the element.
void click(trelicui::Element* element) {
    element->dispatch_event({trelicui::EventType::Click, trelicui::EventClick{}});
}

/// Clicks the element of the context's document that `matches`; false when there is none
/// (or it is disabled, which a click would not reach either).
bool click_found(trelicui::ContextId context, const std::function<bool(trelicui::Element*)>& matches) {
    bool clicked = false;
    in_context(context, [&] {
        trelicui::Element* element = find_element(context.get_document(), matches);
        if (element != nullptr && element->is_enabled() && !element->is_disabled()) {
            click(element);
            clicked = true;
        }
    });
    return clicked;
}

/// Clicks the element at the first frame it can be clicked at.
void click_when_ready(trelicui::ContextId context, const std::function<bool(trelicui::Element*)>& matches) {
    on_ui_until([&] { return click_found(context, matches); });
}

/// A virtual game controller, which the program opens as it opens a real one.
class VirtualPad {
public:
    explicit VirtualPad(const char* name) : name_(name) {
        const SDL_VirtualJoystickDesc desc = test::virtual_pad_description(name);
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        joystick_ = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
        if (joystick_ == nullptr) {
            throw std::runtime_error(SDL_GetError());
        }
        instance_ = SDL_JoystickInstanceID(joystick_);
    }

    /// The program's game controller of this pad, once its event pump has opened it.
    SDL_GameController* wait_until_opened() const {
        poll_until([this] { return SDL_GameControllerFromInstanceID(instance_) != nullptr; });
        return SDL_GameControllerFromInstanceID(instance_);
    }

    /// Down until the program's pump has seen it, then up the same way.
    void press(SDL_GameControllerButton button) const {
        hold(button, true);
        hold(button, false);
    }
    void hold(SDL_GameControllerButton button, bool down) const {
        const Uint8 state = down ? 1 : 0;
        SDL_JoystickSetVirtualButton(joystick_, button, state);
        SDL_GameController* controller = SDL_GameControllerFromInstanceID(instance_);
        poll_until([&] { return SDL_GameControllerGetButton(controller, button) == state; });
    }
    /// A stick nudge well inside the dead zone, out and back, each seen by the program's
    /// pump: SDL events that move nothing.
    void nudge() const {
        for (const Sint16 value : {Sint16{1000}, Sint16{0}}) {
            SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, value);
            SDL_GameController* controller = SDL_GameControllerFromInstanceID(instance_);
            poll_until([&] { return SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX) == value; });
        }
    }

    const std::string& name() const { return name_; }
    SDL_JoystickID instance() const { return instance_; }

private:
    std::string name_;
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID instance_ = -1;
};

/// The name of the pad in the slot, "keyboard" for the keyboard alone, "" when empty.
std::string slot_device(const trelicinput::PlayerSlot& slot, const std::vector<const VirtualPad*>& pads) {
    if (slot.controller != nullptr) {
        const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(slot.controller));
        for (const VirtualPad* pad : pads) {
            if (pad->instance() == instance) {
                return pad->name();
            }
        }
        return "another controller";
    }
    return slot.keyboard ? "keyboard" : "";
}

/// The first four players of a table, by device.
nlohmann::json player_devices(bool assignment, const std::vector<const VirtualPad*>& pads) {
    const auto lock = trelicinput::lock_player_tables();
    nlohmann::json devices = nlohmann::json::array();
    for (int32_t player = 0; player < 4; ++player) {
        devices.push_back(trelicinput::player_has_device(player, assignment)
                              ? slot_device(trelicinput::get_player_slot(player, assignment), pads)
                              : std::string());
    }
    return devices;
}

std::string profile_key(int32_t profile) {
    return trelicinput::is_valid_profile(profile) ? trelicinput::get_profile(profile).key : std::string();
}

trelicui::ConfigPageControls& live_page() {
    trelicui::ConfigPageControls* page = trelicui::get_live_controls_page();
    if (page == nullptr) {
        throw std::runtime_error("the controls page went away");
    }
    return *page;
}

/// The settings opened on the controls tab, as the launcher's Controls entry opens them.
void open_controls_tab() {
    on_ui([] {
        trelicui::config::select_tab("controls");
        trelicui::config::open_modal();
    });
    on_ui_until([] { return trelicui::get_live_controls_page() != nullptr; });
}

void close_settings() {
    on_ui([] { trelicui::config::close_modal(); });
    on_ui_until([] { return !trelicui::is_context_shown(trelicui::config::get_modal_context()); });
}

/// The buttons of the first poll after `from` in which `port` reads `marker`.
uint16_t poll_showing(uint64_t from, uint32_t port, uint16_t marker) {
    Play& p = play();
    uint16_t buttons = 0;
    wait_for([&] {
        if (p.polls > from && (p.polled[port] & marker) != 0) {
            buttons = p.polled[port];
            return true;
        }
        return false;
    });
    return buttons;
}

uint64_t poll_count() {
    std::lock_guard lock(play().mutex);
    return play().polls;
}

/// Y held, then B: the first poll with B shows what Y means to the player's profile.
void poll_with_y_and_b(const VirtualPad& pad, uint32_t port) {
    pad.hold(SDL_CONTROLLER_BUTTON_Y, true);
    const uint64_t from = poll_count();
    pad.hold(SDL_CONTROLLER_BUTTON_B, true);
    const uint16_t buttons = poll_showing(from, port, n64_b);
    pad.hold(SDL_CONTROLLER_BUTTON_B, false);
    pad.hold(SDL_CONTROLLER_BUTTON_Y, false);
    trace().add("game_poll", {{"pad", pad.name()}, {"port", port}, {"buttons", buttons}});
}

void run_player() {
    Play& p = play();
    // The program sets the UI's hooks when it builds its renderer; the steps go in front.
    stage("waiting for the UI");
    poll_until([] { return Vexo::getRenderDrawHook() == &trelicui::update_and_draw_ui; });
    Vexo::setRenderHooks(Vexo::getRenderInitHook(), frame_with_steps, Vexo::getRenderDeinitHook());
    on_ui_until([] { return trelicui::ui_state() != nullptr && trelicui::config::has_modal(); });
    // The game polls its controllers from now on.
    wait_for([&p] { return p.polls > 0; });
    trace().add("ui_ready", {{"ui_frames", ui_frames()}});

    // The controls file as it stands before anything is edited: the tab writes it when it closes.
    stage("writing controls.json before the edits");
    const fs::path controls = trelic::get_config_path() / "controls.json";
    open_controls_tab();
    close_settings();
    fs::copy_file(controls, p.folder / controls_before_file_name, fs::copy_options::overwrite_existing);
    trace().add("controls_before_written");

    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        throw std::runtime_error(SDL_GetError());
    }
    stage("plugging the pads");
    const VirtualPad first("first pad");
    const VirtualPad second("second pad");
    const std::vector<const VirtualPad*> pads = {&first, &second};
    SDL_GameController* first_controller = first.wait_until_opened();
    SDL_GameController* second_controller = second.wait_until_opened();
    // Each pad gets a profile of its own when the program first sees it.
    poll_until([&] {
        return trelicinput::get_controller_profile_index(first_controller) >= 0 &&
               trelicinput::get_controller_profile_index(second_controller) >= 0;
    });
    trace().add("pads_plugged",
                {{"profiles",
                  {profile_key(trelicinput::get_controller_profile_index(first_controller)),
                   profile_key(trelicinput::get_controller_profile_index(second_controller))}},
                 {"players", player_devices(false, pads)}});

    stage("opening the controls tab");
    open_controls_tab();
    on_ui_until([] { return live_page().get_player_cards().size() == 4; });
    on_ui([] {
        trelicui::ConfigPageControls& page = live_page();
        trace().add("controls_page_shown", {{"multiplayer", page.is_multiplayer()},
                                            {"editing", page.is_editing_player()},
                                            {"cards", page.get_player_cards().size()}});
    });

    const trelicui::ContextId settings = trelicui::config::get_modal_context();
    stage("pressing Assign players");
    click_when_ready(settings, named("AssignPlayersButton"));
    const trelicui::ContextId assigning = trelicui::get_assign_players_context();
    on_ui_until([&] { return trelicinput::is_assigning_players() && trelicui::is_context_shown(assigning); });
    // The pads the program placed itself are in the table the modal starts from: the
    // user starts over so that each pad joins by its own press.
    const uint64_t placed = trelicinput::count_assigned_players();
    if (placed != 0) {
        click_when_ready(assigning, named("StartOverPlayerAssignmentButton"));
        poll_until([] { return trelicinput::count_assigned_players() == 0; });
    }
    trace().add("assignment_started", {{"placed", placed}, {"players", player_devices(true, pads)}});
    for (const VirtualPad* pad : pads) {
        stage(pad->name() + " joining");
        const uint64_t before = trelicinput::count_assigned_players();
        pad->press(SDL_CONTROLLER_BUTTON_A);
        poll_until([before] { return trelicinput::count_assigned_players() == before + 1; });
        on_ui([&] {
            trace().add("pad_joined", {{"pad", pad->name()},
                                       {"players", player_devices(true, pads)},
                                       {"message", trelicui::get_assign_players_modal()->get_message_text()}});
        });
    }
    stage("confirming the players");
    click_when_ready(assigning, named("ConfirmPlayerAssignmentButton"));
    poll_until([] { return !trelicinput::is_assigning_players(); });
    // The modal closes at the next SDL event the program handles.
    first.nudge();
    on_ui_until([&] { return !trelicui::is_context_shown(assigning); });
    trace().add("assignment_confirmed",
                {{"players", player_devices(false, pads)},
                 {"profiles",
                  {profile_key(trelicinput::get_player_profile_index(0, trelicinput::InputDevice::Controller)),
                   profile_key(trelicinput::get_player_profile_index(1, trelicinput::InputDevice::Controller))}}});

    // "Edit Profile" on player 2's card.
    stage("editing player 2");
    on_ui_until([] {
        const std::vector<trelicui::PlayerCard*>& cards = live_page().get_player_cards();
        trelicui::Button* edit = cards.size() > 1 ? cards[1]->get_edit_button() : nullptr;
        if (edit == nullptr || !edit->is_enabled() || edit->is_disabled()) {
            return false;
        }
        click(edit);
        return true;
    });
    on_ui_until([] { return live_page().is_editing_player() && !live_page().get_rows().empty(); });
    on_ui([] {
        trelicui::ConfigPageControls& page = live_page();
        trace().add("editing_player", {{"player", page.get_selected_player()},
                                       {"profile", profile_key(page.get_selected_profile())}});
    });

    // A's first binding, recorded from Y on player 2's pad.
    stage("recording A's first binding");
    click_when_ready(settings, named("BindingButton (A Binding 0)"));
    on_ui_until([] { return trelicinput::is_scanning_input() && live_page().is_scan_pending(); });
    trace().add("scan_started");
    second.press(SDL_CONTROLLER_BUTTON_Y);
    on_ui_until([] { return !trelicinput::is_scanning_input() && !live_page().is_scan_pending(); });
    on_ui([] {
        const trelicinput::InputField field =
            trelicinput::get_input_binding(live_page().get_selected_profile(), GameInput::A, 0);
        trace().add("binding_recorded", {{"input_type", field.input_type}, {"input_id", field.input_id}});
    });

    stage("saving a template");
    click_when_ready(settings, button_showing("Save new template"));
    on_ui_until([] { return !live_page().get_template_status().empty(); });
    on_ui([] {
        trelicui::ConfigPageControls& page = live_page();
        trace().add("template_saved", {{"status", page.get_template_status()},
                                       {"name", page.get_template_name()},
                                       {"template", profile_key(page.get_selected_template())},
                                       {"editing", profile_key(page.get_selected_profile())}});
    });

    // Nothing happens for a while: the page draws what it has and builds nothing.
    stage("idling");
    uint64_t renders_before = 0;
    uint64_t renders_after = 0;
    on_ui([&] { renders_before = live_page().get_render_count(); });
    const uint64_t idle_from = ui_frames();
    wait_for([&p, idle_from] { return p.ui_frames >= idle_from + idle_frame_count; });
    on_ui([&] { renders_after = live_page().get_render_count(); });
    trace().add("idle_frames",
                {{"frames", ui_frames() - idle_from}, {"renders", renders_after - renders_before}});

    stage("closing the settings");
    close_settings();
    trace().add("settings_closed");
    stage("polling");

    // The game's next polls: player 2's Y is now A as well, player 1's is still nothing.
    poll_with_y_and_b(second, 1);
    poll_with_y_and_b(first, 0);
    trace().add("player_finished");
}

} // namespace

} // namespace boot_e2e_controls_play

void start_controls_play(const std::filesystem::path& folder) {
    using namespace boot_e2e_controls_play;
    Play& p = play();
    p.folder = folder;
    p.player = std::thread([&p] {
        try {
            run_player();
        } catch (const Stopped&) {
            std::lock_guard lock(p.mutex);
            trace().add("player_stopped", {{"stage", p.stage}});
        } catch (const std::exception& e) {
            trace().add("player_failed", {{"what", e.what()}});
        }
        p.finished = true;
        {
            std::lock_guard lock(p.mutex);
            p.returned = true;
        }
        p.changed.notify_all();
    });
}

void finish_controls_play() {
    using namespace boot_e2e_controls_play;
    Play& p = play();
    {
        std::unique_lock lock(p.mutex);
        p.stopping = true;
        p.changed.notify_all();
        p.changed.wait_for(lock, finish_grace, [&p] { return p.returned.load(); });
    }
    if (p.returned) {
        p.player.join();
    } else {
        trace().add("player_unfinished");
        p.player.detach();
    }
}

bool is_controls_play_finished() { return boot_e2e_controls_play::play().finished; }

void note_pad_poll(const std::array<uint16_t, 4>& buttons) {
    using namespace boot_e2e_controls_play;
    Play& p = play();
    {
        std::lock_guard lock(p.mutex);
        ++p.polls;
        p.polled = buttons;
    }
    p.changed.notify_all();
}

} // namespace boot_e2e
