// A "mod.json" of any contents, read with an option store and without one (the
// installer's way): a manifest accepted with a store is accepted without one, and an
// accepted id or native library name stays inside its folder.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "trelic/mods/mod_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<char> bytes(data, data + size);
    trelic::mods::ModManifest with_store;
    trelic::config::Config store;
    std::string param = "unchanged";
    const trelic::mods::ModOpenError error = trelic::mods::parse_manifest(with_store, bytes, param, &store);
    trelic::mods::ModManifest without_store;
    std::string other_param;
    const trelic::mods::ModOpenError unchecked =
        trelic::mods::parse_manifest(without_store, bytes, other_param, nullptr);
    if (error == trelic::mods::ModOpenError::Good) {
        FUZZ_CHECK(param == "unchanged");
        FUZZ_CHECK(unchecked == trelic::mods::ModOpenError::Good);
        FUZZ_CHECK(with_store.mod_game_ids.size() == 1);
        FUZZ_CHECK(with_store.mod_id.empty() || trelic::mods::name_stays_inside(with_store.mod_id, true));
        for (const auto& library : with_store.native_libraries) {
            FUZZ_CHECK(trelic::mods::name_stays_inside(library.name, false));
        }
        for (const auto& [id, index] : with_store.dependencies_by_id) {
            FUZZ_CHECK(index < with_store.dependencies.size() && with_store.dependencies[index].mod_id == id);
        }
    }
    return 0;
}
