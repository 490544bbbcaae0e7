#pragma once
// A fuzz input read as the pack loader reads a pack's vexo.json: text that is no JSON,
// or a member of the wrong type, gives no database (the loader drops the pack's).
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "renderer/textures/replacement_database.h"

inline std::optional<Vexo::ReplacementDatabase> readFuzzDatabase(std::string_view text) {
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        return std::nullopt;
    }
    Vexo::ReplacementDatabase database;
    try {
        database.read(json);
    } catch (const nlohmann::json::type_error&) {
        return std::nullopt;
    }
    return database;
}
