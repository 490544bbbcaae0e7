// hud.json of any contents: reading never throws; a document that parses gives tags,
// and merging overrides into it keeps every key the file owns, leaves each override
// in exactly its own class list, and writes text that reads back as the same document.
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "qev/hud/hud_classifier.h"
#include "qev/hud_inspector/hud_tag_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    const qev::HudTagFileReading reading = qev::parse_hud_tag_file(text);
    if (reading.outcome != qev::HudTagFileReading::Outcome::parsed) {
        FUZZ_CHECK(!reading.error.empty());
        return 0;
    }
    const qev::HudTags tags = qev::hud_tags_from_document(reading.document);

    // Every tag retagged one class on, and one identity the file may not hold.
    qev::HudTags overrides{{"tex:0x00376330", qev::HudSides}};
    for (const auto& [identity, hudClass] : tags) {
        overrides[identity] = (hudClass + 1) % qev::HudClassCount;
    }
    const nlohmann::json merged = qev::merge_hud_overrides(reading.document, overrides);
    const qev::HudTags after = qev::hud_tags_from_document(merged);
    for (const auto& [identity, hudClass] : overrides) {
        const auto found = after.find(identity);
        FUZZ_CHECK(found != after.end() && found->second == hudClass);
        int32_t lists = 0;
        for (int32_t listed = 0; listed < qev::HudClassCount; ++listed) {
            for (const nlohmann::json& element : merged[qev::hud_class_name(listed)]) {
                lists += element.is_string() && element.get_ref<const std::string&>() == identity ? 1 : 0;
            }
        }
        FUZZ_CHECK(lists == 1);
    }
    if (reading.document.is_object()) {
        for (const auto& [key, value] : reading.document.items()) {
            bool owned = key == "help";
            for (int32_t listed = 0; listed < qev::HudClassCount; ++listed) {
                owned = owned || key == qev::hud_class_name(listed);
            }
            FUZZ_CHECK(owned || merged.at(key) == value);
        }
    }

    std::istringstream written(qev::hud_tag_file_text(merged));
    const qev::HudTagFileReading again = qev::parse_hud_tag_file(written);
    FUZZ_CHECK(again.outcome == qev::HudTagFileReading::Outcome::parsed);
    FUZZ_CHECK(qev::hud_tags_from_document(again.document) == after);
    return 0;
}
