/*
 * Keeps one process-wide font record, file and family, which each registration overwrites as a
 * whole; both getters throw std::runtime_error while the family is empty.
 */
#include "trelicui/primary_font.h"

#include <stdexcept>

namespace trelicui {
namespace {
struct PrimaryFont {
    std::string file;
    std::string family;
};
PrimaryFont& primary_font() {
    static PrimaryFont font;
    return font;
}
// The family alone decides: after registering a file with an empty family, has_primary_font_file()
// is true yet both getters still throw.
void require_primary_font() {
    if (primary_font().family.empty())
        throw std::runtime_error("No primary font has been registered. Run trelicui::register_primary_font(...) first.");
}
} // namespace

void register_primary_font(const std::string& file_name, const std::string& family_name) {
    primary_font() = {file_name, family_name};
}

bool has_primary_font_file() { return !primary_font().file.empty(); }

const std::string& get_primary_font_file() {
    require_primary_font();
    return primary_font().file;
}

const std::string& get_primary_font_family() {
    require_primary_font();
    return primary_font().family;
}

} // namespace trelicui
