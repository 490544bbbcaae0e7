// player_layout.json: its reading (a file that is not exactly the expected shape
// is not used at all) and its text.
#include <nlohmann/json.hpp>

#include "qev/input/player_layout.h"

namespace qev::layout {
namespace {

// A missing member takes its default; a member of another type makes the file unreadable.
bool read_bool(const nlohmann::json& port, const char* name, bool& out) {
    const auto found = port.find(name);
    if (found == port.end()) {
        return true;
    }
    if (!found->is_boolean()) {
        return false;
    }
    out = found->get<bool>();
    return true;
}

bool read_string(const nlohmann::json& port, const char* name, std::string& out) {
    const auto found = port.find(name);
    if (found == port.end()) {
        return true;
    }
    if (!found->is_string()) {
        return false;
    }
    out = found->get<std::string>();
    return true;
}

} // namespace

std::optional<std::array<LayoutFilePort, 4>> parse_player_layout(std::string_view text) {
    const nlohmann::json document = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!document.is_object()) { // also what a parse error gives
        return std::nullopt;
    }
    const auto ports = document.find("ports");
    if (ports == document.end() || !ports->is_array() || ports->size() != 4) {
        return std::nullopt;
    }
    std::array<LayoutFilePort, 4> result;
    for (size_t i = 0; i < 4; ++i) {
        const nlohmann::json& port = (*ports)[i];
        if (!port.is_object() || !read_bool(port, "keyboard", result[i].keyboard) ||
            !read_string(port, "guid", result[i].guid) || !read_string(port, "uid", result[i].uid)) {
            return std::nullopt;
        }
    }
    return result;
}

std::string serialize_player_layout(const std::array<LayoutFilePort, 4>& ports) {
    nlohmann::json list = nlohmann::json::array();
    for (const LayoutFilePort& port : ports) {
        list.push_back({{"keyboard", port.keyboard}, {"guid", port.guid}, {"uid", port.uid}});
    }
    const nlohmann::json document = {{"ports", std::move(list)}, {"version", 1}};
    // Names from the system's controllers are written as they are, not escaped.
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace qev::layout
