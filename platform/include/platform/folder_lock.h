#pragma once
// One running copy per settings folder: an advisory lock on a file in the folder, held
// for the process's life. The system drops it when the process ends in any way, a crash
// included, so a stale lock file never keeps the program from starting.
#include <filesystem>
#include <string>

namespace platform {

enum class FolderLockResult {
    taken,      // this process holds the folder now (or already did)
    held,       // another process holds it
    unavailable // the lock file cannot be made or locked: `problem` says why
};

/// Takes the lock of `folder` (its file `lock_file_name`) for the rest of the process.
FolderLockResult take_folder_lock(const std::filesystem::path& folder, const char* lock_file_name,
                                  std::string& problem);

} // namespace platform
