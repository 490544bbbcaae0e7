/*
 * Decides from the text alone whether a relative name stays below its folder, without asking the
 * file system.
 */
#include "trelic/file_names.h"

#include <algorithm>

namespace trelic {

bool name_stays_inside(std::string_view name, bool single_part) {
    if (name.empty() || name.front() == '/') {
        return false;
    }
    for (const char c : name) {
        if (c == ':' || c == '\\' || c == '\0' || (single_part && c == '/')) {
            return false;
        }
    }
    size_t start = 0;
    // Checks whole parts between slashes: "a/../b" is refused at its second part, while "a..b"
    // passes.
    while (start <= name.size()) {
        const size_t slash = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, slash - start);
        if (part == ".." || (single_part && part == ".")) {
            return false;
        }
        start = slash + 1;
    }
    return true;
}

} // namespace trelic
