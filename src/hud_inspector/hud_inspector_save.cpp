// "Save to hud.json": the overrides merged into the file as it is now, through the
// back-up writer, so that a failed save never leaves a torn or emptied hud.json.
#include <fstream>
#include <string>

#include "qev/hud_inspector/hud_inspector.h"
#include "trelic/backup_file.h"

namespace qev {

void HudInspector::save() {
    // Read before writing: a file the user broke by hand is theirs to mend, not ours to replace.
    HudTagFileReading reading = read_hud_tag_file(tagFile_);
    if (reading.outcome == HudTagFileReading::Outcome::malformed) {
        setStatus("hud.json is malformed; preserve or repair it before saving");
        return;
    }
    HudTags overrides;
    {
        const std::lock_guard lock(mutex_);
        overrides = overrideTags_;
    }
    const nlohmann::json document = merge_hud_overrides(std::move(reading.document), overrides);

    bool closed = false;
    {
        std::ofstream file = trelic::open_output_file_with_backup(tagFile_, std::ios::out);
        if (!file.is_open()) {
            setStatus("could not write " + tagFile_.string());
            return;
        }
        file << hud_tag_file_text(document);
        file.flush();
        if (!file.good()) {
            setStatus("could not flush hud.json; existing file preserved");
            return;
        }
        file.close();
        closed = !file.fail();
    }
    if (!closed || !trelic::finalize_output_file_with_backup(tagFile_)) {
        setStatus("could not replace hud.json; existing file preserved");
        return;
    }
    setStatus("saved " + std::to_string(overrides.size()) + " override(s) to hud.json");
}

} // namespace qev
