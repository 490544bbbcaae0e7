// controls.json and its ".bak" of any contents (the input cut in two), loaded as the
// UI's start-up does; whatever the table then holds is saved, and loading that file
// into a fresh table gives the same document again.
#include <cstdint>
#include <span>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/profiles_file.h"

namespace {

// Text that is not UTF-8 has no JSON form: such a table could never be saved again.
bool has_json_text(const nlohmann::json& document) {
    try {
        (void)document.dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = fuzz::scratch_folder() / "controls.json";
    const auto parts = fuzz::split_input({data, size});
    fuzz::write_or_remove_file(path, parts.first);
    auto backup = path;
    backup += ".bak";
    fuzz::write_or_remove_file(backup, parts.second);

    trelicinput::profile_table() = trelicinput::ProfileTable{};
    trelicinput::load_profiles(path);
    const nlohmann::json loaded = trelicinput::build_profiles_document();
    // Checked apart from the save, so a finding tells a table without a text form
    // from a file that could not be written.
    FUZZ_CHECK(has_json_text(loaded));
    FUZZ_CHECK(trelicinput::save_profiles(path));

    trelicinput::profile_table() = trelicinput::ProfileTable{};
    FUZZ_CHECK(trelicinput::load_profiles(path));
    FUZZ_CHECK(trelicinput::build_profiles_document() == loaded);
    return 0;
}
