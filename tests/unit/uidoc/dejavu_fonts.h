#pragma once
// The fonts the document engine's tests load: DejaVu from fonts-dejavu-core
// (tools/install-deps.sh). Without them a test is skipped, or fails under CI=true.
#include <filesystem>

#include "missing_tool.h"

namespace uidoc_test {

inline const std::filesystem::path kDejaVuDir = "/usr/share/fonts/truetype/dejavu";
inline const std::filesystem::path kDejaVuSans = kDejaVuDir / "DejaVuSans.ttf";
inline const std::filesystem::path kDejaVuSansBold = kDejaVuDir / "DejaVuSans-Bold.ttf";
inline const std::filesystem::path kDejaVuSansMono = kDejaVuDir / "DejaVuSansMono.ttf";

inline bool dejavu_fonts_missing() {
    return !std::filesystem::exists(kDejaVuSans) || !std::filesystem::exists(kDejaVuSansBold) ||
           !std::filesystem::exists(kDejaVuSansMono);
}

} // namespace uidoc_test

// In a test body: skips it (fails it under CI) when the fonts are not installed.
#define UIDOC_REQUIRE_DEJAVU_FONTS()                                           \
    do {                                                                       \
        if (uidoc_test::dejavu_fonts_missing()) {                              \
            SKIP_OR_FAIL_WITHOUT("fonts-dejavu-core is not installed");        \
        }                                                                      \
    } while (false)
