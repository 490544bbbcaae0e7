// The per-pass player layout: the port's own handles to the open controllers,
// the first-pass set-up from player_layout.json, the older input.json or the
// defaults, Auto-configure, the re-solve and the user's changes.
#include "qev/input/player_layout.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unordered_map>

#include "trelicinput/controller_identity.h"
#include "qev/input/input_config.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/player_assignment.h"
#include "platform/file_read.h"
#include "platform/log.h"
#include "qev/settings/config_folder.h"
#include "trelic/backup_file.h"

namespace qev::layout {
namespace {

using trelicinput::InputDevice;
using HandleKeys = std::unordered_map<SDL_GameController*, std::string>;

// Main thread only, but for the Auto-configure request.
struct LayoutState {
    // This pass.
    std::vector<ConnectedController> connected;
    std::vector<SDL_JoystickID> instances;
    std::vector<SDL_GameController*> handles;
    std::vector<std::string> keys;
    std::vector<int32_t> profiles;
    HandleKeys handle_keys;
    // Kept from earlier passes.
    HandleKeys previous_handle_keys;
    std::vector<SDL_JoystickID> resolved_instances;
    std::vector<int32_t> resolved_profiles;

    PlayerLayout current;
    PlayerLayout last_applied;
    std::array<SavedController, 4> saved;
    std::array<int32_t, 4> keyboard_profiles{-1, -1, -1, -1};
    bool initialised = false;
    std::unordered_map<SDL_JoystickID, SDL_GameController*> open;
    int last_logged_joysticks = -1;
};

LayoutState& state() {
    static LayoutState layout;
    return layout;
}

std::atomic<bool> auto_configure_requested{false};

std::string legacy_profile_key(size_t port, const char* device) {
    return "legacy_port_" + std::to_string(port) + "_" + device;
}

void log_joysticks(LayoutState& layout) {
    const int count = SDL_NumJoysticks();
    if (count == layout.last_logged_joysticks) {
        return;
    }
    layout.last_logged_joysticks = count;
    platform::log_line(platform::LogChannel::app, "SDL sees %d joystick%s", count, count == 1 ? "" : "s");
    for (int index = 0; index < count; ++index) {
        const char* name = SDL_JoystickNameForIndex(index);
        platform::log_line(platform::LogChannel::app, "  #%d \"%s\" game_controller=%d", index,
                           name != nullptr ? name : "", SDL_IsGameController(index) == SDL_TRUE ? 1 : 0);
    }
}

void open_controllers(LayoutState& layout) {
    layout.instances.clear();
    layout.handles.clear();
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (SDL_IsGameController(index) != SDL_TRUE) {
            continue;
        }
        const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
        SDL_GameController* controller = nullptr;
        if (const auto found = layout.open.find(instance); found != layout.open.end()) {
            controller = found->second;
        } else {
            controller = SDL_GameControllerOpen(index); // null: tried again next pass
        }
        if (controller == nullptr) {
            continue;
        }
        layout.open[instance] = controller;
        layout.handles.push_back(controller);
        layout.instances.push_back(instance);
    }
    std::erase_if(layout.open, [&](const auto& entry) {
        if (std::find(layout.instances.begin(), layout.instances.end(), entry.first) != layout.instances.end()) {
            return false;
        }
        SDL_GameControllerClose(entry.second);
        return true;
    });
}

void describe_controllers(LayoutState& layout) {
    layout.connected.clear();
    layout.keys.clear();
    layout.profiles.clear();
    layout.handle_keys.clear();
    for (SDL_GameController* controller : layout.handles) {
        ConnectedController connected;
        const trelicinput::ControllerIdentity identity = trelicinput::get_controller_identity(controller);
        connected.key = trelicinput::make_controller_key(identity);
        char guid[33] = {};
        SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(SDL_GameControllerGetJoystick(controller)), guid, sizeof(guid));
        connected.guid = guid;
        connected.uid = connected.guid + "!" + identity.serial;
        layout.keys.push_back(connected.key);
        layout.handle_keys[controller] = connected.key;
        layout.profiles.push_back(trelicinput::get_controller_profile_index(controller));
        layout.connected.push_back(std::move(connected));
    }
}

// Whether the older per-port bindings were imported as profiles.
bool has_legacy_profiles() {
    for (size_t port = 0; port < 4; ++port) {
        if (trelicinput::find_profile(legacy_profile_key(port, "keyboard")) >= 0 ||
            trelicinput::find_profile(legacy_profile_key(port, "controller")) >= 0) {
            return true;
        }
    }
    return false;
}

