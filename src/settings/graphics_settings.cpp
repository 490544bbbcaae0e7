#include "qev/settings/graphics_settings.h"

#include <exception>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/file_read.h"
#include "platform/log.h"
#include "qev/settings/config_folder.h"
#include "qev/settings/graphics_config_json.h"
#include "trelic/config/file_reports.h"
#include "trelic/backup_file.h"

namespace qev {

using pallix::renderer::GraphicsConfig;

std::filesystem::path graphics_config_path() {
    return get_config_dir() / "graphics.json";
}

namespace {

constexpr const char* file_name = "graphics.json";
constexpr const char* backup_name = "graphics.json.bak";

// One file's settings, or why they were not taken; and the values it took as others.
struct FileSettings {
    std::optional<GraphicsConfig> config;
    std::string problem;
    std::vector<std::string> refused = {};
};

FileSettings read_settings_of(const std::filesystem::path& path, const char* name) {
    // A folder, device or unreadable file in its place is refused and left as it is.
    const platform::FileRead file = platform::read_regular_file(path, platform::settings_file_limit);
    if (!file.ok()) {
        return {std::nullopt, trelic::config::unreadable_text(name, file)};
    }
    const std::string text = file.text();
    try {
        // The whole text is one value: anything after it is refused, as in input.json.
        std::vector<std::string> refused;
        GraphicsConfig config = graphics_config_from_json(nlohmann::json::parse(text), &refused);
        return {config, {}, std::move(refused)};
    } catch (const nlohmann::json::parse_error& error) {
        return {std::nullopt, trelic::config::parse_error_text(name, text, error)};
    } catch (const std::exception& failure) {
        return {std::nullopt, trelic::config::value_error_text(name, failure.what())};
    }
}

std::filesystem::path with_suffix(const std::filesystem::path& path, const char* suffix) {
    std::filesystem::path result = path;
    result += suffix;
    return result;
}

// The settings UI's option store writes graphics.json too, with options of its own:
// the members of the file on disk that are not ours are carried over unchanged.
void keep_foreign_members(const std::filesystem::path& path, nlohmann::json& root) {
    const platform::FileRead file = platform::read_regular_file(path, platform::settings_file_limit);
    if (!file.ok()) {
        return;
    }
    const nlohmann::json existing = nlohmann::json::parse(file.text(), nullptr, false);
    if (!existing.is_object()) {
        return;
    }
    for (const auto& [key, value] : existing.items()) {
        if (!root.contains(key)) {
            root[key] = value;
        }
    }
}

} // namespace

GraphicsConfig read_graphics_file(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        if (write_graphics_file(path, GraphicsConfig{})) {
            platform::log_line(platform::LogChannel::app, "no graphics.json; wrote defaults to \"%s\"",
                               path.string().c_str());
        } else {
            platform::log_line(platform::LogChannel::app, "no graphics.json; could not write defaults to \"%s\"",
                               path.string().c_str());
        }
        return GraphicsConfig{};
    }
    const FileSettings main = read_settings_of(path, file_name);
    for (const std::string& line : main.refused) {
        platform::log_line(platform::LogChannel::app, "%s: %s", file_name, line.c_str());
    }
    if (main.config) {
        platform::log_line(platform::LogChannel::app, "loaded graphics config from \"%s\"", path.string().c_str());
        return *main.config;
    }
    // MENDED: the copy kept by the last write was never read; a file that is not taken now falls back to it.
    const std::filesystem::path backup = with_suffix(path, ".bak");
    if (!std::filesystem::exists(std::filesystem::symlink_status(backup, error))) {
        trelic::config::report_not_taken(main.problem, "defaults");
        return GraphicsConfig{};
    }
    const FileSettings kept = read_settings_of(backup, backup_name);
    for (const std::string& line : kept.refused) {
        platform::log_line(platform::LogChannel::app, "%s: %s", backup_name, line.c_str());
    }
    if (kept.config) {
        trelic::config::report_not_taken(main.problem, backup_name);
        platform::log_line(platform::LogChannel::app, "loaded graphics config from \"%s\"", backup.string().c_str());
        return *kept.config;
    }
    trelic::config::report_not_taken(main.problem, "defaults");
    trelic::config::report_not_taken(kept.problem, "defaults");
    return GraphicsConfig{};
}

bool write_graphics_file(const std::filesystem::path& path, const GraphicsConfig& config) {
    std::string text;
    try {
        nlohmann::json root = graphics_config_to_json(config);
        keep_foreign_members(path, root);
        text = root.dump(4) + '\n';
    } catch (const std::exception& failure) {
        platform::log_line(platform::LogChannel::app, "failed to write \"%s\": %s", path.string().c_str(),
                           failure.what());
        return false;
    }
    // MENDED: written in place; a kill or a full disk during the write left an empty or cut-short file that every
    // later start refused. Now the new text replaces the file whole, and the previous file is kept as the ".bak".
    bool written = false;
    {
        std::ofstream file = trelic::open_output_file_with_backup(path, std::ios::out | std::ios::binary);
        if (!file.is_open()) {
            return false;
        }
        file << text;
        // MENDED: flushed before the check; a full disk was reported as success.
        file.flush();
        written = file.good();
        file.close();
        written = written && !file.fail();
    }
    if (!written) {
        // What was written is of no use; the file stays as it was.
        std::error_code ignored;
        std::filesystem::remove(with_suffix(path, ".temp"), ignored);
        return false;
    }
    return trelic::finalize_output_file_with_backup(path);
}

GraphicsConfig load_graphics_config() {
    const GraphicsConfig config = read_graphics_file(graphics_config_path());
    pallix::renderer::set_graphics_config(config);
    return config;
}

bool save_graphics_config(const GraphicsConfig& config) {
    return write_graphics_file(graphics_config_path(), config);
}

bool save_current_graphics_config() {
    return save_graphics_config(pallix::renderer::get_graphics_config());
}

} // namespace qev
