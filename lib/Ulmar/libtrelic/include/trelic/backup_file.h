#pragma once
// Files written safely: the new contents go to path + ".temp", the previous file is
// kept as path + ".bak", and readers fall back to the ".bak" copy.
#include <filesystem>
#include <fstream>
#include <ios>
#include <system_error>

namespace trelic {

/// Opens `path` for reading when it is a regular file (after links); anything else
/// standing there (a folder, a FIFO, a device) gives a stream that is not open.
std::ifstream open_regular_input(const std::filesystem::path& path, std::ios_base::openmode mode = std::ios_base::in);

/// Opens `path` for reading; when it cannot be opened, opens path + ".bak" instead.
std::ifstream open_input_file_with_backup(const std::filesystem::path& path,
                                          std::ios_base::openmode mode = std::ios_base::in);

/// Opens path + ".bak" for reading (for readers that could not parse the main file).
std::ifstream open_input_backup_file(const std::filesystem::path& path,
                                     std::ios_base::openmode mode = std::ios_base::in);

/// Opens path + ".temp" for writing; hand it to finalize_output_file_with_backup once closed.
std::ofstream open_output_file_with_backup(const std::filesystem::path& path,
                                           std::ios_base::openmode mode = std::ios_base::out);

/// Puts the closed ".temp" file in place of `path`, keeping the previous file as
/// path + ".bak". False when either step failed; `path` is then left as it was, and
/// `problem`, when given, says why.
bool finalize_output_file_with_backup(const std::filesystem::path& path, std::error_code* problem = nullptr);

} // namespace trelic
