/*
 * Saves the profile and controller tables as one JSON document and loads them back, accepting
 * three layouts. Loading first creates the single-player profiles with default bindings, then lays
 * the file's content over them, so a poor file still leaves usable bindings. Profiles are read
 * before controllers, because a controller names its profile by key and the key must already be in
 * the table. Elements that cannot be used are skipped, and problems with the layout are reported
 * only when the caller asks for them.
 */
#include "trelicinput/profiles_file.h"

#include <cmath>
#include <optional>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "trelicinput/controller_identity.h"
#include "trelicinput/default_mappings.h"
#include "trelicinput/input_profiles.h"
#include "trelic/config/json_whole_number.h"
#include "trelic/config/json_file.h"

namespace trelicinput {
namespace {

using nlohmann::json;

// Binding 0 and 1 from the first two entries of a default list, empty when shorter.
void set_from_list(int32_t profile, GameInput input, const FieldList& list) {
    for (uint32_t j = 0; j < bindings_per_input; ++j) {
        set_input_binding(profile, input, j, j < list.size() ? list[j] : InputField{});
    }
}

// From the tables themselves: the controller-default override is for resets, not loads.
void set_all_from_defaults(int32_t profile, InputDevice device) {
    for (uint32_t i = 0; i < game_input_count; ++i) {
        set_from_list(profile, game_input_at(i), get_default_mapping(device, game_input_at(i)));
    }
}

// Both profiles must exist already; load_profiles creates them just before its first call.
void set_single_player_defaults() {
    set_all_from_defaults(get_default_keyboard_profile_index(), InputDevice::Keyboard);
    set_all_from_defaults(get_default_controller_profile_index(), InputDevice::Controller);
}

// A number of any JSON kind, fractions cut toward zero and held inside the range.
std::optional<int64_t> whole_number(const json& value) {
    // Unsigned is tested first because the JSON library's is_number_integer is also true for
    // unsigned values. 9223372036854775808 does not fit int64_t and is held at
    // 9223372036854775807.
    if (value.is_number_unsigned()) {
        const auto v = value.get<uint64_t>();
        return v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                               : static_cast<int64_t>(v);
    }
    if (value.is_number_integer()) {
        return value.get<int64_t>();
    }
    if (value.is_number_float()) {
        return trelic::config::whole_number_in_int32(value.get<double>());
    }
    return std::nullopt;
}

// One binding object; anything but {"input_type": number, "input_id": number or
// boolean} leaves the binding empty.
InputField read_field(const json& object) {
    if (!object.is_object()) {
        return {};
    }
    const auto type = object.find("input_type");
    const auto id = object.find("input_id");
    if (type == object.end() || id == object.end()) {
        return {};
    }
    const auto type_value = whole_number(*type);
    // A boolean id is stored as 1 or 0. A string, null or other kind gives no number, and the
    // whole binding is then empty rather than half filled.
    std::optional<int64_t> id_value = id->is_boolean() ? std::optional<int64_t>(id->get<bool>() ? 1 : 0) : whole_number(*id);
    if (!type_value || !id_value) {
        return {};
    }
    auto clamp = [](int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); };
    // Both values are clamped before the narrowing casts: a type of -5 becomes 0, and an id of
    // 3000000000 becomes 2147483647.
    return {static_cast<uint32_t>(clamp(*type_value, 0, std::numeric_limits<uint32_t>::max())),
            static_cast<int32_t>(clamp(*id_value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()))};
}

// A missing member and one of another kind both give an empty string, which read_profile_list
// refuses for key and name alike.
std::string string_member(const json& object, const char* name) {
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string{};
}

// Adds (or finds) the profile of each usable element of a profile array and reads its
// mappings; gives the number of elements that are no profile.
size_t read_profile_list(const json& profiles) {
    size_t refused = 0;
    for (const auto& element : profiles) {
        if (!element.is_object()) {
            ++refused;
            continue;
        }
        const std::string key = string_member(element, "key");
        const std::string name = string_member(element, "name");
        InputDevice device = InputDevice::None;
        // from_json yields either Keyboard or Controller, so the device stays None only when the
        // member is absent.
        if (const auto found = element.find("device"); found != element.end()) {
            from_json(*found, device);
        }
        const auto custom_member = element.find("custom");
        // The kind is checked before get, which would throw on a non-boolean. Anything but true
        // means not custom.
        const bool custom = custom_member != element.end() && custom_member->is_boolean() && custom_member->get<bool>();
        if (device == InputDevice::None || key.empty() || name.empty()) {
            ++refused;
            continue;
        }
        const int32_t index = add_profile(key, name, device, custom);
        // An element the table does not take is passed over without being counted as refused,
        // since its form was right.
        if (index == -1) {
            continue;
        }
        // The element is known to be an object, so false here means it has no "mappings" at all.
        if (!read_profile_mappings(element, index, device, "mappings")) {
            set_all_from_defaults(index, device);
        }
    }
    return refused;
}

// "<what> must be <kind>, but is <JSON kind>" (as graphics.json's reader words it).
std::string kind_problem(const std::string& what, const char* kind, const json& value) {
    return what + " must be " + kind + ", but is " + value.type_name();
}

// One line for the elements of a profile list that are no profile: the others are used,
// or the defaults when none is left.
void report_refused_profiles(const std::filesystem::path& path, const char* list, size_t refused, size_t count,
                             Refusals refusals) {
    if (refused == 0 || refusals == Refusals::unsaid) {
        return;
    }
    // With 1 of 3 refused the report says "the other 2" are used; with 3 of 3 it says "defaults".
    report_refused_document(path,
                            std::to_string(refused) + " of the " + std::to_string(count) + " entries of " + list +
                                " are no profile (an object with a \"device\", a \"key\" and a \"name\")",
                            refused == count ? "defaults" : "the other " + std::to_string(count - refused));
}

// Reads the profile elements; false when there is no usable "profiles" array.
bool read_profiles(const std::filesystem::path& path, const json& root, Refusals refusals) {
    const auto profiles = root.find("profiles");
    if (profiles == root.end() || !profiles->is_array()) {
        if (refusals == Refusals::said) {
            // The missing case is told apart first, because the end iterator must not be
            // dereferenced for its type name.
            report_refused_document(path, profiles == root.end()
                                              ? std::string("a version's document has no \"profiles\"")
                                              : kind_problem("\"profiles\"", "an array", *profiles));
        }
        return false;
    }
    // The profiles are read while the arguments are evaluated, so this call is needed even when
    // nothing is to be reported. An empty array is accepted.
    report_refused_profiles(path, "\"profiles\"", read_profile_list(*profiles), profiles->size(), refusals);
    return true;
}

// One of the identity's numbers, as the file wrote it: a whole number of 32 bits. A
// fraction, a negative or a larger number names no controller (and converting one
// would be undefined).
std::optional<uint32_t> identity_number(const json& in, const char* member) {
    const auto found = in.find(member);
    // True for signed and unsigned integers but not for floating-point numbers, so even 1.0 is
    // refused.
    if (found == in.end() || !found->is_number_integer()) {
        return std::nullopt;
    }
    if (found->is_number_unsigned()) {
        const auto v = found->get<uint64_t>();
        // 4294967295 is the largest number accepted; 4294967296 gives no value instead of wrapping
        // to 0.
        return v <= std::numeric_limits<uint32_t>::max() ? std::optional<uint32_t>(static_cast<uint32_t>(v))
                                                         : std::nullopt;
    }
    const auto v = found->get<int64_t>();
    return v >= 0 && v <= std::numeric_limits<uint32_t>::max() ? std::optional<uint32_t>(static_cast<uint32_t>(v))
                                                               : std::nullopt;
}

// Remembers the controller elements whose "profile" names a profile and whose
// "guid" is a whole identity; set_controller_profile skips keyboard profiles.
void read_controllers(const json& controllers) {
    for (const auto& element : controllers) {
        if (!element.is_object()) {
            continue;
        }
        const auto guid = element.find("guid");
        const auto profile = element.find("profile");
        if (guid == element.end() || profile == element.end() || !profile->is_string()) {
            continue;
        }
        // Looks the key up among the profiles in the table, so read_profiles has to run first. A
        // controller whose profile was refused there is dropped unless the key is already known.
        const int32_t index = find_profile(profile->get<std::string>());
        if (index < 0) {
            continue;
        }
        const std::optional<ControllerIdentity> identity = read_controller_identity(*guid);
        if (!identity) {
            continue;
        }
        set_controller_profile(*identity, index);
    }
}

} // namespace

