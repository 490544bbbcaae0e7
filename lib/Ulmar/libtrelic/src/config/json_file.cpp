#include "trelic/config/json_file.h"

#include <ios>
#include <sstream>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/file_read.h"
#include "trelic/backup_file.h"

namespace trelicinput {

bool read_json_stream(std::ifstream stream, nlohmann::json& out) {
    if (!stream.good()) {
        stream.close();
        return false;
    }
    // No more than a settings file may hold is read: a huge file in a settings file's place
    // is refused after its first 16 MiB, not read whole and parsed.
    std::string text;
    char chunk[1 << 16];
    bool too_large = false;
    try {
        while (stream.read(chunk, sizeof chunk) || stream.gcount() > 0) {
            text.append(chunk, static_cast<size_t>(stream.gcount()));
            if (text.size() > platform::settings_file_limit) {
                too_large = true;
                break;
            }
        }
    } catch (const std::ios_base::failure&) {
        stream.close();
        return false;
    }
    const bool read_error = stream.bad();
    stream.close();
    if (read_error || too_large) {
        return false;
    }
    // Parsed aside so that a failed read leaves the caller's document as it was.
    nlohmann::json parsed;
    try {
        // operator>> stops after the first complete value and ignores what follows.
        std::istringstream in(text);
        in >> parsed;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
    out = std::move(parsed);
    return true;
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
