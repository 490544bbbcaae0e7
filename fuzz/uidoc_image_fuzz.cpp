// The document engine's image readers on any bytes: after the first byte, the input is
// an image file for stb (first byte even) or an SVG document rasterised at a size the
// second and third bytes choose, and asked its own size (first byte odd). Nothing may
// crash, a decoded image has exactly the pixels its size says, and a document's own
// size lies within the largest image side.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "uidoc/image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const std::span<const uint8_t> rest(data + 3, size - 3);
    std::optional<uidoc::ImageData> image;
    if ((data[0] & 1) == 0) {
        image = uidoc::decode_image(rest);
    } else {
        image = uidoc::rasterise_svg(rest, {data[1] % 65, data[2] % 65});
        const std::optional<uidoc::Vector2i> own = uidoc::svg_intrinsic_size(rest);
        if (own && (own->x < 1 || own->y < 1 || own->x > uidoc::max_image_side || own->y > uidoc::max_image_side)) {
            std::abort();
        }
    }
    if (image && (image->size.x <= 0 || image->size.y <= 0 || image->size.x > uidoc::max_image_side ||
                  image->size.y > uidoc::max_image_side ||
                  image->rgba.size() != static_cast<size_t>(image->size.x) * static_cast<size_t>(image->size.y) * 4)) {
        std::abort();
    }
    return 0;
}