// The JSON library finds these to_json functions by argument type, which lets
// build_profiles_document put identities, fields and devices straight into its lists. The member
// names must match those in read_controller_identity.
void to_json(json& out, const ControllerIdentity& identity) {
    out = json{{"serial", identity.serial},
               {"vendor", identity.vendor},
               {"product", identity.product},
               {"version", identity.version},
               {"crc16", identity.crc16}};
}

// All five members are required: an identity with a gap could match the wrong controller, so the
// result is nothing instead of a partial one.
std::optional<ControllerIdentity> read_controller_identity(const json& in) {
    if (!in.is_object()) {
        return std::nullopt;
    }
    const auto serial = in.find("serial");
    const auto vendor = identity_number(in, "vendor");
    const auto product = identity_number(in, "product");
    const auto version = identity_number(in, "version");
    const auto crc16 = identity_number(in, "crc16");
    if (serial == in.end() || !serial->is_string() || !vendor || !product || !version || !crc16) {
        return std::nullopt;
    }
    ControllerIdentity read;
    read.serial = serial->get<std::string>();
    read.vendor = *vendor;
    read.product = *product;
    read.version = *version;
    read.crc16 = *crc16;
    return read;
}


// Written in the form read_field accepts; the two must keep the same member names.
void to_json(json& out, const InputField& field) {
    out = json{{"input_type", field.input_type}, {"input_id", field.input_id}};
}

