/*
 * Gives a mod's translated code one interface over two sources: a prebuilt shared library, or code
 * generated in memory from the mod's context. Both handles take the same RuntimeLinks: the library
 * handle copies them into variables the library exports, the live handle passes them to the
 * generator. A failed load or translation is recorded in the usable flag, which has to be checked
 * before imports, reference symbols, section addresses or functions are touched.
 */
#include "trelic/mods/mod_code.h"

#include <dlfcn.h>

#include <cstdio>
#include <sstream>

#include "pallix/scheduling.h"
#include "trelic/function_lookup.h"
#include "trelic/mods/mod_events.h"
#include "trelic/mods/mod_hooks.h"
#include "trelic/overlays.h"

namespace trelic::mods {
namespace {

// The runtime's lookup takes a signed address; the cast keeps the bits, so 0x80001000 arrives as
// -2147479552.
trelic_func_t* lookup_guest_function(uint32_t address) {
    return get_function(static_cast<int32_t>(address));
}

// Both numbers are hexadecimal, the section without a prefix: section 26 at offset 0x120 reads as
// section 1a, offset 0x120.
std::string reference_detail(uint16_t section, uint32_t offset) {
    char text[64];
    std::snprintf(text, sizeof(text), "section: %x func offset: 0x%x", section, offset);
    return text;
}

// A call from the mod into a base-game function: a jal relocation of a reference symbol
// that names a real section.
bool is_reference_call(const TrelicGen::Reloc& reloc) {
    return reloc.type == 4 && reloc.reference_symbol && reloc.target_section != TrelicGen::section_index_import &&
           reloc.target_section != TrelicGen::section_index_event;
}

} // namespace

// The section table is linked by address, not copied, so later changes to it are seen through the
// links.
RuntimeLinks runtime_links(uint32_t base_event_index) {
    RuntimeLinks links;
    links.base_event_index = base_event_index;
    links.trelic_trigger_event = &::trelic_trigger_event;
    links.get_function = &lookup_guest_function;
    links.cop0_status_write = &::cop0_status_write;
    links.cop0_status_read = &::cop0_status_read;
    links.switch_error = &::switch_error;
    links.do_break = &::do_break;
    links.section_addresses = reinterpret_cast<int32_t*>(::section_addresses);
    return links;
}

NativeLibrary::NativeLibrary(const std::filesystem::path& path) {
    // dlopen searches the library paths for a name without a slash; an absolute path makes it open
    // exactly this file.
    const std::filesystem::path full = std::filesystem::absolute(path);
    // Its own symbols stay out of the process's global scope; everything binds at once so that
    // a missing symbol fails the load rather than a later call.
    handle = dlopen(full.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return;
    }
    // The symbol is a variable, not a function, so its value is read through the address. Without
    // it api_version keeps its initial value.
    if (const void* version = dlsym(handle, "trelic_api_version")) {
        api_version = *static_cast<const int32_t*>(version);
    }
}

// Closing can unmap the library, so addresses obtained from find must not be used once this object
// is gone.
NativeLibrary::~NativeLibrary() {
    if (handle != nullptr) {
        dlclose(handle);
    }
}

void* NativeLibrary::find(const std::string& name) const {
    return handle == nullptr ? nullptr : dlsym(handle, name.c_str());
}

// Only version 1 is accepted, and -1 stands for no version at all. detail is filled just for an
// unsupported version, as an unsigned number: -2 reads 4294967294.
CodeModLoadError check_api_version(int32_t version, std::string& detail) {
    if (version == 1) {
        return CodeModLoadError::Good;
    }
    if (version == -1) {
        return CodeModLoadError::NoApiVersion;
    }
    detail = std::to_string(static_cast<uint32_t>(version));
    return CodeModLoadError::UnsupportedApiVersion;
}

// Must yield the name under which the library exports the function: an unnamed one at index 12 is
// looked up as mod_func_12. A single name not found makes the whole handle unusable.
std::string DynamicLibraryCodeHandle::function_export_name(const TrelicGen::Context& context, size_t function_index) {
    const std::string& name = context.functions[function_index].name;
    return name.empty() ? "mod_func_" + std::to_string(function_index) : name;
}

DynamicLibraryCodeHandle::DynamicLibraryCodeHandle(const std::filesystem::path& library_path,
                                                   const TrelicGen::Context& context, const RuntimeLinks& links)
    : library(std::make_unique<NativeLibrary>(library_path)) {
    if (!library->loaded()) {
        usable = false;
        return;
    }
    functions.assign(context.functions.size(), nullptr);
    for (size_t i = 0; i < context.functions.size(); ++i) {
        void* address = library->find(function_export_name(context, i));
        if (address == nullptr) {
            usable = false;
            return;
        }
        functions[i] = reinterpret_cast<trelic_func_t*>(address);
    }
    // Points each member at a variable inside the library. A missing one clears usable but lets
    // the remaining lookups run; the links are stored only after the check that follows, since
    // storing through a null pointer would crash.
    const auto bind = [this]<typename T>(T*& where, const char* name) {
        where = static_cast<T*>(library->find(name));
        if (where == nullptr) {
            usable = false;
        }
    };
    bind(imported_funcs, "imported_funcs");
    bind(reference_symbol_funcs, "reference_symbol_funcs");
    bind(base_event_index, "base_event_index");
    bind(trelic_trigger_event, "trelic_trigger_event");
    bind(get_function, "get_function");
    bind(cop0_status_write, "cop0_status_write");
    bind(cop0_status_read, "cop0_status_read");
    bind(switch_error, "switch_error");
    bind(do_break, "do_break");
    bind(reference_section_addresses, "reference_section_addresses");
    bind(section_addresses, "section_addresses");
    if (!usable) {
        return;
    }
    *base_event_index = links.base_event_index;
    *trelic_trigger_event = reinterpret_cast<void*>(links.trelic_trigger_event);
    *get_function = reinterpret_cast<void*>(links.get_function);
    *cop0_status_write = reinterpret_cast<void*>(links.cop0_status_write);
    *cop0_status_read = reinterpret_cast<void*>(links.cop0_status_read);
    *switch_error = reinterpret_cast<void*>(links.switch_error);
    *do_break = reinterpret_cast<void*>(links.do_break);
    *reference_section_addresses = links.section_addresses;
}

bool DynamicLibraryCodeHandle::is_usable() {
    return library->loaded() && usable;
}

int32_t DynamicLibraryCodeHandle::api_version() {
    return library->api_version;
}

// Writes into the library's own import array without a range check, so the index must be one the
// library has a slot for.
void DynamicLibraryCodeHandle::bind_import(size_t import_index, FunctionRef function) {
    imported_funcs[import_index] = std::get<trelic_func_t*>(function);
}

CodeModLoadError DynamicLibraryCodeHandle::resolve_reference_symbols(const TrelicGen::Context& context,
                                                                     std::string& detail) {
    // Slots are counted over reference calls only, in section and then relocation order, and the
    // library must number them the same way. A call, another relocation and a call use slots 0 and
    // 1; two calls to one function take two slots. After a failure the earlier slots stay filled.
    size_t n = 0;
    for (const TrelicGen::Section& section : context.sections) {
        for (const TrelicGen::Reloc& reloc : section.relocs) {
            if (!is_reference_call(reloc)) {
                continue;
            }
            trelic_func_t* function =
                overlays::get_function_by_section_offset(reloc.target_section, reloc.target_section_offset);
            if (function == nullptr) {
                detail = reference_detail(reloc.target_section, reloc.target_section_offset);
                return CodeModLoadError::ReferenceSymbolNotFound;
            }
            reference_symbol_funcs[n++] = function;
        }
    }
    return CodeModLoadError::Good;
}

// Reads back what the constructor stored, so it needs a usable handle; otherwise the pointer may
// be null.
uint32_t DynamicLibraryCodeHandle::first_event_index() {
    return *base_event_index;
}

void DynamicLibraryCodeHandle::set_section_address(size_t section_index, int32_t address) {
    section_addresses[section_index] = address;
}

FunctionRef DynamicLibraryCodeHandle::function_at(size_t function_index) {
    return functions[function_index];
}

LiveTranslatorCodeHandle::LiveTranslatorCodeHandle(const TrelicGen::Context& context, const RuntimeLinks& links,
                                                   const HookMap& entry_hooks, const HookMap& return_hooks,
                                                   std::vector<size_t> base_section_indices, bool regenerating) {
    if (!regenerating) {
        // Zero-filled, with one entry even for a context without sections. It stays null when
        // regenerating, which is what set_section_address tests.
        section_addresses = std::make_unique<int32_t[]>(context.sections.size() == 0 ? 1 : context.sections.size());
    }
    base_event_index = links.base_event_index;
    TrelicGen::LiveGeneratorInputs inputs;
    inputs.base_event_index = links.base_event_index;
    inputs.cop0_status_write = links.cop0_status_write;
    inputs.cop0_status_read = links.cop0_status_read;
    inputs.switch_error = links.switch_error;
    inputs.do_break = links.do_break;
    inputs.get_function = links.get_function;
    // No system-call handler: a syscall instruction refuses its function.
    inputs.syscall_handler = nullptr;
    inputs.pause_self = &::pause_self;
    inputs.trigger_event = links.trelic_trigger_event;
    inputs.reference_section_addresses = links.section_addresses;
    // The generator gets a pointer to the table, so addresses that set_section_address stores
    // later land in the same table.
    inputs.local_section_addresses = regenerating ? links.section_addresses : section_addresses.get();
    inputs.run_hook = &::run_hook;
    inputs.hooks_at_entry = entry_hooks;
    inputs.hooks_at_return = return_hooks;
    inputs.section_index_translation.assign(base_section_indices.begin(), base_section_indices.end());

    TrelicGen::LiveGenerator generator(context.functions.size(), std::move(inputs));
    bool all_translated = true;
    for (size_t i = 0; i < context.functions.size(); ++i) {
        // Only the C text back end writes to the stream.
        std::ostringstream discarded;
        if (!TrelicGen::translate_function_live(generator, context, i, discarded, {}, true)) {
            // One function that cannot be translated makes the whole handle unusable, so the rest
            // are not tried.
            all_translated = false;
            break;
        }
    }
    // finish runs even after a failed translation, so generated is set in either case; usable
    // needs both results to be good.
    generated = std::make_unique<TrelicGen::LiveGeneratorOutput>(generator.finish());
    usable = all_translated && generated->good;
}

void LiveTranslatorCodeHandle::bind_import(size_t import_index, FunctionRef function) {
    generated->set_import_target(import_index, std::get<trelic_func_t*>(function));
}

CodeModLoadError LiveTranslatorCodeHandle::resolve_reference_symbols(const TrelicGen::Context& /*context*/,
                                                                     std::string& detail) {
    // The generated code carries its own list of reference calls, so the context's relocations are
    // not walked here.
    for (size_t n = 0; n < generated->reference_call_count(); ++n) {
        const uint64_t key = generated->reference_call_key(n);
        // The low 16 bits hold the section and the upper 32 the offset: key 0x0000012000000003
        // means section 3, offset 0x120.
        const auto section = static_cast<uint16_t>(key & 0xFFFF);
        const auto offset = static_cast<uint32_t>(key >> 32);
        trelic_func_t* function = overlays::get_function_by_section_offset(section, offset);
        if (function == nullptr) {
            detail = reference_detail(section, offset);
            return CodeModLoadError::ReferenceSymbolNotFound;
        }
        generated->set_reference_call_target(n, function);
    }
    return CodeModLoadError::Good;
}

void LiveTranslatorCodeHandle::set_section_address(size_t section_index, int32_t address) {
    // A regenerating handle reads the game's own table and is never given addresses.
    if (section_addresses != nullptr) {
        section_addresses[section_index] = address;
    }
}

// Takes the index the function has in context.functions, without a range check.
FunctionRef LiveTranslatorCodeHandle::function_at(size_t function_index) {
    return generated->functions[function_index];
}

} // namespace trelic::mods
