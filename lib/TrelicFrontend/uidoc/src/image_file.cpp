#include "uidoc/image_file.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <stb_image.h>

#include <fstream>
#include <iterator>

namespace uidoc {

std::optional<std::vector<uint8_t>> read_file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::optional<ImageData> decode_image(std::span<const uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return std::nullopt;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // The header first: a huge image is refused before any pixel memory is taken.
    if (!stbi_info_from_memory(data, length, &w, &h, &channels) || w <= 0 || h <= 0 || w > max_image_side ||
        h > max_image_side) {
        return std::nullopt;
    }
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!pixels) return std::nullopt;
    ImageData out;
    out.size = {w, h};
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return out;
}

std::optional<ImageData> load_image_file(const std::filesystem::path& file) {
    const auto bytes = read_file_bytes(file);
    return bytes ? decode_image(*bytes) : std::nullopt;
}

std::optional<ImageData> rasterise_svg(std::span<const uint8_t> bytes, Vector2i size) {
    if (bytes.empty() || size.x <= 0 || size.y <= 0 || size.x > max_image_side || size.y > max_image_side) {
        return std::nullopt;
    }
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(bytes.data(), bytes.size(), &error);
    if (!handle) {
        if (error) g_error_free(error);
        return std::nullopt;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.x, size.y);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0.0, 0.0, static_cast<double>(size.x), static_cast<double>(size.y)};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    if (error) g_error_free(error);
    cairo_destroy(cr);
    g_object_unref(handle);
    std::optional<ImageData> out;
    if (drawn && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        const unsigned char* base = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        ImageData image;
        image.size = size;
        image.rgba.resize(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4);
        for (int y = 0; y < size.y; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(base + static_cast<ptrdiff_t>(y) * stride);
            for (int x = 0; x < size.x; ++x) {
                // Cairo's pixels are premultiplied ARGB words.
                const uint32_t p = row[x];
                const uint32_t a = p >> 24;
                uint8_t* o = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(size.x) + static_cast<size_t>(x)) * 4];
                for (int c = 0; c < 3; ++c) {
                    const uint32_t v = (p >> (16 - 8 * c)) & 0xFF;
                    o[c] = static_cast<uint8_t>(a == 0 ? 0 : std::min<uint32_t>(255, (v * 255 + a / 2) / a));
                }
                o[3] = static_cast<uint8_t>(a);
            }
        }
        out = std::move(image);
    }
    cairo_surface_destroy(surface);
    return out;
}

} // namespace uidoc
