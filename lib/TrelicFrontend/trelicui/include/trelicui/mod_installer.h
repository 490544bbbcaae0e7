#pragma once
// Installing mod packages and texture packs the player hands the program, in two
// phases: start_mod_installation checks the whole batch and writes every file to be
// installed beside its final place under a ".new" name; the caller then either finishes
// (the ".new" files take the final names, a replaced file kept as ".old" until that
// succeeded) or cancels (the ".new" files are removed). Every batch ends in exactly one
// of the two. Runs on the caller's thread; the mods folder changes only on finishing.
#include <filesystem>
#include <string>
#include <vector>

#include "trelic/version.h"

namespace trelicui {

namespace ModInstaller {

/// One staged mod.
struct Installation {
    std::string mod_id;
    std::string display_name;
    trelic::Version version{-1, -1, -1, {}};
    std::filesystem::path mod_path;                      // final path; staged as this + ".new"
    std::vector<std::filesystem::path> additional_files; // native libraries (".so", ".dll") staged with it
    bool needs_overwrite_confirmation = false;           // a final path existed when staged
};

/// The outcome of one batch.
struct Result {
    std::vector<std::string> error_messages;
    std::vector<Installation> pending_installations;
};

/// The batch as the drop handler speaks of it.
using InstallBatch = Result;

} // namespace ModInstaller

/// Empties the result, then checks and stages the paths; never throws for a bad file.
void start_mod_installation(const std::vector<std::filesystem::path>& paths, ModInstaller::Result& result);
/// Moves every staged file into place; one "Unable to rename ..." line per failure.
void finish_mod_installation(ModInstaller::Result& result, std::vector<std::string>& errors);
/// Removes every staged file; `errors` is only cleared.
void cancel_mod_installation(ModInstaller::Result& result, std::vector<std::string>& errors);

} // namespace trelicui
