#pragma once
// The UI's asset files (fonts, icons, images) that could not be used. Each is said once on
// standard error, with the file and the reason, and the UI goes on without it: a missing
// icon leaves its box empty, a missing font leaves its glyphs to the other faces.
#include <filesystem>
#include <string>
#include <string_view>

namespace uidoc {

/// Says, the first time a file is named, "[uidoc] Cannot use "<file>": <problem>".
/// Thread-safe; later reports of the same file are dropped.
void report_asset_problem(const std::filesystem::path& file, std::string_view problem);

/// Why a file that could not be read was not: "no such file" when it is not there,
/// "the file cannot be read" otherwise.
std::string file_problem(const std::filesystem::path& file);

} // namespace uidoc
