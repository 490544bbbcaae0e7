/*
 * Reads image files into memory and turns raster or SVG bytes into rows of four-byte RGBA pixels
 * without gaps between them. Loading a raster file chains the reader and the decoder, while the
 * SVG functions take bytes the caller has already read. Failure comes back as an empty optional,
 * and rasterising can also store a reason in a string. Sides are checked against max_image_side
 * before pixel memory is taken.
 */
#include "uidoc/image_file.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <stb_image.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace uidoc {

std::optional<std::vector<uint8_t>> read_file_bytes(const std::filesystem::path& file) {
    // A folder opens as a stream whose first read throws: only regular files are read.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    try {
        // The extra parentheses keep this from being parsed as a function declaration. An empty
        // file yields an empty vector, not nullopt, so the callers check for emptiness themselves.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) return std::nullopt;
        return bytes;
    } catch (const std::ios_base::failure&) {
        return std::nullopt;
    }
}

std::optional<ImageData> decode_image(std::span<const uint8_t> bytes) {
    // stb_image takes the length as an int, so larger input must be refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return std::nullopt;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // The header first: a huge image is refused before any pixel memory is taken.
    if (!stbi_info_from_memory(data, length, &w, &h, &channels) || w <= 0 || h <= 0 || w > max_image_side ||
        h > max_image_side) {
        return std::nullopt;
    }
    // The final 4 asks for RGBA whatever the file stores; channels still reports the file's own
    // count, so the copy below must multiply by 4 and not by it.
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

namespace {

void set_problem(std::string* problem, std::string text) {
    if (problem) *problem = std::move(text);
}

// librsvg's own words, or a general one when it gave none.
std::string rsvg_problem(GError* error, const char* otherwise) {
    return error && error->message ? std::string("librsvg: ") + error->message : std::string(otherwise);
}

} // namespace

// Draws the document into a cairo surface of exactly size pixels, then converts that to RGBA. The
// problem string may be null and is written only on failure.
std::optional<ImageData> rasterise_svg(std::span<const uint8_t> bytes, Vector2i size, std::string* problem) {
    if (bytes.empty()) {
        set_problem(problem, "the file is empty");
        return std::nullopt;
    }
    if (size.x <= 0 || size.y <= 0 || size.x > max_image_side || size.y > max_image_side) {
        set_problem(problem, "it is laid out at " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                                 ", which cannot be drawn");
        return std::nullopt;
    }
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(bytes.data(), bytes.size(), &error);
    if (!handle) {
        set_problem(problem, rsvg_problem(error, "librsvg does not read it as SVG"));
        if (error) g_error_free(error);
        return std::nullopt;
    }
    // cairo_create returns a context in an error state rather than null when the surface failed,
    // so the status can wait until after drawing.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.x, size.y);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0.0, 0.0, static_cast<double>(size.x), static_cast<double>(size.y)};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    if (!drawn) set_problem(problem, rsvg_problem(error, "librsvg cannot draw it"));
    if (error) g_error_free(error);
    cairo_destroy(cr);
    g_object_unref(handle);
    std::optional<ImageData> out;
    if (drawn && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        // Cairo must finish pending drawing before its pixels are read directly.
        cairo_surface_flush(surface);
        const unsigned char* base = cairo_image_surface_get_data(surface);
        // The stride may exceed size.x * 4, so rows are found through it, while the output has no
        // padding.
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
                    // The shifts 16, 8 and 0 pick red, green and blue in turn.
                    const uint32_t v = (p >> (16 - 8 * c)) & 0xFF;
                    // Dividing by alpha restores the straight colour, with a / 2 added to round: v
                    // = 64 at a = 128 gives (16320 + 64) / 128 = 128. Zero alpha has no colour to
                    // restore and would divide by zero.
                    o[c] = static_cast<uint8_t>(a == 0 ? 0 : std::min<uint32_t>(255, (v * 255 + a / 2) / a));
                }
                o[3] = static_cast<uint8_t>(a);
            }
        }
        out = std::move(image);
    } else if (drawn) {
        set_problem(problem, "cairo cannot make its image");
    }
    cairo_surface_destroy(surface);
    return out;
}

// Gives the document's natural size in whole pixels, or nullopt when it cannot be parsed or has no
// usable size.
std::optional<Vector2i> svg_intrinsic_size(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    RsvgHandle* handle = rsvg_handle_new_from_data(bytes.data(), bytes.size(), nullptr);
    if (!handle) return std::nullopt;
    double width = 0.0;
    double height = 0.0;
    std::optional<Vector2i> size;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
        // Percentages or no size at all: the view box still gives the shape.
        gboolean has_viewbox = FALSE;
        RsvgRectangle viewbox{};
        rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &has_viewbox, &viewbox);
        if (has_viewbox) {
            width = viewbox.width;
            height = viewbox.height;
        }
    }
    g_object_unref(handle);
    // The range is tested before rounding: 0.6 is refused although it would round to 1, and 24.5
    // becomes 25. A NaN fails the comparisons too.
    if (width >= 1.0 && height >= 1.0 && width <= max_image_side && height <= max_image_side) {
        size = Vector2i{static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height))};
    }
    return size;
}

} // namespace uidoc