void to_json(json& out, const InputDevice& device) {
    out = device == InputDevice::Keyboard ? "Keyboard" : "Controller";
}

// The comparison is exact, so "keyboard" in lower case, a number or null all give Controller, and
// nothing throws.
void from_json(const json& in, InputDevice& device) {
    device = in.is_string() && in.get_ref<const std::string&>() == "Keyboard" ? InputDevice::Keyboard
                                                                              : InputDevice::Controller;
}

// False means only that the object or the member is missing; no binding has been touched then and
// the caller must supply defaults. A member that is present but no object gives true, with every
// input set to its default.
bool read_profile_mappings(const json& object, int32_t profile, InputDevice device, const char* member) {
    if (!object.is_object()) {
        return false;
    }
    const auto found = object.find(member);
    if (found == object.end()) {
        return false;
    }
    const json& mappings = *found;
    for (uint32_t i = 0; i < game_input_count; ++i) {
        const GameInput input = game_input_at(i);
        // Stays null for a missing name, a value that is no array, or mappings of the wrong kind,
        // and all three restore the default.
        const json* list = nullptr;
        if (mappings.is_object()) {
            const auto named = mappings.find(get_game_input_name(input));
            if (named != mappings.end() && named->is_array()) {
                list = &*named;
            }
        }
        if (list == nullptr) {
            // A missing name restores the default; an empty array unbinds.
            set_from_list(profile, input, get_default_mapping(device, input));
            continue;
        }
        // Cleared first, so an array with one entry leaves the second binding empty. Entries
        // beyond bindings_per_input are ignored.
        clear_input_binding(profile, input);
        for (uint32_t j = 0; j < bindings_per_input && j < list->size(); ++j) {
            set_input_binding(profile, input, j, read_field((*list)[j]));
        }
    }
    return true;
}

