// "mods.json" and its ".bak" of any contents (fuzz::split_input; an empty part is a
// missing file): what is read is written back and reads again the same.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "fuzz_support.h"
#include "trelic/mods/mod_context.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path path = fuzz::scratch_folder() / "mods.json";
    const fuzz::SplitInput parts = fuzz::split_input({data, size});
    fuzz::write_or_remove_file(path, parts.first);
    std::filesystem::path backup = path;
    backup += ".bak";
    fuzz::write_or_remove_file(backup, parts.second);

    std::string mode = "kept";
    std::unordered_set<std::string> enabled;
    std::vector<std::string> order;
    if (!trelic::mods::read_mods_json(path, mode, enabled, order)) {
        FUZZ_CHECK(mode == "kept" && enabled.empty() && order.empty());
        return 0;
    }
    if (trelic::mods::write_mods_json(path, mode, enabled, order)) {
        std::string mode_again;
        std::unordered_set<std::string> enabled_again;
        std::vector<std::string> order_again;
        FUZZ_CHECK(trelic::mods::read_mods_json(path, mode_again, enabled_again, order_again));
        FUZZ_CHECK(mode_again == mode && enabled_again == enabled && order_again == order);
    }
    return 0;
}
