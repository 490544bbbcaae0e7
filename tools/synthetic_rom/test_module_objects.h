#pragma once
// The test modules' MIPS relocatable objects, assembled from
// tools/synthetic_rom/modules at build time and embedded in the library.
#include <cstdint>
#include <span>
#include <string_view>

namespace synthetic_rom {

struct EmbeddedObject {
    std::string_view name; // its source file's stem, e.g. "graphics_manager"
    std::span<const uint8_t> bytes;
};

/// In the order of the source file names.
std::span<const EmbeddedObject> test_module_objects();

} // namespace synthetic_rom
