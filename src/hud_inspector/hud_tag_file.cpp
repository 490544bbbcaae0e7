#include "qev/hud_inspector/hud_tag_file.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "qev/hud/hud_classifier.h"
#include "trelic/backup_file.h"

namespace qev {

static_assert(HudClassCount == HudSides + 1);

namespace {

// Of the file's text that the parser quotes, the bytes nearest the error.
constexpr std::size_t quoted_bytes_kept = 32;

// Printable ASCII stays; any other byte becomes \xNN.
std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof(escaped), "\\x%02X", byte);
            out += escaped;
        }
    }
    return out;
}

// The parser's message keeps its place ("line L, column C"); the file's text it quotes
// after "last read: '" (the whole of a long string, say) keeps its last bytes only.
std::string printable_parse_error(const std::string& what) {
    constexpr std::string_view quote_start = "; last read: '";
    const std::size_t start = what.find(quote_start);
    if (start == std::string::npos) {
        return printable(what);
    }
    const std::size_t content = start + quote_start.size();
    std::size_t end = what.rfind("'; expected ");
    if (end == std::string::npos || end < content) {
        end = what.size() > content && what.back() == '\'' ? what.size() - 1 : what.size();
    }
    std::string_view quoted = std::string_view(what).substr(content, end - content);
    const bool cut = quoted.size() > quoted_bytes_kept;
    if (cut) {
        quoted.remove_prefix(quoted.size() - quoted_bytes_kept);
    }
    return printable(std::string_view(what).substr(0, content)) + (cut ? "..." : "") + printable(quoted) +
           printable(std::string_view(what).substr(end));
}

} // namespace

HudTagFileReading parse_hud_tag_file(std::istream& text) {
    HudTagFileReading reading;
    try {
        // The stream reader stops after the first value: trailing text is not an error.
        text >> reading.document;
        reading.outcome = HudTagFileReading::Outcome::parsed;
    } catch (const nlohmann::json::exception& error) {
        reading.outcome = HudTagFileReading::Outcome::malformed;
        // MENDED: the message was the parser's own, which quotes the file's bytes as they are (a long string
        // whole, escape sequences, text that is not UTF-8) into the program's log; it is printed in a safe form.
        reading.error = printable_parse_error(error.what());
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