std::optional<std::array<LayoutFilePort, 4>> read_layout_file() {
    const std::filesystem::path path = get_player_layout_path();
    // MENDED: read whole with no bound, a huge (sparse) file in its place exhausted memory and ended the
    // program; what is larger than a settings file can be is not the layout.
    const platform::FileRead file = platform::read_regular_file(path, platform::settings_file_limit);
    if (file.status != platform::FileReadStatus::read && file.status != platform::FileReadStatus::too_large) {
        return std::nullopt;
    }
    std::optional<std::array<LayoutFilePort, 4>> ports;
    if (file.ok()) {
        ports = parse_player_layout(file.text());
    }
    if (!ports) {
        platform::log_line(platform::LogChannel::app, "ignoring unreadable %s", path.string().c_str());
    }
    return ports;
}

void initialise_layout(LayoutState& layout) {
    const input_config::InputConfig stored = input_config::get_saved_input_config();
    const bool legacy = has_legacy_profiles();
    if (const auto file = read_layout_file()) {
        for (size_t port = 0; port < 4; ++port) {
            layout.current[port].pinned = true;
            layout.current[port].keyboard = (*file)[port].keyboard;
            if (!(*file)[port].guid.empty()) {
                layout.saved[port] = {(*file)[port].guid, (*file)[port].uid};
            }
        }
        return;
    }
    if (!legacy || input_config::is_default_config(stored)) {
        layout.current = default_player_layout(layout.keys, false);
        return;
    }
    for (size_t port = 0; port < 4; ++port) {
        const input_config::PortConfig& config = stored.ports[port];
        if (!config.connected || config.device.type == input_config::DeviceType::None) {
            continue;
        }
        layout.current[port].pinned = true;
        if (config.device.type == input_config::DeviceType::Keyboard) {
            layout.current[port].keyboard = true;
            layout.keyboard_profiles[port] = trelicinput::find_profile(legacy_profile_key(port, "keyboard"));
        } else {
            layout.saved[port] = {config.device.guid, config.device.uid};
        }
    }
    if (!layout.current[0].pinned) {
        layout.current[0].keyboard = true;
        layout.current[0].shares_keyboard = true;
    }
}

bool differs_on_key_or_keyboard(const PlayerLayout& a, const PlayerLayout& b) {
    for (size_t port = 0; port < 4; ++port) {
        if (a[port].key != b[port].key || a[port].keyboard != b[port].keyboard) {
            return true;
        }
    }
    return false;
}

void take_auto_configure(LayoutState& layout, const PlayerLayout& now) {
    int32_t keyboard_profile = -1;
    for (size_t port = 0; port < 4 && keyboard_profile < 0; ++port) {
        const int32_t profile = trelicinput::get_player_profile_index(static_cast<int32_t>(port), InputDevice::Keyboard);
        if (now[port].keyboard && profile >= 0) {
            keyboard_profile = profile;
        }
    }
    if (keyboard_profile < 0) {
        keyboard_profile = trelicinput::get_default_keyboard_profile_index();
    }
    layout.current = default_player_layout(layout.keys, true);
    layout.saved = {};
    for (size_t port = 0; port < 4; ++port) {
        layout.keyboard_profiles[port] = layout.current[port].keyboard ? keyboard_profile : -1;
    }
    save_player_layout(layout.connected);
}

void log_assignment(const LayoutState& layout) {
    const auto lock = trelicinput::lock_player_tables();
    const uint64_t players = trelicinput::get_player_table_count(false);
    platform::log_line(platform::LogChannel::app, "%zu controller%s connected; assigned to %zu player%s",
                       layout.handles.size(), layout.handles.size() == 1 ? "" : "s", static_cast<size_t>(players),
                       players == 1 ? "" : "s");
    for (int32_t player = 0; player < 4; ++player) {
        if (!trelicinput::player_has_device(player, false)) {
            continue;
        }
        const trelicinput::PlayerSlot& slot = trelicinput::get_player_slot(player, false);
        const char* name = "Keyboard";
        if (slot.controller != nullptr) {
            const char* controller_name = SDL_GameControllerName(slot.controller);
            name = controller_name != nullptr ? controller_name : "";
        }
        platform::log_line(platform::LogChannel::app, "  player %d: %s (controller profile %d)%s", player + 1, name,
                           trelicinput::get_player_profile_index(player, InputDevice::Controller),
                           slot.controller != nullptr && slot.keyboard ? " + keyboard" : "");
    }
}

