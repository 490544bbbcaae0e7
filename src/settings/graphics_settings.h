#pragma once
// graphics.json in the configuration folder: the renderer's settings as the port
// loads them at start-up.
//
// One reader, one writer: the port reads graphics.json once, at start-up, through
// load_graphics_config, and writes it only from there, when the file is missing.
// From then on the settings UI's "graphics" option store is the only writer (and
// reads it once more when it loads); save_graphics_config and
// save_current_graphics_config are not to be called once that store is loaded.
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
/// previous file as "graphics.json.bak"; true when every byte reached the file and
/// it replaced the old one. A failed write leaves the old file as it was.
bool save_graphics_config(const pallix::renderer::GraphicsConfig& config);

/// Writes the currently published configuration through save_graphics_config.
bool save_current_graphics_config();

/// The reading half of load_graphics_config, on any path (without publishing).
pallix::renderer::GraphicsConfig read_graphics_file(const std::filesystem::path& path);

/// The writing half of save_graphics_config, on any path.
bool write_graphics_file(const std::filesystem::path& path, const pallix::renderer::GraphicsConfig& config);

} // namespace qev
