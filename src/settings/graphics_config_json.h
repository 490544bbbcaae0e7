#pragma once
// GraphicsConfig as the JSON object of graphics.json: the 13 keys, their value
// forms and the rules for values of the wrong form.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "pallix/graphics_config.h"

namespace qev {

/// The object with all 13 keys; enum values by name.
nlohmann::json graphics_config_to_json(const pallix::renderer::GraphicsConfig& config);

/// Reads the keys of `root` over the defaults: a missing key keeps its default,
/// unknown keys are ignored, an enum name outside its table gives the table's
/// first value. Throws std::runtime_error when `root` is not an object or a key
/// holds a JSON type its field cannot take, so a caller never sees a partly read record.
/// Each value taken as another (a name outside its table) is described in `refused`,
/// when given, as `"key": <value> names no choice; using "<name>"`.
pallix::renderer::GraphicsConfig graphics_config_from_json(const nlohmann::json& root,
                                                           std::vector<std::string>* refused = nullptr);

} // namespace qev