void apply_layout(LayoutState& layout) {
    match_saved_controllers(layout.current, layout.saved, layout.connected);
    const PlayerLayout result = resolve_player_layout(layout.current, layout.keys);

    std::array<trelicinput::PlayerSlot, 4> slots{};
    for (size_t port = 0; port < 4; ++port) {
        slots[port].keyboard = result[port].keyboard;
        for (size_t i = 0; i < layout.connected.size(); ++i) {
            if (!result[port].key.empty() && layout.connected[i].key == result[port].key) {
                slots[port].controller = layout.handles[i];
                break;
            }
        }
    }
    {
        const auto lock = trelicinput::lock_player_tables();
        trelicinput::set_players_from_slots(slots.data(), slots.size());
        for (size_t port = 0; port < 4; ++port) {
            if (result[port].keyboard) {
                const int32_t profile = layout.keyboard_profiles[port] >= 0
                                            ? layout.keyboard_profiles[port]
                                            : trelicinput::get_default_keyboard_profile_index();
                trelicinput::set_player_profile_index(static_cast<int32_t>(port), profile, InputDevice::Keyboard);
            }
        }
    }
    layout.last_applied = layout_from_players();
    layout.previous_handle_keys = layout.handle_keys;
    layout.resolved_instances = layout.instances;
    layout.resolved_profiles = layout.profiles;
    layout.initialised = true;
    log_assignment(layout);
}

} // namespace

void update_player_layout() {
    LayoutState& layout = state();
    log_joysticks(layout);
    open_controllers(layout);
    describe_controllers(layout);
    if (trelicinput::is_assigning_players()) {
        return; // frozen while the user assigns players
    }

    const PlayerLayout now = layout_from_players();
    if (layout.initialised && differs_on_key_or_keyboard(now, layout.last_applied)) {
        // The user changed the assignment: it becomes the layout, pinned and saved.
        layout.current = now;
        for (PortLayout& port : layout.current.ports) {
            port.pinned = true;
        }
        layout.saved = {};
        for (size_t port = 0; port < 4; ++port) {
            layout.keyboard_profiles[port] =
                trelicinput::get_player_profile_index(static_cast<int32_t>(port), InputDevice::Keyboard);
        }
        layout.last_applied = now;
        save_player_layout(layout.connected);
    }
    const bool first_pass = !layout.initialised;
    if (first_pass) {
        initialise_layout(layout);
    }
    const bool auto_configure = auto_configure_requested.exchange(false);
    if (auto_configure) {
        take_auto_configure(layout, now);
    }
    if (auto_configure || first_pass || layout.instances != layout.resolved_instances ||
        layout.profiles != layout.resolved_profiles) {
        apply_layout(layout);
    } else {
        layout.previous_handle_keys = layout.handle_keys;
    }
}

void save_player_layout(const std::vector<ConnectedController>& connected) {
    const LayoutState& layout = state();
    std::array<LayoutFilePort, 4> ports;
    for (size_t port = 0; port < 4; ++port) {
        ports[port].keyboard = layout.current[port].keyboard;
        const std::string& key = layout.current[port].key;
        for (const ConnectedController& controller : connected) {
            if (!key.empty() && controller.key == key) {
                ports[port].guid = controller.guid;
                ports[port].uid = controller.uid;
                break;
            }
        }
    }
    // Through a temporary file: a crash mid-write must not leave a torn layout.
    const std::filesystem::path path = get_player_layout_path();
    bool written = false;
    {
        std::ofstream file = trelic::open_output_file_with_backup(path, std::ios::out | std::ios::binary);
        if (file.is_open()) {
            file << serialize_player_layout(ports);
            file.close();
            written = !file.fail();
        }
    }
    if (!written || !trelic::finalize_output_file_with_backup(path)) {
        platform::log_line(platform::LogChannel::app, "could not save %s", path.string().c_str());
    }
}

PlayerLayout layout_from_players() {
    const LayoutState& layout = state();
    PlayerLayout now;
    const auto lock = trelicinput::lock_player_tables();
    for (int32_t port = 0; port < 4; ++port) {
        const bool has = trelicinput::player_has_device(port, false);
        if (!has) {
            continue;
        }
        const trelicinput::PlayerSlot& slot = trelicinput::get_player_slot(port, false);
        PortLayout& entry = now[static_cast<size_t>(port)];
        if (slot.controller != nullptr) {
            if (const auto found = layout.handle_keys.find(slot.controller); found != layout.handle_keys.end()) {
                entry.key = found->second;
            } else if (const auto earlier = layout.previous_handle_keys.find(slot.controller);
                       earlier != layout.previous_handle_keys.end()) {
                entry.key = earlier->second;
            }
        }
        entry.keyboard = slot.keyboard || trelicinput::get_player_profile_index(port, InputDevice::Keyboard) >= 0;
    }
    return now;
}

void request_auto_configure() {
    auto_configure_requested.store(true);
}

void reset_player_layout() {
    LayoutState& layout = state();
    for (const auto& [instance, controller] : layout.open) {
        SDL_GameControllerClose(controller);
    }
    layout = LayoutState{};
    auto_configure_requested.store(false);
}

} // namespace qev::layout
