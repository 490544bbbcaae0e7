// What the base game offers mods by name: exported functions and events.
#include <string>
#include <unordered_map>

#include "section_internals.h"
#include "trelic/overlays.h"

namespace trelic::overlays {

namespace {

// Separate tables: one name can stand in both export maps at once, and each lookup searches just
// its own map.
std::unordered_map<std::string, trelic_func_t*> base_exports;
std::unordered_map<std::string, trelic_func_with_mod_t*> base_exports_with_mod;
std::unordered_map<std::string, int32_t> base_events;

} // namespace

void register_base_export(const std::string& name, trelic_func_t* function) {
    base_exports.try_emplace(name, function);
}

void register_base_export_with_mod(const std::string& name, trelic_func_with_mod_t* function) {
    base_exports_with_mod.try_emplace(name, function);
}

// Builds an address index of the patch sections registered at the time of the call, so those must
// be in place first; with none, no name is registered.
void register_base_exports(const BaseExportAddress* exports) {
    std::unordered_map<uint32_t, trelic_func_t*> patch_functions;
    for (const CodeSection& section : detail::registered_patch_sections()) {
        for (size_t i = 0; i < section.function_count; ++i) {
            // The key is the linked guest address: a section linked at 0x80801000 with a function
            // at offset 0x40 gives 0x80801040. When two functions share an address, emplace keeps
            // the earlier one.
            patch_functions.emplace(section.link_address + section.functions[i].offset,
                                    section.functions[i].host_function);
        }
    }
    for (const BaseExportAddress* entry = exports; entry->name != nullptr; ++entry) {
        const auto found = patch_functions.find(entry->address);
        if (found != patch_functions.end()) {
            register_base_export(entry->name, found->second);
        }
    }
}

void register_base_events(const char* const* names) {
    // MENDED: indices stay dense (0 to count - 1): mods size their event tables by the count.
    for (const char* const* name = names; *name != nullptr; ++name) {
        // The size is taken before the insertion, so it is the next free index. A repeated name
        // adds no entry and leaves no gap: "a", "b", "a", "c" give a = 0, b = 1, c = 2.
        base_events.try_emplace(*name, static_cast<int32_t>(base_events.size()));
    }
}

trelic_func_t* get_base_export(const std::string& name) {
    const auto found = base_exports.find(name);
    return found != base_exports.end() ? found->second : nullptr;
}

trelic_func_with_mod_t* get_base_export_with_mod(const std::string& name) {
    const auto found = base_exports_with_mod.find(name);
    return found != base_exports_with_mod.end() ? found->second : nullptr;
}

int32_t get_base_event_index(const std::string& name) {
    const auto found = base_events.find(name);
    // Indices start at 0, so -1 can't be mistaken for a registered event.
    return found != base_events.end() ? found->second : -1;
}

size_t num_base_events() {
    // Counts distinct names, so it is one above the highest index given out.
    return base_events.size();
}

} // namespace trelic::overlays
