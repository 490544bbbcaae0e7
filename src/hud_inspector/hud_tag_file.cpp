#include "qev/hud_inspector/hud_tag_file.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "qev/hud/hud_classifier.h"
#include "trelic/backup_file.h"

namespace qev {

static_assert(HudClassCount == HudSides + 1);

HudTagFileReading parse_hud_tag_file(std::istream& text) {
    HudTagFileReading reading;
    try {
        // The stream reader stops after the first value: trailing text is not an error.
        text >> reading.document;
        reading.outcome = HudTagFileReading::Outcome::parsed;
    } catch (const nlohmann::json::exception& error) {
        reading.outcome = HudTagFileReading::Outcome::malformed;
        reading.error = error.what();
        reading.document = nlohmann::json();
    }
    return reading;
}

HudTagFileReading read_hud_tag_file(const std::filesystem::path& path) {
    std::ifstream file = trelic::open_regular_input(path, std::ios::binary);
    if (!file.is_open()) {
        return {};
    }
    return parse_hud_tag_file(file);
}

HudTags hud_tags_from_document(const nlohmann::json& document) {
    HudTags tags;
    if (!document.is_object()) {
        return tags;
    }
    for (int32_t hudClass = 0; hudClass < HudClassCount; ++hudClass) {
        const auto list = document.find(hud_class_name(hudClass));
        if (list == document.end() || !list->is_array()) {
            continue;
        }
        for (const nlohmann::json& identity : *list) {
            if (identity.is_string()) {
                tags[identity.get<std::string>()] = hudClass;
            }
        }
    }
    return tags;
}

nlohmann::json merge_hud_overrides(nlohmann::json document, const HudTags& overrides) {
    if (!document.is_object()) {
        document = nlohmann::json::object();
    }
    document["help"] = hud_tag_file_help;
    for (int32_t hudClass = 0; hudClass < HudClassCount; ++hudClass) {
        nlohmann::json& list = document[hud_class_name(hudClass)];
        if (!list.is_array()) {
            list = nlohmann::json::array();
        }
    }
    std::vector<std::pair<std::string, int32_t>> ordered(overrides.begin(), overrides.end());
    std::sort(ordered.begin(), ordered.end());
    for (const auto& [identity, hudClass] : ordered) {
        for (int32_t listed = 0; listed < HudClassCount; ++listed) {
            nlohmann::json& list = document[hud_class_name(listed)];
            nlohmann::json kept = nlohmann::json::array();
            for (nlohmann::json& element : list) {
                if (!(element.is_string() && element.get_ref<const std::string&>() == identity)) {
                    kept.push_back(std::move(element));
                }
            }
            list = std::move(kept);
        }
        // hud_class_name names any class outside the table "center".
        document[hud_class_name(hudClass)].push_back(identity);
    }
    return document;
}

std::string hud_tag_file_text(const nlohmann::json& document) {
    return document.dump(4, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

} // namespace qev
