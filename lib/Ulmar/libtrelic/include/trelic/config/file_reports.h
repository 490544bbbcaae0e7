#pragma once
// The lines that say why a settings file the user may have edited was not taken,
// so that each kind of fault reads differently: a file that cannot be read (with
// the system's reason), text that is not JSON (with the line and column where it
// stops being JSON), and JSON whose values are of the wrong kind (with the key).
// Each line ends in what is used instead ("using defaults", or a backup copy's
// name). The readers of every settings and data file the user may edit share them.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/file_read.h"

namespace trelic::config {

/// "line:column" (from 1) of the byte offset a parse error gives: the column of the
/// character at which the text stopped being JSON.
std::string text_place(std::string_view text, std::size_t byte_offset);

/// Why a file was not taken, the texts the reports below begin with:
/// "cannot read <file> (<reason>)"
std::string unreadable_text(const char* file_name, const platform::FileRead& file);
/// "<file> parse error at <line>:<column> (<what the parser expected>)"
std::string parse_error_text(const char* file_name, std::string_view text, const nlohmann::json::parse_error& error);
/// "<file>: <problem>", for a value of the wrong kind (the problem names its key).
std::string value_error_text(const char* file_name, const std::string& problem);

/// "<why>; using <what stands in>": the file was not taken, and `stands_in` ("defaults",
/// or the backup copy read instead) was.
void report_not_taken(const std::string& why, const std::string& stands_in);

/// "cannot read <file> (<reason>); using defaults"
void report_unreadable(const char* file_name, const platform::FileRead& file);

/// "<file> parse error at <line>:<column> (<what the parser expected>); using defaults"
void report_parse_error(const char* file_name, std::string_view text, const nlohmann::json::parse_error& error);

/// "<file>: <problem>; using defaults", for a value of the wrong kind (the problem names its key).
void report_value_error(const char* file_name, const std::string& problem);

} // namespace trelic::config
