#pragma once
// What the installer needs of a package's "mod.json": the document checked for the
// members every manifest must have, with their types, and the id, name and version read.
// The mod's options, dependencies and libraries are only checked for their JSON types;
// opening the mod reads them in full.
#include <cstdint>
#include <string>
#include <vector>

#include "trelic/version.h"

namespace trelicui {

struct ModManifestSummary {
    std::string mod_id;
    std::string display_name;
    trelic::Version version{-1, -1, -1, {}};
};

/// False for anything that is not a usable manifest, including an id that could name a
/// file outside the mod's own folders.
bool read_mod_manifest_summary(const std::vector<uint8_t>& bytes, ModManifestSummary& summary);

/// An id that is empty, "." or "..", or holds a path separator, a drive colon or a NUL.
bool is_unsafe_mod_id(const std::string& mod_id);

} // namespace trelicui
