#pragma once
// The size an SVG file gives itself, parsed once per version of the file: a page built
// again makes new elements for the same icons, and librsvg's parse is the dear part.
#include <string>
#include <unordered_map>

#include "uidoc/render_interface.h"

namespace uidoc {

class Document;

/// The file's own size in px (0 x 0 when it cannot be read or gives none). A file
/// written again since (another modification time or length) is read again.
Vector2i svg_file_intrinsic_size(const std::string& file);

/// What one layout learns of SVG files: each source is looked for on disk once and each
/// file's version checked once, however many elements show it.
class SvgSizeLookup {
public:
    /// The document's resolve_path, once per source.
    const std::string& resolve(const Document& document, const std::string& source);
    /// svg_file_intrinsic_size, once per file.
    Vector2i size_of(const std::string& file);

private:
    std::unordered_map<const Document*, std::unordered_map<std::string, std::string>> resolved_;
    std::unordered_map<std::string, Vector2i> sizes_;
};

} // namespace uidoc
