/*
 * Gives an attached controller a stable identity and remembers which input profile belongs to it.
 * An identity is read from the SDL joystick once per instance id and cached, with a made-up serial
 * where the real one is empty or already taken. A text key built from that identity then leads
 * through an index to an entry holding the profile. All of this lives in one table with no lock of
 * its own, so callers have to keep their calls from overlapping. Entries are addressed by
 * position, and a position stays good until the whole list is replaced.
 */
#include "trelicinput/controller_identity.h"

#include <xxhash.h>

#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "trelicinput/input_profiles.h"

namespace trelicinput {
namespace {

// The key index maps the text from make_controller_key to a position in entries, so the two have
// to change together. The identity cache is separate: it follows attached devices, while entries
// outlive them.
struct RememberedControllers {
    std::vector<ControllerEntry> entries;
    std::unordered_map<std::string, int32_t> key_index;
    std::unordered_map<SDL_JoystickID, ControllerIdentity> identity_cache;
};

RememberedControllers& remembered() {
    static RememberedControllers table;
    return table;
}

// The profile index is validated first, so the device is looked up for a valid profile only.
bool is_valid_controller_profile(int32_t profile) {
    return is_valid_profile(profile) && get_profile_device(profile) == InputDevice::Controller;
}

// Drops the cached identities of controllers that are no longer attached.
void forget_detached(RememberedControllers& table) {
    // Instance ids are collected rather than device indexes, because SDL shifts the indexes when a
    // device is removed.
    std::unordered_set<SDL_JoystickID> attached;
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        attached.insert(SDL_JoystickGetDeviceInstanceID(index));
    }
    std::erase_if(table.identity_cache, [&](const auto& item) { return !attached.contains(item.first); });
}

} // namespace

// Packs the four values low byte first, so the hash does not depend on the byte order of the
// machine. A vendor of 0x045E becomes the bytes 5E 04 00 00. The serial is not part of it, so
// twins share a hash and only the key tells them apart.
uint64_t hash_controller_identity(uint32_t vendor, uint32_t product, uint32_t version, uint32_t crc16) {
    uint8_t bytes[16];
    const uint32_t values[4] = {vendor, product, version, crc16};
    for (int i = 0; i < 4; ++i) {
        for (int b = 0; b < 4; ++b) {
            bytes[i * 4 + b] = static_cast<uint8_t>(values[i] >> (8 * b));
        }
    }
    return XXH3_64bits_withSeed(bytes, sizeof(bytes), 0);
}

// The entry index is keyed by this text, so a change to its format also changes which entries are
// found. The serial comes first, for example "SERIAL_#1_VID_1118_PID_...".
std::string make_controller_key(const ControllerIdentity& identity) {
    return "SERIAL_" + identity.serial + "_VID_" + std::to_string(identity.vendor) + "_PID_" +
           std::to_string(identity.product) + "_VERSION_" + std::to_string(identity.version) + "_CRC16_" +
           std::to_string(identity.crc16);
}

// Compares whole keys against the cached identities, so the same serial on a different model does
// not count as taken.
bool is_controller_identity_in_use(const ControllerIdentity& identity) {
    const std::string key = make_controller_key(identity);
    for (const auto& [instance, cached] : remembered().identity_cache) {
        if (make_controller_key(cached) == key) {
            return true;
        }
    }
    return false;
}

