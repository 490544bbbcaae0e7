#pragma once
// The pad state of the four N64 ports as the last per-frame update recorded it.
// The main thread writes whole 64-bit words; game threads read them without a
// lock, so a read sees either the old or the new state of a port, never a mix.
#include <array>
#include <cstdint>

namespace qev {

/// Bits 0-15 the N64 buttons, 16-23 stick x and 24-31 stick y (signed bytes,
/// -80..80), bit 32 connected; the rest zero.
using PortPadState = uint64_t;

inline constexpr PortPadState port_connected_bit = PortPadState{1} << 32;

PortPadState pack_port_pad_state(uint16_t buttons, int8_t stick_x, int8_t stick_y, bool connected);

/// Replaces both tables: `focused` is read while the window has input focus,
/// `background` while it has not. Main thread only.
void store_port_pad_states(const std::array<PortPadState, 4>& focused, const std::array<PortPadState, 4>& background);

/// Bit 32 of the port's focused entry; false for a port above 3.
bool is_port_connected(uint32_t port);

/// Sets both outputs (when not null) to 0 first. 0 for a port above 3 or not
/// connected; otherwise the entry of the focused or the background table, with
/// its stick bytes written to the outputs.
PortPadState get_port_pad_state(uint32_t port, int8_t* stick_x, int8_t* stick_y, bool focused);

/// The game's last motor command per port (0 off, 1 on) for the raw rumble path;
/// ports above 3 are ignored.
void set_port_rumble_state(uint32_t port, bool on);
uint8_t get_port_rumble_state(uint32_t port);

} // namespace qev
