#include "trelic/mods/mod_errors.h"

#include <array>
#include <string_view>

namespace trelic::mods {

namespace {

constexpr std::array<std::string_view, 21> open_texts = {
    "Good",
    "Mod does not exist",
    "Mod is not a file or folder",
    "Error reading mod file(s)",
    "Mod is an invalid zip file",
    "Mod is missing a mod.json",
    "Failed to parse mod's mod.json",
    "Mod's mod.json has an invalid schema",
    "Incorrect type for field in mod.json",
    "Missing required field in config schema in mod.json",
    "Incorrect type for field in config schema in mod.json",
    "Invalid default for option in config schema in mod.json",
    "Invalid version string in mod.json",
    "Invalid minimum trelic version string in mod.json",
    "Invalid dependency string in mod.json",
    "Missing required field in mod.json",
    "Duplicate mod found",
    "Mod is for a different game",
    "Invalid disable option dependency in mod.json",
    "Invalid hidden option dependency in mod.json",
    "Duplicate enum strings found in mod.json (enum strings are case insensitive)",
};

constexpr std::array<std::string_view, 8> load_texts = {
    "Good",
    "Invalid game",
    "Mod requires a newer version of this project",
    "Missing dependency",
    "Wrong dependency version",
    "Failed to load mod code",
    "ROM patch mod conflict",
    "Invalid ROM patch",
};

constexpr std::array<std::string_view, 24> code_texts = {
    "Good",
    "Code mod loading internal error",
    "Mod has a symbol file but no binary file",
    "Mod has a binary file but no symbol file",
    "Failed to parse mod symbol file",
    "Dependency is present in mod symbols but not in the manifest",
    "Failed to load offline mod library",
    "Failed to load mod library",
    "Failed to find native export",
    "Failed to trelice mod",
    "Reference symbol does not exist",
    "Imported function not found",
    "Event for callback not found",
    "Function to be replaced does not exist",
    "Function hooks are currently unavailable in this project",
    "Function to be hooked does not exist",
    "Function is not hookable",
    "Failed to find replacement function",
    "Attempted to replace a function that's been patched by the base trelic",
    "Conflicts with other mod",
    "Duplicate exports in mod",
    "Offline treliced mod has a function hooked by another mod",
    "Mod DLL does not specify an API version",
    "Mod DLL has an unsupported API version",
};

template <size_t N>
std::string text_of(const std::array<std::string_view, N>& texts, int32_t value, std::string_view unknown) {
    if (value >= 0 && static_cast<size_t>(value) < N) {
        return std::string(texts[static_cast<size_t>(value)]);
    }
    return std::string(unknown) + std::to_string(value);
}

} // namespace

std::string error_to_string(ModOpenError error) {
    return text_of(open_texts, static_cast<int32_t>(error), "Unknown mod opening error: ");
}

std::string error_to_string(ModLoadError error) {
    return text_of(load_texts, static_cast<int32_t>(error), "Unknown mod loading error ");
}

std::string error_to_string(CodeModLoadError error) {
    return text_of(code_texts, static_cast<int32_t>(error), "Unknown code mod loading error ");
}

} // namespace trelic::mods