ControllerIdentity get_controller_identity(SDL_GameController* controller) {
    SDL_Joystick* joystick = controller != nullptr ? SDL_GameControllerGetJoystick(controller) : nullptr;
    // A handle kept open after its device went away names no controller.
    if (joystick == nullptr || SDL_JoystickGetAttached(joystick) != SDL_TRUE) {
        return {};
    }
    RememberedControllers& table = remembered();
    const SDL_JoystickID instance = SDL_JoystickInstanceID(joystick);
    // Has to run before the cache is searched: a number such as "#1" held by a detached twin
    // becomes free again for the next one.
    forget_detached(table);
    // The cached copy keeps a twin's number fixed for as long as it stays attached, whatever else
    // comes and goes.
    if (const auto cached = table.identity_cache.find(instance); cached != table.identity_cache.end()) {
        return cached->second;
    }

    ControllerIdentity identity;
    if (const char* serial = SDL_JoystickGetSerial(joystick); serial != nullptr) {
        identity.serial = serial;
    }
    Uint16 vendor = 0, product = 0, version = 0, crc16 = 0;
    SDL_GetJoystickGUIDInfo(SDL_JoystickGetGUID(joystick), &vendor, &product, &version, &crc16);
    identity.vendor = vendor;
    identity.product = product;
    identity.version = version;
    identity.crc16 = crc16;
    // A real serial that another attached controller of the same model already reports is replaced
    // too, since it cannot separate the two.
    if (identity.serial.empty() || is_controller_identity_in_use(identity)) {
        // Twins without a usable serial are told apart by the order they were seen in.
        for (uint64_t n = 1;; ++n) {
            identity.serial = "#" + std::to_string(n);
            if (!is_controller_identity_in_use(identity)) {
                break;
            }
        }
    }
    identity.hash = hash_controller_identity(identity.vendor, identity.product, identity.version, identity.crc16);
    // Stored only after the serial is settled; cached earlier, the identity would find itself in
    // use.
    table.identity_cache.emplace(instance, identity);
    return identity;
}

// Returns the position of the entry, or -1. A lookup can change the table, because an old entry
// without a serial is moved to the key of "#1".
int32_t find_controller_entry(const ControllerIdentity& identity) {
    RememberedControllers& table = remembered();
    const std::string key = make_controller_key(identity);
    if (const auto found = table.key_index.find(key); found != table.key_index.end()) {
        return found->second;
    }
    if (identity.serial == "#1") {
        // Entries remembered before serial-less controllers were numbered belong to the first of them.
        ControllerIdentity without_serial = identity;
        without_serial.serial.clear();
        const auto old = table.key_index.find(make_controller_key(without_serial));
        if (old != table.key_index.end()) {
            // The position is copied out before the erase, which invalidates the iterator.
            const int32_t entry = old->second;
            table.key_index.erase(old);
            table.entries[static_cast<size_t>(entry)].identity = identity;
            table.key_index.emplace(key, entry);
            return entry;
        }
    }
    return -1;
}

// Updates the entry with the same key or appends a new one, and returns its position. A profile
// that is invalid or not for controllers changes nothing and gives -1.
int32_t set_controller_profile(const ControllerIdentity& identity, int32_t profile) {
    if (!is_valid_controller_profile(profile)) {
        return -1;
    }
    RememberedControllers& table = remembered();
    const std::string key = make_controller_key(identity);
    if (const auto found = table.key_index.find(key); found != table.key_index.end()) {
        table.entries[static_cast<size_t>(found->second)].profile = profile;
        return found->second;
    }
    // The size before the append is the position the new entry will get.
    const auto entry = static_cast<int32_t>(table.entries.size());
    table.entries.push_back({identity, profile});
    table.key_index.emplace(key, entry);
    return entry;
}

int32_t get_controller_profile_index(SDL_GameController* controller) {
    if (controller == nullptr) {
        return -1;
    }
    const ControllerIdentity identity = get_controller_identity(controller);
    // A zero hash is taken to mean that no identity could be read.
    if (identity.hash == 0) {
        return -1;
    }
    const int32_t entry = find_controller_entry(identity);
    return entry < 0 ? -1 : remembered().entries[static_cast<size_t>(entry)].profile;
}

// The position is not range-checked, and the reference is good only until an entry is appended or
// the list is replaced.
ControllerEntry& get_controller_entry(int32_t entry) {
    return remembered().entries[static_cast<size_t>(entry)];
}

int32_t get_controller_entry_profile(int32_t entry) {
    return get_controller_entry(entry).profile;
}

int32_t get_controller_entry_count() {
    return static_cast<int32_t>(remembered().entries.size());
}

std::vector<ControllerEntry> get_controller_entries() {
    return remembered().entries;
}

// Replaces the list and rebuilds the index, so positions handed out earlier no longer apply. If
// two entries have the same key, emplace keeps the first and lookups never reach the second.
void set_controller_entries(std::vector<ControllerEntry> entries) {
    RememberedControllers& table = remembered();
    table.entries = std::move(entries);
    table.key_index.clear();
    for (size_t entry = 0; entry < table.entries.size(); ++entry) {
        table.key_index.emplace(make_controller_key(table.entries[entry].identity), static_cast<int32_t>(entry));
    }
}

} // namespace trelicinput
