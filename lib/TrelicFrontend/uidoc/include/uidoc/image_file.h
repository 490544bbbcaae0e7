#pragma once
// Image files for the UI: PNG (and the other formats stb reads) decoded to RGBA8, and
// SVG icons rasterised through librsvg at the size they are laid out at.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "uidoc/render_interface.h"

namespace uidoc {

/// Straight (not premultiplied) R8G8B8A8 pixels, rows packed.
struct ImageData {
    Vector2i size{0, 0};
    std::vector<uint8_t> rgba;
};

/// Neither side of a decoded or rasterised image may exceed this.
constexpr int max_image_side = 8192;

/// Null when the bytes do not decode or the image is larger than max_image_side.
std::optional<ImageData> decode_image(std::span<const uint8_t> bytes);
std::optional<ImageData> load_image_file(const std::filesystem::path& file);
/// The whole SVG document scaled into size (keeping its aspect, centred); null when it
/// does not parse or the size is empty or beyond max_image_side, and then `problem`
/// (when given) says which.
std::optional<ImageData> rasterise_svg(std::span<const uint8_t> bytes, Vector2i size,
                                       std::string* problem = nullptr);
/// The size the SVG document gives itself (its width and height, or its view box), in
/// px; null when it does not parse or gives none.
std::optional<Vector2i> svg_intrinsic_size(std::span<const uint8_t> bytes);
/// The file's bytes; null when it cannot be read.
std::optional<std::vector<uint8_t>> read_file_bytes(const std::filesystem::path& file);

} // namespace uidoc
