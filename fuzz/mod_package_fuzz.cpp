// A dropped zip of any contents, installed as a container and as a package, and the same
// bytes read as a "mod.json": whatever is staged lies in the mods folder, nothing is
// written anywhere else, and cancelling leaves the mods folder as it was.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz_support.h"
#include "trelic/game_registry.h"
#include "trelic/mods/mod_context.h"
#include "trelicui/mod_installer.h"

namespace fs = std::filesystem;

namespace {

// Purely lexical, so neither path has to exist. With folder "/m", "/m/a/../b" normalises to "/m/b"
// and gives "b", which passes; "/m/../x" gives "../x", which fails. An empty result means no
// relative path could be formed and counts as outside; the folder itself gives "." and counts as
// inside.
bool lies_in(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
    return !relative.empty() && *relative.begin() != ".." && !relative.is_absolute();
}

// Directories count as well as files, so a folder left behind shows up too. An iteration error
// ends the walk and the count so far is returned.
size_t count_files(const fs::path& folder) {
    size_t count = 0;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        ++count;
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path root = fuzz::scratch_folder();
    // The fuzzer calls this function many times in one process; the static's initialiser registers
    // the path on the first call only, before the mods directory is asked for.
    static const bool registered = [&] {
        trelic::register_config_path(root / "app");
        return true;
    }();
    (void)registered;
    const fs::path mods = trelic::mods::get_mods_directory();
    const fs::path dropped = root / "dropped";
    std::error_code ignored;
    fs::remove_all(mods, ignored);
    fs::create_directories(mods);
    fs::create_directories(dropped);
    // Taken once both folders exist and before the dropped file is written, so the later
    // comparison sees only what an installation left.
    const size_t files_before = count_files(root);

    for (const char* name : {"drop.zip", "drop.tlm"}) {
        const fs::path source = dropped / name;
        fuzz::write_file(source, {data, size});
        trelicui::ModInstaller::Result result;
        trelicui::start_mod_installation({source}, result);
        for (const trelicui::ModInstaller::Installation& installation : result.pending_installations) {
            FUZZ_CHECK(lies_in(installation.mod_path, mods));
            for (const fs::path& library : installation.additional_files) {
                FUZZ_CHECK(lies_in(library, mods));
            }
        }
        // Order matters: cancelling has to empty the mods folder by itself, and the dropped file
        // is removed before counting because it would add one to the total.
        std::vector<std::string> errors;
        trelicui::cancel_mod_installation(result, errors);
        FUZZ_CHECK(errors.empty());
        FUZZ_CHECK(fs::is_empty(mods));
        fs::remove(source, ignored);
        FUZZ_CHECK(count_files(root) == files_before);
    }

    trelic::mods::ModManifest manifest;
    std::string error_param;
    // An accepted manifest may have an empty id, which has no name to check.
    if (trelic::mods::parse_manifest(manifest, std::vector<char>(data, data + size), error_param, nullptr) ==
            trelic::mods::ModOpenError::Good &&
        !manifest.mod_id.empty()) {
        FUZZ_CHECK(trelic::mods::name_stays_inside(manifest.mod_id, true));
    }
    return 0;
}
