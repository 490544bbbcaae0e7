#include "qev/settings/input_settings_file.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/file_read.h"
#include "platform/file_replace.h"
#include "platform/log.h"
#include "qev/settings/config_folder.h"
#include "trelic/config/json_whole_number.h"
#include "trelic/config/file_reports.h"

namespace qev::input_config {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// ---- enumeration names: the first entry is the fallback both ways ------------

template <typename Enum>
struct EnumName {
    Enum value;
    const char* name;
};

constexpr std::array<EnumName<DeviceType>, 3> device_type_names{{
    {DeviceType::None, "None"},
    {DeviceType::Keyboard, "Keyboard"},
    {DeviceType::Gamepad, "Gamepad"},
}};

constexpr std::array<EnumName<PakType>, 3> pak_type_names{{
    {PakType::None, "None"},
    {PakType::ControllerPak, "ControllerPak"},
    {PakType::RumblePak, "RumblePak"},
}};

constexpr std::array<EnumName<BindingSource>, 4> binding_source_names{{
    {BindingSource::None, "None"},
    {BindingSource::Keyboard, "Keyboard"},
    {BindingSource::GamepadButton, "GamepadButton"},
    {BindingSource::GamepadAxis, "GamepadAxis"},
}};

template <typename Enum, std::size_t N>
const char* enum_to_name(const std::array<EnumName<Enum>, N>& table, Enum value) {
    for (const EnumName<Enum>& entry : table) {
        if (entry.value == value) {
            return entry.name;
        }
    }
    return table[0].name;
}

// Not a string, or a string of no entry (compared exactly), gives the first entry.
template <typename Enum, std::size_t N>
Enum enum_from_json(const std::array<EnumName<Enum>, N>& table, const json& value) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        for (const EnumName<Enum>& entry : table) {
            if (text == entry.name) {
                return entry.value;
            }
        }
    }
    return table[0].value;
}

// ---- reading -------------------------------------------------------------------

// A member of the wrong JSON type where the library's own conversions do not say so.
class ShapeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

fs::path input_json_path() {
    return get_config_dir() / "input.json";
}

const json* find_member(const json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

const json& require_object(const json& value, const std::string& what) {
    if (!value.is_object()) {
        throw ShapeError(what + " must be an object, but is " + value.type_name());
    }
    return value;
}

// Integers keep their low 32 bits; fractions are cut toward zero.
// MENDED: a fraction beyond the int32 range is held at its end; converting it was undefined.
int32_t int32_from_json(const json& value, const std::string& what) {
    switch (value.type()) {
    case json::value_t::number_integer:
        return static_cast<int32_t>(static_cast<uint32_t>(value.get<int64_t>()));
    case json::value_t::number_unsigned:
        return static_cast<int32_t>(static_cast<uint32_t>(value.get<uint64_t>()));
    case json::value_t::number_float:
        return trelic::config::whole_number_in_int32(value.get<double>());
    case json::value_t::boolean:
        return value.get<bool>() ? 1 : 0;
    default:
        throw ShapeError(what + " must be a number, but is " + value.type_name());
    }
}

std::string string_from_json(const json& value, const std::string& what) {
    if (!value.is_string()) {
        throw ShapeError(what + " must be a string, but is " + value.type_name());
    }
    return value.get<std::string>();
}

bool bool_from_json(const json& value, const std::string& what) {
    if (!value.is_boolean()) {
        throw ShapeError(what + " must be a boolean, but is " + value.type_name());
    }
    return value.get<bool>();
}

Binding read_binding(const json& value, const std::string& what) {
    require_object(value, what);
    Binding binding;
    if (const json* source = find_member(value, "source")) {
        binding.source = enum_from_json(binding_source_names, *source);
    }
    if (const json* code = find_member(value, "code")) {
        binding.code = int32_from_json(*code, what + ".code");
    }
    if (const json* dir = find_member(value, "dir")) {
        binding.dir = int32_from_json(*dir, what + ".dir");
    }
    return binding;
}

// Every input missing from the object is unbound.
Bindings read_bindings(const json& value, const std::string& what) {
    require_object(value, what);
    Bindings bindings{};
    for (std::size_t i = 0; i < n64_input_count; ++i) {
        const std::string key(n64_inputs[i].id);
        if (const json* binding = find_member(value, key.c_str())) {
            bindings[i] = read_binding(*binding, what + "." + key);
        }
    }
    return bindings;
}

// Missing members are None and empty, not the port's default device.
DeviceInfo read_device(const json& value, const std::string& what) {
    require_object(value, what);
    DeviceInfo device;
    if (const json* type = find_member(value, "type")) {
        device.type = enum_from_json(device_type_names, *type);
    }
    if (const json* guid = find_member(value, "guid")) {
        device.guid = string_from_json(*guid, what + ".guid");
    }
    if (const json* name = find_member(value, "name")) {
        device.name = string_from_json(*name, what + ".name");
    }
    if (const json* uid = find_member(value, "uid")) {
        device.uid = string_from_json(*uid, what + ".uid");
    }
    return device;
}

// Members missing from the element keep the port's current (default) values.
void read_port(const json& value, const std::string& what, PortConfig& port) {
    require_object(value, what);
    if (const json* connected = find_member(value, "connected")) {
        port.connected = bool_from_json(*connected, what + ".connected");
    }
    if (const json* device = find_member(value, "device")) {
        port.device = read_device(*device, what + ".device");
    }
    if (const json* pak = find_member(value, "pak")) {
        port.pak = enum_from_json(pak_type_names, *pak);
    }
    if (const json* bindings = find_member(value, "bindings")) {
        port.bindings = read_bindings(*bindings, what + ".bindings");
    }
    if (const json* profile = find_member(value, "profile")) {
        port.profile = string_from_json(*profile, what + ".profile");
    }
}

Profile read_profile(const json& value, const std::string& what) {
    require_object(value, what);
    Profile profile;
    if (const json* name = find_member(value, "name")) {
        profile.name = string_from_json(*name, what + ".name");
    }
    if (const json* bindings = find_member(value, "bindings")) {
        profile.bindings = read_bindings(*bindings, what + ".bindings");
    }
    return profile;
}

InputConfig parse_input_text(const std::string& text) {
    const json root = json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/false);

    InputConfig config;
    if (!root.is_object()) {
        return config;
    }
    if (const json* ports = find_member(root, "ports"); ports != nullptr && ports->is_array()) {
        // Elements past the fourth are ignored; missing ones leave their port as it was.
        for (std::size_t i = 0; i < port_count && i < ports->size(); ++i) {
            read_port((*ports)[i], "ports[" + std::to_string(i) + "]", config.ports[i]);
        }
    }
    if (const json* profiles = find_member(root, "profiles"); profiles != nullptr && profiles->is_array()) {
        config.profiles.clear();
        for (std::size_t i = 0; i < profiles->size(); ++i) {
            Profile profile = read_profile((*profiles)[i], "profiles[" + std::to_string(i) + "]");
            if (!profile.name.empty()) {
                config.profiles.push_back(std::move(profile));
            }
        }
    }
    return config;
}

