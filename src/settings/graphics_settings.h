#pragma once
// graphics.json in the configuration folder: the renderer's settings as the port
// loads them at start-up.
//
// Two writers share the file without dropping each other's keys: the port writes it at
// start-up when it is missing, the settings UI's "graphics" option store on every apply.
// Each keeps the members of the file on disk that it does not know and writes them back
// as they were (the store's own options such as those the port adds, the port's keys
// that the store has no option for).
#include <filesystem>

#include "pallix/graphics_config.h"

namespace qev {

/// "graphics.json" in the configuration folder.
std::filesystem::path graphics_config_path();

/// Reads graphics.json (creating it with the defaults when it is missing),
/// publishes the result with pallix::renderer::set_graphics_config and returns it.
/// A file that cannot be read or holds a key of the wrong type is reported and
/// left as it is; its ".bak" copy stands in for it, or the defaults when that
/// cannot be taken either.
pallix::renderer::GraphicsConfig load_graphics_config();

/// Writes `config` to graphics.json through "graphics.json.temp", keeping the
/// previous file as "graphics.json.bak" and the members of that file that are not
/// GraphicsConfig's; true when every byte reached the file and
/// it replaced the old one. A failed write leaves the old file as it was.
bool save_graphics_config(const pallix::renderer::GraphicsConfig& config);

/// Writes the currently published configuration through save_graphics_config.
bool save_current_graphics_config();

/// The reading half of load_graphics_config, on any path (without publishing).
pallix::renderer::GraphicsConfig read_graphics_file(const std::filesystem::path& path);

/// The writing half of save_graphics_config, on any path.
bool write_graphics_file(const std::filesystem::path& path, const pallix::renderer::GraphicsConfig& config);

} // namespace qev
