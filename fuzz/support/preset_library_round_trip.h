#pragma once
// A preset library file of any contents, read as the developer tools read one: either
// the library's exceptions report it, or the presets it gives are written and read back
// to the same document. One body for every preset kind.
#include <cstdint>
#include <exception>
#include <map>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "renderer/common/preset_library_file.h"

template <class P>
int presetLibraryRoundTrip(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::map<std::string, P> presets;
    try {
        nlohmann::json root;
        in >> root;
        Vexo::readPresetLibrary(presets, root);
    } catch (const std::exception&) {
        return 0;
    }
    nlohmann::json written;
    Vexo::writePresetLibrary(presets, written);
    std::map<std::string, P> reread;
    Vexo::readPresetLibrary(reread, nlohmann::json::parse(written.dump()));
    FUZZ_CHECK(reread.size() == presets.size());
    nlohmann::json rewritten;
    Vexo::writePresetLibrary(reread, rewritten);
    FUZZ_CHECK(rewritten == written);
    return 0;
}
