#include "trelic/config/json_file.h"

#include <ios>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "trelic/backup_file.h"

namespace trelicinput {

bool read_json_stream(std::ifstream stream, nlohmann::json& out) {
    if (!stream.good()) {
        stream.close();
        return false;
    }
    // Parsed aside so that a failed read leaves the caller's document as it was.
    nlohmann::json parsed;
    bool parsed_ok = true;
    try {
        // operator>> stops after the first complete value and ignores what follows.
        stream >> parsed;
    } catch (const nlohmann::json::exception&) {
        parsed_ok = false;
    } catch (const std::ios_base::failure&) {
        // The JSON reader pulls from the stream buffer itself, which throws on a read error.
        parsed_ok = false;
    }
    stream.close();
    if (parsed_ok) {
        out = std::move(parsed);
    }
    return parsed_ok;
}

bool read_json_file_with_backup(const std::filesystem::path& path, nlohmann::json& out) {
    if (read_json_stream(trelic::open_regular_input(path), out)) {
        return true;
    }
    return read_json_stream(trelic::open_input_backup_file(path), out);
}

bool write_json_file_with_backup(const std::filesystem::path& path, const nlohmann::json& document) {
    std::string text;
    try {
        text = document.dump(4);
    } catch (const nlohmann::json::exception&) {
        return false; // text that is not UTF-8 has no JSON form
    }

    std::ofstream stream = trelic::open_output_file_with_backup(path, std::ios::binary);
    if (!stream.good()) {
        return false;
    }
    stream << text;
    stream.flush();
    bool written = stream.good();
    stream.close();
    written = written && !stream.fail();
    // MENDED: a ".temp" that could not replace the file (a folder standing at its name)
    // stayed behind; like a half-written one it is of no use, and the previous file
    // stays as it was.
    if (!written || !trelic::finalize_output_file_with_backup(path)) {
        std::filesystem::path temp_path = path;
        temp_path += ".temp";
        std::error_code error;
        std::filesystem::remove(temp_path, error);
        return false;
    }
    return true;
}

} // namespace trelicinput
