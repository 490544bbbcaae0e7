#include "trelic/config/file_reports.h"

#include <algorithm>

#include "platform/log.h"

namespace trelic::config {

namespace {

// The parser's own text without its exception tag, its place (the line gives it as
// line:column) and the raw text it last read, which may hold line breaks and control
// characters: "[json.exception.parse_error.101] parse error at line 1, column 5: syntax
// error ... - invalid literal; last read: '...'; expected end of input" gives "syntax
// error ... - invalid literal; expected end of input".
std::string parser_detail(const nlohmann::json::parse_error& error) {
    std::string what = error.what();
    const std::size_t place = what.find("parse error");
    const std::size_t colon = place == std::string::npos ? std::string::npos : what.find(": ", place);
    if (colon != std::string::npos) {
        what.erase(0, colon + 2);
    }
    const std::size_t last_read = what.find("; last read: '");
    if (last_read != std::string::npos) {
        const std::size_t expected = what.rfind("'; expected");
        what.erase(last_read, expected != std::string::npos && expected > last_read ? expected + 1 - last_read
                                                                                     : std::string::npos);
    }
    return what;
}

} // namespace

std::string text_place(std::string_view text, std::size_t byte_offset) {
    // The parser counts the character it stopped at: offset 1 is the first one.
    const std::size_t stop = std::min(byte_offset > 0 ? byte_offset - 1 : 0, text.size());
    const std::string_view before = text.substr(0, stop);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t line_start = before.rfind('\n');
    const std::size_t column = stop - (line_start == std::string_view::npos ? 0 : line_start + 1) + 1;
    return std::to_string(line) + ":" + std::to_string(column);
}

std::string unreadable_text(const char* file_name, const platform::FileRead& file) {
    return std::string("cannot read ") + file_name + " (" + file.problem() + ")";
}

std::string parse_error_text(const char* file_name, std::string_view text, const nlohmann::json::parse_error& error) {
    return std::string(file_name) + " parse error at " + text_place(text, error.byte) + " (" + parser_detail(error) +
           ")";
}

std::string value_error_text(const char* file_name, const std::string& problem) {
    return std::string(file_name) + ": " + problem;
}

void report_not_taken(const std::string& why, const std::string& stands_in) {
    platform::log_line(platform::LogChannel::app, "%s; using %s", why.c_str(), stands_in.c_str());
}

void report_unreadable(const char* file_name, const platform::FileRead& file) {
    report_not_taken(unreadable_text(file_name, file), "defaults");
}

void report_parse_error(const char* file_name, std::string_view text, const nlohmann::json::parse_error& error) {
    report_not_taken(parse_error_text(file_name, text, error), "defaults");
}

void report_value_error(const char* file_name, const std::string& problem) {
    report_not_taken(value_error_text(file_name, problem), "defaults");
}

} // namespace trelic::config
