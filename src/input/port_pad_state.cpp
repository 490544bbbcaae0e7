/*
 * Holds each port's pad as one atomic 64-bit word, in a focused and a background table, next to a
 * rumble flag per port. One function packs a pad, another stores the four ports into both tables,
 * and readers test the connected bit before they load a word. Relaxed ordering is enough because a
 * word carries a port's whole pad state and points at no other data.
 */
#include "qev/input/port_pad_state.h"

#include <atomic>

namespace qev {

namespace {

constexpr uint32_t port_count = 4;

std::array<std::atomic<PortPadState>, port_count> focused_table{};
std::array<std::atomic<PortPadState>, port_count> background_table{};
std::array<std::atomic<uint8_t>, port_count> rumble_state{};

} // namespace

// Going through uint8_t keeps a negative stick from sign-extending into the bits above: x = -80
// becomes 0xB0 and lands as 0x00B00000.
PortPadState pack_port_pad_state(uint16_t buttons, int8_t stick_x, int8_t stick_y, bool connected) {
    return PortPadState{buttons} | (PortPadState{static_cast<uint8_t>(stick_x)} << 16) |
           (PortPadState{static_cast<uint8_t>(stick_y)} << 24) | (connected ? port_connected_bit : 0);
}

void store_port_pad_states(const std::array<PortPadState, 4>& focused, const std::array<PortPadState, 4>& background) {
    for (uint32_t port = 0; port < port_count; ++port) {
        focused_table[port].store(focused[port], std::memory_order_relaxed);
        background_table[port].store(background[port], std::memory_order_relaxed);
    }
}

bool is_port_connected(uint32_t port) {
    return port < port_count && (focused_table[port].load(std::memory_order_relaxed) & port_connected_bit) != 0;
}

PortPadState get_port_pad_state(uint32_t port, int8_t* stick_x, int8_t* stick_y, bool focused) {
    if (stick_x != nullptr) {
        *stick_x = 0;
    }
    if (stick_y != nullptr) {
        *stick_y = 0;
    }
    // Connection is judged on the focused table whichever table is read.
    if (!is_port_connected(port)) {
        return 0;
    }
    const PortPadState state =
        (focused ? focused_table[port] : background_table[port]).load(std::memory_order_relaxed);
    // Narrowing to eight bits and then reading them as signed undoes the packing, so 0xB0 is -80
    // again.
    if (stick_x != nullptr) {
        *stick_x = static_cast<int8_t>(static_cast<uint8_t>(state >> 16));
    }
    if (stick_y != nullptr) {
        *stick_y = static_cast<int8_t>(static_cast<uint8_t>(state >> 24));
    }
    return state;
}

void set_port_rumble_state(uint32_t port, bool on) {
    if (port < port_count) {
        rumble_state[port].store(on ? 1 : 0, std::memory_order_relaxed);
    }
}

uint8_t get_port_rumble_state(uint32_t port) {
    return port < port_count ? rumble_state[port].load(std::memory_order_relaxed) : 0;
}

} // namespace qev
