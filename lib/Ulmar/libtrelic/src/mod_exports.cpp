// The tables through which mods find each other's functions and events, and a mod's native
// libraries with the functions they lend it.
#include <optional>

#include "trelic/mods/mod_context.h"

namespace trelic::mods {

void ModHandle::index_exports() {
    for (const size_t function_index : translator_context.exports) {
        exported_functions.emplace(translator_context.functions[function_index].name, function_index);
    }
}

void ModHandle::index_events() {
    for (size_t i = 0; i < translator_context.event_symbols.size(); ++i) {
        events.emplace(translator_context.event_symbols[i].name, i);
    }
}

std::optional<FunctionRef> ModHandle::find_export_function(const std::string& name) const {
    if (const auto found = exported_functions.find(name); found != exported_functions.end()) {
        return code_handle->function_at(found->second);
    }
    if (const auto found = native_library_exports.find(name); found != native_library_exports.end()) {
        return FunctionRef{found->second};
    }
    return std::nullopt;
}

std::optional<uint32_t> ModHandle::find_event_index(const std::string& name) const {
    const auto found = events.find(name);
    if (found == events.end()) {
        return std::nullopt;
    }
    return code_handle->first_event_index() + static_cast<uint32_t>(found->second);
}

CodeModLoadError ModHandle::open_native_library(const NativeLibraryEntry& entry, std::string& detail) {
    // The manifest may name the library with the platform's suffix or without it.
    const std::string suffix = native_library_suffix;
    const bool suffixed = entry.name.size() > suffix.size() && entry.name.ends_with(suffix);
    const std::string file_name = suffixed ? entry.name : entry.name + suffix;
    const std::filesystem::path path = manifest.mod_root_path.parent_path() / file_name;
    native_libraries.push_back(std::make_unique<NativeLibrary>(path));
    const NativeLibrary& library = *native_libraries.back();
    if (!library.loaded()) {
        detail = file_name;
        return CodeModLoadError::FailedToLoadNativeLibrary;
    }
    std::string version_detail;
    if (const CodeModLoadError error = check_api_version(library.api_version, version_detail);
        error != CodeModLoadError::Good) {
        detail = version_detail.empty() ? file_name : file_name + ":" + version_detail;
        return error;
    }
    for (const std::string& function : entry.functions) {
        if (native_library_exports.contains(function)) {
            detail = function;
            return CodeModLoadError::DuplicateExports;
        }
        void* address = library.find(function);
        if (address == nullptr) {
            detail = entry.name + ":" + function;
            return CodeModLoadError::NativeExportNotFound;
        }
        native_library_exports.emplace(function, reinterpret_cast<trelic_func_t*>(address));
    }
    return CodeModLoadError::Good;
}

} // namespace trelic::mods
