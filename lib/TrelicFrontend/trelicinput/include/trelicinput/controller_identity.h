#pragma once
// Which physical controller an SDL game controller is, and which profile it uses.
// Bindings follow the controller rather than the SDL slot it sits in: an identity
// is built from the device's serial and the vendor, product, version and CRC16 of
// its joystick GUID; controllers that report no serial (or the serial of another
// attached twin) get "#1", "#2", ... in the order they are first seen. The
// remembered controllers map each identity's key to a controller profile.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace trelicinput {

struct ControllerIdentity {
    uint64_t hash = 0; // XXH3-64 of vendor, product, version, crc16; 0 = no identity
    std::string serial;
    uint32_t vendor = 0;
    uint32_t product = 0;
    uint32_t version = 0;
    uint32_t crc16 = 0;
};

struct ControllerEntry {
    ControllerIdentity identity;
    int32_t profile = -1;
};

/// The identity of an attached controller; the empty identity for null or a
/// controller without a joystick. A controller keeps the identity it was first
/// given (replacement serial included) for as long as it stays attached.
ControllerIdentity get_controller_identity(SDL_GameController* controller);

/// XXH3-64 (seed 0) of the four numbers as 32-bit little-endian values.
uint64_t hash_controller_identity(uint32_t vendor, uint32_t product, uint32_t version, uint32_t crc16);

/// "SERIAL_<serial>_VID_<vendor>_PID_<product>_VERSION_<version>_CRC16_<crc16>".
std::string make_controller_key(const ControllerIdentity& identity);

/// True when an attached controller identified earlier has the same key.
bool is_controller_identity_in_use(const ControllerIdentity& identity);

/// The remembered entry of the identity, or -1. An entry remembered with no
/// serial moves to the serial "#1" the first time such an identity asks for it.
int32_t find_controller_entry(const ControllerIdentity& identity);

/// Remembers (or updates) the identity's profile; -1 and no change unless the
/// profile is a valid controller profile.
int32_t set_controller_profile(const ControllerIdentity& identity, int32_t profile);

/// The profile the controller uses, or -1 (null, no identity, not remembered).
int32_t get_controller_profile_index(SDL_GameController* controller);

/// Entry access; the index must be below the entry count.
ControllerEntry& get_controller_entry(int32_t entry);
int32_t get_controller_entry_profile(int32_t entry);
int32_t get_controller_entry_count();

/// A copy of every entry, in entry order, and the wholesale replacement of them:
/// remembered controllers are taken and given back as a whole, as the profile
/// table is. The identities of attached controllers stay as they were given.
std::vector<ControllerEntry> get_controller_entries();
void set_controller_entries(std::vector<ControllerEntry> entries);

} // namespace trelicinput