json build_profiles_document() {
    json root = json::object();
    // load_profiles tests only that this member exists, not its value; it is what tells this
    // layout from the oldest one, which is also an object.
    root["version"] = 3;
    json profiles = json::array();
    for (int32_t index = 0; index < get_profile_count(); ++index) {
        const InputProfile& profile = get_profile(index);
        // Skipping removed records means positions in the file can differ from table indexes,
        // which is why controllers refer to profiles by key.
        if (profile.removed) {
            continue;
        }
        json mappings = json::object();
        for (uint32_t i = 0; i < game_input_count; ++i) {
            const auto& pair = profile.bindings[i];
            // Both bindings are written even when empty. Leaving an unbound input out would bring
            // its default back on the next load.
            mappings[get_game_input_name(game_input_at(i))] = json::array({pair[0], pair[1]});
        }
        profiles.push_back(json{{"key", profile.key},
                                {"name", profile.name},
                                {"device", profile.device},
                                {"custom", profile.custom},
                                {"mappings", std::move(mappings)}});
    }
    root["profiles"] = std::move(profiles);
    json controllers = json::array();
    for (int32_t entry = 0; entry < get_controller_entry_count(); ++entry) {
        const ControllerEntry& remembered = get_controller_entry(entry);
        // Entries never point at removed profiles (templates detach their users first).
        const std::string key = is_valid_profile(remembered.profile) ? get_profile(remembered.profile).key : std::string{};
        // A controller without a valid profile is still written, with an empty key.
        controllers.push_back(json{{"guid", remembered.identity}, {"profile", key}});
    }
    root["controllers"] = std::move(controllers);
    return root;
}

bool save_profiles(const std::filesystem::path& path) {
    return write_json_file_with_backup(path, build_profiles_document());
}

bool save_profiles(const std::filesystem::path& path, std::string& problem) {
    return write_json_file_with_backup(path, build_profiles_document(), problem);
}

// False means the file could not be read or lacks a usable "profiles" or "controllers" array. The
// tables hold usable content even then, so the result tells how the load went, not whether
// profiles exist.
bool load_profiles(const std::filesystem::path& path, Refusals refusals) {
    create_single_player_profiles();
    set_single_player_defaults();

    json document;
    if (!read_json_file_with_backup(path, document, refusals)) {
        set_single_player_defaults();
        return false;
    }
    const bool said = refusals == Refusals::said;

    // The current layout. The test must come before the fallback below, which accepts any
    // document.
    if (document.is_object() && document.contains("version")) {
        if (!read_profiles(path, document, refusals)) {
            return false;
        }
        const auto controllers = document.find("controllers");
        if (controllers == document.end() || !controllers->is_array()) {
            if (said) {
                report_refused_document(path,
                                        controllers == document.end()
                                            ? std::string("a version's document has no \"controllers\"")
                                            : kind_problem("\"controllers\"", "an array", *controllers),
                                        "no remembered controllers");
            }
            // The profiles read above stay in the table; only the remembered controllers are
            // missing.
            return false;
        }
        read_controllers(*controllers);
        return true;
    }

    // The middle layout: the profile array alone, before controllers were remembered.
    if (document.is_array() && !document.empty()) {
        report_refused_profiles(path, "the profile list", read_profile_list(document), document.size(), refusals);
        return true;
    }

    // The oldest layout: one mapping per device, for the single-player profiles.
    if (said && !document.is_object() && !document.is_array()) {
        report_refused_document(path, kind_problem("the root", "an object or an array", document));
    }
    for (const char* member : {"keyboard", "controller"}) {
        // Looking up a member by name is valid only on an object, so any other document takes the
        // end iterator and skips the check.
        const auto found = document.is_object() ? document.find(member) : document.end();
        if (said && document.is_object() && found != document.end() && !found->is_object()) {
            report_refused_document(path, kind_problem(std::string("\"") + member + "\"", "an object", *found));
        }
    }
    // For a root that is no object, or one without the member, read_profile_mappings gives false
    // and the defaults are set. The load still counts as successful, and each device is handled
    // separately.
    if (!read_profile_mappings(document, get_default_keyboard_profile_index(), InputDevice::Keyboard, "keyboard")) {
        set_all_from_defaults(get_default_keyboard_profile_index(), InputDevice::Keyboard);
    }
    if (!read_profile_mappings(document, get_default_controller_profile_index(), InputDevice::Controller,
                               "controller")) {
        set_all_from_defaults(get_default_controller_profile_index(), InputDevice::Controller);
    }
    return true;
}

} // namespace trelicinput
