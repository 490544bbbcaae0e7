#pragma once
// Reading and writing whole JSON files through the ".temp" + ".bak" protocol
// (trelic/backup_file.h); used for the input-profile file "controls.json".
#include <filesystem>
#include <fstream>

#include <nlohmann/json_fwd.hpp>

namespace trelicinput {

/// Parses one JSON value from the stream into `out` (text after it is not examined).
/// False when the stream is not good, holds more than a settings file may
/// (platform::settings_file_limit) or on any JSON error; `out` is then unchanged.
/// The stream is closed in every case.
bool read_json_stream(std::ifstream stream, nlohmann::json& out);

/// read_json_stream on `path`, then on path + ".bak" when that failed.
bool read_json_file_with_backup(const std::filesystem::path& path, nlohmann::json& out);

/// Writes `document` (indent 4, sorted members, no final newline) to path + ".temp" and
/// promotes it, keeping the previous file as path + ".bak". False when anything failed;
/// a failed write leaves `path` and its ".bak" as they were.
bool write_json_file_with_backup(const std::filesystem::path& path, const nlohmann::json& document);

} // namespace trelicinput