// ---- writing -------------------------------------------------------------------

json bindings_to_json(const Bindings& bindings) {
    json object = json::object();
    for (std::size_t i = 0; i < n64_input_count; ++i) {
        const Binding& binding = bindings[i];
        object[std::string(n64_inputs[i].id)] = {
            {"source", enum_to_name(binding_source_names, binding.source)},
            {"code", binding.code},
            {"dir", binding.dir},
        };
    }
    return object;
}

json port_to_json(const PortConfig& port) {
    return {
        {"connected", port.connected},
        {"device",
         {
             {"type", enum_to_name(device_type_names, port.device.type)},
             {"guid", port.device.guid},
             {"name", port.device.name},
             {"uid", port.device.uid},
         }},
        {"pak", enum_to_name(pak_type_names, port.pak)},
        {"bindings", bindings_to_json(port.bindings)},
        {"profile", port.profile},
    };
}

json config_to_json(const InputConfig& config) {
    json ports = json::array();
    for (const PortConfig& port : config.ports) {
        ports.push_back(port_to_json(port));
    }
    json profiles = json::array();
    for (const Profile& profile : config.profiles) {
        profiles.push_back({{"name", profile.name}, {"bindings", bindings_to_json(profile.bindings)}});
    }
    return {{"ports", std::move(ports)}, {"profiles", std::move(profiles)}};
}

} // namespace

bool input_json_exists() {
    std::error_code error;
    const fs::file_status status = fs::status(input_json_path(), error);
    return !error && fs::exists(status);
}

bool write_input_config(const InputConfig& config) {
    const fs::path path = input_json_path();
    // MENDED: the text is made before the file is opened; invalid UTF-8 left an empty input.json, losing the set-up.
    std::string text;
    try {
        // json's objects keep their members sorted by key; strings stay raw UTF-8.
        text = config_to_json(config).dump(4);
    } catch (const json::exception& error) {
        platform::log_line(platform::LogChannel::app, "failed to write \"%s\": %s", path.string().c_str(),
                           error.what());
        return false;
    }
    text += '\n';

    // MENDED: written beside the file and moved over it; written in place, an interrupted write lost the file.
    // A link named input.json keeps pointing at its file.
    const fs::path target = platform::final_link_target(path);
    // MENDED: a link to a device or a FIFO had its target replaced by a file (as the
    // superuser even /dev/null); only a regular file, or nothing, is ever replaced.
    // Like a file that does not open, this fails the write quietly.
    if (platform::is_other_than_regular_file(target)) {
        return false;
    }
    // MENDED: a file the user made read-only (or unreadable) was replaced all the same,
    // the rename needing only the folder's permission, and no copy of it is kept. It
    // stays, as a read-only Controller Pak does, until the user makes it writable.
    if (platform::is_read_only_file(target)) {
        return false;
    }
    fs::path temp = target;
    temp += ".temp";
    bool written = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out.is_open()) {
            return false;
        }
        out << text;
        out.flush();
        written = out.good();
        out.close();
        written = written && !out.fail();
    }
    if (!written || !platform::replace_file_write_through(temp, target)) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return false;
    }
    return true;
}

InputConfig read_input_config() {
    const fs::path path = input_json_path();
    // Stays the defaults unless the whole file reads without error.
    InputConfig config;
    if (!input_json_exists()) {
        if (write_input_config(config)) {
            platform::log_line(platform::LogChannel::app, "no input.json; wrote defaults to \"%s\"",
                               path.string().c_str());
        } else {
            platform::log_line(platform::LogChannel::app, "no input.json; could not write defaults to \"%s\"",
                               path.string().c_str());
        }
    } else if (const platform::FileRead file = platform::read_regular_file(path, platform::settings_file_limit);
               !file.ok()) {
        // A folder, device or unreadable file in its place is left as it is.
        trelic::config::report_unreadable("input.json", file);
    } else {
        const std::string text = file.text();
        try {
            config = parse_input_text(text);
            platform::log_line(platform::LogChannel::app, "loaded input config from \"%s\"", path.string().c_str());
        } catch (const json::parse_error& error) {
            trelic::config::report_parse_error("input.json", text, error);
        } catch (const json::exception& error) {
            trelic::config::report_value_error("input.json", error.what());
        } catch (const ShapeError& error) {
            trelic::config::report_value_error("input.json", error.what());
        }
    }
    replace_saved_input_config(config);
    return config;
}

} // namespace qev::input_config
