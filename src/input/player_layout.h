#pragma once
// Which controller (by its stable identity) and whether the keyboard belongs to
// each of the four N64 ports, kept across runs in player_layout.json and across
// hot-plugging. Each pass of the per-frame update re-solves the assignment when
// controllers come or go, writes it into the active player table and logs it; a
// change the user makes to the player table is noticed, pinned and saved.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qev::layout {

/// One SDL game controller open this pass, in device-index order.
struct ConnectedController {
    std::string key;  // identity key of the input library
    std::string guid; // SDL's 32-character GUID text
    std::string uid;  // guid + "!" + the identity's serial

    bool operator==(const ConnectedController&) const = default;
};

struct PortLayout {
    std::string key;       // the controller placed on the port, empty for none
    bool keyboard = false; // the keyboard belongs to this port
    // From the file, the older configuration or a user's change: keeps its key while
    // the controller is away, and is never filled automatically.
    bool pinned = false;
    // A keyboard port that may still take a controller (only fallback layouts set it).
    bool shares_keyboard = false;

    bool operator==(const PortLayout&) const = default;
};

struct PlayerLayout {
    std::array<PortLayout, 4> ports;

    PortLayout& operator[](size_t port) { return ports[port]; }
    const PortLayout& operator[](size_t port) const { return ports[port]; }
    bool operator==(const PlayerLayout&) const = default;
};

/// A controller a port is waiting for, from the file or the older input.json.
struct SavedController {
    std::string guid; // empty for none
    std::string uid;  // empty: any controller of the GUID
};

/// One port of player_layout.json.
struct LayoutFilePort {
    bool keyboard = false;
    std::string guid;
    std::string uid;

    bool operator==(const LayoutFilePort&) const = default;
};

/// The four ports of a player_layout.json text; nothing when the text is not a
/// readable layout (not JSON, not an object, "ports" not an array of exactly
/// four objects, or a member of the wrong type).
std::optional<std::array<LayoutFilePort, 4>> parse_player_layout(std::string_view text);

/// The file's text: {"ports": [...], "version": 1}, indented by 2.
std::string serialize_player_layout(const std::array<LayoutFilePort, 4>& ports);

// ---- the solver, on plain records ------------------------------------------------

/// Ports 0..3 take the first four keys. With no keys port 0 gets the keyboard,
/// sharing it with the first controller to come unless Auto-configure asked.
PlayerLayout default_player_layout(const std::vector<std::string>& keys, bool from_auto_configure);

/// Puts each saved controller back on its port (by GUID, and by uid when one was
/// saved), each connected controller on at most one port.
void match_saved_controllers(PlayerLayout& layout, const std::array<SavedController, 4>& saved,
                             const std::vector<ConnectedController>& connected);

/// Clears keys of absent controllers (forgetting them on unpinned ports of
/// `layout`) and places each unplaced connected key on the first free port.
PlayerLayout resolve_player_layout(PlayerLayout& layout, const std::vector<std::string>& keys);

// ---- the per-pass entry ------------------------------------------------------------

/// One pass, main thread.
void update_player_layout();

/// Writes player_layout.json from the current layout.
void save_player_layout(const std::vector<ConnectedController>& connected);

/// Ports 0..3 as the active player table shows them.
PlayerLayout layout_from_players();

/// Set by the controls page's "Auto-configure" button; taken by the next pass.
void request_auto_configure();

/// Forgets everything the passes learnt (open handles are closed), as at start-up.
void reset_player_layout();

} // namespace qev::layout
