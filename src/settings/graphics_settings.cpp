#include "qev/settings/graphics_settings.h"

#include <exception>
#include <fstream>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/file_read.h"
#include "platform/log.h"
#include "qev/settings/config_folder.h"
#include "qev/settings/graphics_config_json.h"
#include "qev/settings/settings_file_reports.h"

namespace qev {

using pallix::renderer::GraphicsConfig;

std::filesystem::path graphics_config_path() {
    return get_config_dir() / "graphics.json";
}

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
    // A folder, device or unreadable file in its place is refused and left as it is.
    const platform::FileRead file = platform::read_regular_file(path, platform::settings_file_limit);
    if (!file.ok()) {
        settings::report_unreadable("graphics.json", file);
        return GraphicsConfig{};
    }
    const std::string text = file.text();
    try {
        // The whole text is one value: anything after it is refused, as in input.json.
        GraphicsConfig config = graphics_config_from_json(nlohmann::json::parse(text));
        platform::log_line(platform::LogChannel::app, "loaded graphics config from \"%s\"", path.string().c_str());
        return config;
    } catch (const nlohmann::json::parse_error& error) {
        settings::report_parse_error("graphics.json", text, error);
    } catch (const std::exception& failure) {
        settings::report_value_error("graphics.json", failure.what());
    }
    return GraphicsConfig{};
}

bool write_graphics_file(const std::filesystem::path& path, const GraphicsConfig& config) {
    // In place, without a temporary file: the port writes the file only when it
    // is missing at start-up, before anything else reads it.
    std::ofstream file(path, std::ios::out | std::ios::trunc);
    if (!file.is_open()) {
        return false;
    }
    try {
        file << graphics_config_to_json(config).dump(4) << '\n';
        // MENDED: flushed before the check; a full disk was reported as success.
        file.flush();
        return file.good();
    } catch (const std::exception& failure) {
        platform::log_line(platform::LogChannel::app, "failed to write \"%s\": %s", path.string().c_str(),
                           failure.what());
        return false;
    }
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
