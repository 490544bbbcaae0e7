/*
 * Keeps a list of module load ranges, filled at each relocation, and searches it to turn a bare
 * address into a readable report. One mutex guards the list in all three functions.
 */
#include "qev/hooks/loaded_modules.h"

#include <cstdio>
#include <mutex>
#include <vector>

#include "qev/module_tags.h"

namespace qev {

namespace {

struct LoadedModule {
    uint32_t tag;
    uint32_t address;
    uint32_t code_bytes;
};

std::mutex modules_mutex;
std::vector<LoadedModule> modules;

// Reads the tag from its top byte down, so 0x474D4752 gives "GMGR"; unprintable bytes become '?'
// to keep the report line readable.
std::string tag_text(uint32_t tag) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((tag >> shift) & 0xFF);
        text += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return text;
}

} // namespace

void note_loaded_module(uint32_t tag, uint32_t address, uint32_t code_bytes) {
    std::lock_guard lock(modules_mutex);
    // Dropping the old entry first keeps one range per tag, so a moved module no longer claims its
    // former addresses.
    std::erase_if(modules, [tag](const LoadedModule& module) { return module.tag == tag; });
    modules.push_back({tag, address, code_bytes});
}

void forget_loaded_modules() {
    std::lock_guard lock(modules_mutex);
    modules.clear();
}

std::string describe_missing_routine(uint32_t address) {
    std::lock_guard lock(modules_mutex);
    for (const LoadedModule& module : modules) {
        // One unsigned test covers both ends: with a module at 0x80100000, address 0x800FFFFC
        // gives 0xFFFFFFFC, which is past any real code size.
        if (address - module.address >= module.code_bytes) {
            continue; // also below the module, where the difference wraps
        }
        char line[256];
        std::snprintf(line, sizeof line,
                      "that is the routine at offset 0x%X of the game's module '%s' (loaded at 0x%08X), which this "
                      "build has not translated: the game stops at the first call into it",
                      address - module.address, tag_text(module.tag).c_str(), module.address);
        return line;
    }
    return {};
}

} // namespace qev
