// Mod code joined to the game: each placed mod gets its code handle and its functions'
// guest addresses, then its calls, imports, callbacks, hooks and replacements are bound;
// game functions hooked outside mod code are translated again with the hook calls in.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "pallix/errors.h"
#include "trelic/mods/mod_context.h"
#include "trelic/mods/mod_events.h"
#include "trelic/mods/mod_hooks.h"
#include "trelic/overlays.h"

namespace trelic::mods {

namespace {

// Joins translated mod code to the running game. init_mod_code gives a mod its code handle and
// registers the guest addresses of its functions; link_mod_code then binds imports, callbacks,
// hooks and replacements, and may reach into other mods to do so, which is why load_mods finishes
// the first step for all code mods before it starts the second. Hooks on functions that no mod
// replaces go to apply_base_hooks, which collects them in a RegenerationSet, translates those
// functions again and points their host entries at the new code. The steps share hook_slots, which
// maps a section, an address and a return flag to a slot number and must be filled beforehand.
std::string location_detail(uint32_t section_rom, uint32_t function_vram) {
    char text[64];
    std::snprintf(text, sizeof text, "section: 0x%x func: 0x%08x", section_rom, function_vram);
    return text;
}

// The first field, the mod id, stays empty: mods that hook the same place share one slot, so a
// pending hook belongs to no single mod and the error gives the location instead.
ModLoadErrorDetails hook_error(CodeModLoadError error, const PendingHook& hook) {
    return {{},
            ModLoadError::FailedToLoadCode,
            error_to_string(error) + ":" + location_detail(hook.section_rom, hook.function_vram)};
}

// The size test comes first because the subtraction would wrap around for a text shorter than the
// suffix.
bool ends_with(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Called by an import whose optional dependency is not loaded: the mod asked for code that
// is not there, so the program cannot go on.
void unmet_dependency_handler(uint8_t* /*rdram*/, trelic_context* /*ctx*/, uint64_t value) {
    // The value carries two indices packed by link_mod_code: the mod in the low 32 bits and the
    // import in the high 32. Import 3 of mod 5 arrives as 0x0000000300000005.
    const auto mod_index = static_cast<size_t>(static_cast<uint32_t>(value));
    const auto import_index = static_cast<size_t>(static_cast<uint32_t>(value >> 32));
    const std::string name = get_mod_display_name_by_index(mod_index);
    const std::pair<std::string, std::string> import = get_mod_import_by_index(mod_index, import_index);
    const std::string text = "Fatal error in mod \"" + name + "\": Called function \"" + import.second +
                             "\" in unmet optional dependency \"" + import.first + "\".\n";
    pallix::show_error(text.c_str());
    // The source is named as the runtime's other mod errors name theirs, not by the path this
    // file had on the machine that built it.
    pallix::fatal_exit("lib/Ulmar/libtrelic/src/mods", __LINE__, "unmet_dependency_handler", 1);
}

} // namespace

// Gives the dependency's name first and the function's name second. A mod or import index out of
// range yields two empty strings, and a dependency index out of range empties the first one only,
// so the caller can build its message from the result in every case.
std::pair<std::string, std::string> ModContext::get_mod_import_by_index(size_t mod_index, size_t import_index) const {
    if (mod_index >= opened_mods.size()) {
        return {};
    }
    const TrelicGen::Context& context = opened_mods[mod_index].translator_context;
    if (import_index >= context.import_symbols.size()) {
        return {};
    }
    const TrelicGen::ImportSymbol& import = context.import_symbols[import_index];
    const std::string dependency =
        import.dependency_index < context.dependencies.size() ? context.dependencies[import.dependency_index] : "";
    return {dependency, import.base.name};
}

// Creates the code handle, either by live translation or from a native library beside an offline
// mod, then opens the mod's own native libraries and registers its functions. It needs
// mod.section_addresses from load_mod_code and hook_slots_in_mod_code already sized to hook_slots.
// On failure `detail` may name the cause, and the caller appends it to the error text.
CodeModLoadError ModContext::init_mod_code(ModHandle& mod, uint32_t first_event_index, std::string& detail) {
    const TrelicGen::Context& context = mod.translator_context;
    // MENDED: nothing checked a replacement's function index, which the symbol file leaves
    // unchecked: one past the mod's functions had a game function's entry jump written to
    // whatever lay beyond the code handle's function table.
    for (const TrelicGen::FunctionReplacement& replacement : context.replacements) {
        if (replacement.func_index >= context.functions.size()) {
            return CodeModLoadError::FailedToParseSyms;
        }
    }
    // Both maps lead from the index of the mod's function to a slot number. They are separate so
    // that one function can have a hook at its entry and another at its return.
    LiveTranslatorCodeHandle::HookMap entry_hooks;
    LiveTranslatorCodeHandle::HookMap return_hooks;
    for (const TrelicGen::FunctionReplacement& replacement : context.replacements) {
        // A hook on a replaced game function has to run in the mod's function, since that is the
        // code that now executes. Entry and return hooks have different keys in hook_slots, so
        // each replacement is looked up once for either kind.
        for (const bool at_return : {false, true}) {
            const auto slot = hook_slots.find({replacement.section_rom, replacement.function_vram, at_return});
            if (slot == hook_slots.end()) {
                continue;
            }
            (at_return ? return_hooks : entry_hooks).try_emplace(replacement.func_index, slot->second);
            // load_mods passes only unmarked slots to apply_base_hooks. Without the mark the
            // game's function would be translated again as well, and its new entry jump would be
            // written over the one that leads to the mod's replacement.
            hook_slots_in_mod_code[slot->second] = true;
        }
    }
    const RuntimeLinks links = runtime_links(first_event_index);

    const std::string path = mod.manifest.mod_root_path.string();
    if (ends_with(path, ".offline.tlm")) {
        // Hook calls are put in during translation, and the library handle below takes no hook
        // maps, so a hook on a function that an offline mod replaces could not be honoured. The
        // mod is refused instead of losing the hook silently.
        if (!entry_hooks.empty() || !return_hooks.empty()) {
            return CodeModLoadError::OfflineModHooked;
        }
        std::filesystem::path library = mod.manifest.mod_root_path;
        // Only the last extension is exchanged: with a suffix of ".so", "a.offline.tlm" leads to
        // "a.offline.so" in the same directory.
        library.replace_extension(native_library_suffix);
        mod.code_handle = std::make_unique<DynamicLibraryCodeHandle>(library, context, links);
        if (!mod.code_handle->is_usable()) {
            mod.code_handle.reset();
            detail = library.string();
            return CodeModLoadError::FailedToLoadOfflineLibrary;
        }
        std::string version;
        const CodeModLoadError checked = check_api_version(mod.code_handle->api_version(), version);
        if (checked != CodeModLoadError::Good) {
            detail = library.filename().string();
            // The version is added only when it is the reason for the refusal, which gives a
            // detail such as "a.offline.so:3"; for other results the library's file name stands
            // alone.
            if (checked == CodeModLoadError::UnsupportedApiVersion) {
                detail += ":" + version;
            }
            return checked;
        }
    } else {
        // The empty section list and the final false are what differ from the call in
        // regenerate_functions. The sections here are the mod's own, and link_mod_code hands their
        // addresses to the handle later.
        mod.code_handle = std::make_unique<LiveTranslatorCodeHandle>(context, links, entry_hooks, return_hooks,
                                                                     std::vector<size_t>{}, false);
        if (!mod.code_handle->is_usable()) {
            mod.code_handle.reset();
            detail.clear();
            return CodeModLoadError::TranslationFailed;
        }
    }

    // Cleared before the libraries are opened, so that exports from an earlier load of the same
    // mod do not linger. The first library that fails to open ends the initialisation.
    mod.native_library_exports.clear();
    for (const NativeLibraryEntry& entry : mod.manifest.native_libraries) {
        const CodeModLoadError opened = mod.open_native_library(entry, detail);
        if (opened != CodeModLoadError::Good) {
            return opened;
        }
    }

    for (size_t i = 0; i < context.functions.size(); ++i) {
        const TrelicGen::Function& function = context.functions[i];
        // The index is used below on context.sections and on mod.section_addresses. load_mod_code
        // gives both the same length, so this one test covers the two accesses.
        if (function.section_index >= context.sections.size()) {
            return CodeModLoadError::FailedToParseSyms;
        }
        // Moves the address from where the section was linked to where it was placed. A function
        // at 0x80400140 in a section linked at 0x80400000 and placed at 0x80801000 is registered
        // at 0x80801140. For a section with a fixed address both bases are equal and the address
        // stays as it was.
        const uint32_t address = function.vram - context.sections[function.section_index].ram_addr +
                                 mod.section_addresses[function.section_index];
        overlays::add_loaded_function(address, std::get<trelic_func_t*>(mod.code_handle->function_at(i)));
    }
    return CodeModLoadError::Good;
}

// Binds one mod to the game and to the other mods, stopping at the first item that fails. What was
// bound before the failure is left in place, and load_mods then calls unload_mod_code to undo it.
// Replacements come last because they are the step that overwrites the entries of game functions.
CodeModLoadError ModContext::link_mod_code(ModHandle& mod, size_t mod_index,
                                           const overlays::HostFunctionMap& runtime_patched, std::string& detail) {
    const TrelicGen::Context& context = mod.translator_context;
    ModCodeHandle& handle = *mod.code_handle;
    if (const CodeModLoadError resolved = handle.resolve_reference_symbols(context, detail);
        resolved != CodeModLoadError::Good) {
        return resolved;
    }

    // The thunk is stored in host_thunks because the import keeps only its entry pointer; the
    // generated code must live for as long as the mod may call it. unload_mod_code clears the
    // list.
    const auto make_thunk = [&](TrelicGen::HostThunkHandler handler, uint64_t value) -> trelic_func_t* {
        host_thunks.push_back(TrelicGen::make_host_thunk(handler, value));
        return host_thunks.back().entry;
    };
    for (size_t i = 0; i < context.import_symbols.size(); ++i) {
        const TrelicGen::ImportSymbol& import = context.import_symbols[i];
        const std::string& d = context.dependencies[import.dependency_index];
        const std::string& n = import.base.name;
        std::optional<FunctionRef> function;
        // The dependency's name decides where the function is sought: "*" stands for the base
        // exports, "." for the mod itself, and anything else is a mod id, looked up among the
        // loaded mods first and in the manifest after that.
        if (d == "*") {
            // A plain export takes precedence over one of the same name that also wants to know
            // which mod is calling.
            if (trelic_func_t* base = overlays::get_base_export(n)) {
                function = base;
            } else if (overlays::trelic_func_with_mod_t* with_mod = overlays::get_base_export_with_mod(n)) {
                // The export itself is the thunk's handler, the mod's index its bound value.
                function = make_thunk(with_mod, mod_index);
            }
        } else if (d == ".") {
            function = mod.find_export_function(n);
        } else if (const auto loaded = loaded_mod_ids.find(d); loaded != loaded_mod_ids.end()) {
            function = opened_mods[loaded->second].find_export_function(n);
        } else if (mod.manifest.dependencies_by_id.contains(d)) {
            // During a load, a dependency that is in the manifest but not loaded must be optional,
            // because check_dependencies has already turned away mods that lack a required one.
            // Binding a thunk that ends the program on a call lets the mod load as long as it
            // tests for the dependency before calling into it.
            function = make_thunk(&unmet_dependency_handler,
                                  (uint64_t{static_cast<uint32_t>(i)} << 32) | static_cast<uint32_t>(mod_index));
        } else {
            detail = "Failed to find import dependency while loading code: " + d;
            return CodeModLoadError::InternalError;
        }
        // A name that was not found and a function that is null are reported alike, so bind_import
        // is not reached with a null pointer.
        if (!function || std::get<trelic_func_t*>(*function) == nullptr) {
            detail = d + ":" + n;
            return CodeModLoadError::ImportNotFound;
        }
        handle.bind_import(i, *function);
    }

    for (const TrelicGen::Callback& callback : context.callbacks) {
        const FunctionRef function = handle.function_at(callback.function_index);
        const TrelicGen::DependencyEvent& event = context.dependency_events[callback.dependency_event_index];
        const std::string& d = context.dependencies[event.dependency_index];
        const std::string& n = event.event_name;
        std::optional<uint32_t> index;
        if (d == "*") {
            const int32_t base = overlays::get_base_event_index(n);
            // A negative number means that the name is unknown. The index then stays empty and the
            // callback ends in EventNotFound below.
            if (base >= 0) {
                index = static_cast<uint32_t>(base);
            }
        } else if (d == ".") {
            index = mod.find_event_index(n);
        } else if (const auto loaded = loaded_mod_ids.find(d); loaded != loaded_mod_ids.end()) {
            index = opened_mods[loaded->second].find_event_index(n);
        } else {
            const auto declared = mod.manifest.dependencies_by_id.find(d);
            if (declared != mod.manifest.dependencies_by_id.end() &&
                mod.manifest.dependencies[declared->second].optional) {
                // With the dependency absent there is no event to wait for, so the callback is
                // left out and the load goes on. An import in the same position needs a thunk,
                // because translated code can still call it.
                continue;
            }
            detail = "Failed to find callback dependency while loading code: " + d;
            return CodeModLoadError::InternalError;
        }
        if (!index) {
            detail = d + ":" + n;
            return CodeModLoadError::EventNotFound;
        }
        add_event_callback(*index, mod_index, function);
    }

    for (const TrelicGen::FunctionHook& hook : context.hooks) {
        // Bit 0 of the flags selects a return hook. The key is built just as load_mod_code built
        // it when it entered this mod's hooks, so a miss is an internal error and not a mistake in
        // the mod; the two places must stay in step.
        const auto slot = hook_slots.find({hook.section_rom, hook.function_vram, (hook.flags & 1u) != 0});
        if (slot == hook_slots.end()) {
            detail = "Failed to register hook";
            return CodeModLoadError::InternalError;
        }
        // Mods that hook the same place add their callbacks to one shared slot. load_mods sorts
        // them after the last mod has been linked.
        add_hook_callback(slot->second, mod_index, handle.function_at(hook.func_index));
    }

    for (size_t i = 0; i < context.sections.size(); ++i) {
        // The address is passed as a signed number, so 0x80801000 becomes negative. That is the
        // sign-extended form in which a 64-bit MIPS register holds such an address.
        handle.set_section_address(i, static_cast<int32_t>(mod.section_addresses[i]));
    }

    for (const TrelicGen::FunctionReplacement& replacement : context.replacements) {
        trelic_func_t* target =
            overlays::get_function_by_rom_section(replacement.section_rom, replacement.function_vram);
        if (target == nullptr) {
            detail = location_detail(replacement.section_rom, replacement.function_vram);
            return CodeModLoadError::ReplacedFunctionNotFound;
        }
        // Functions supplied by the runtime's own patches can be replaced only by an entry that
        // has bit 0 of its flags set. Without the bit the mod is refused, so that it does not
        // displace a runtime patch unknowingly.
        if ((replacement.flags & 1u) == 0 && runtime_patched.contains(target)) {
            detail = location_detail(replacement.section_rom, replacement.function_vram);
            return CodeModLoadError::BasePatchedFunctionReplaced;
        }
        // The first replacement of a function stands. A second one is refused, even from the same
        // mod, and the detail names the mod that holds the function.
        if (const auto replaced = patched_base_functions.find(target); replaced != patched_base_functions.end()) {
            detail = replaced->second.mod_id;
            return CodeModLoadError::ModConflict;
        }
        replace_base_function(target, handle.function_at(replacement.func_index), mod.manifest.mod_id);
    }
    return CodeModLoadError::Good;
}

namespace {

// One pass over hooks sorted by section and address; `side` (null for the patch pass)
// takes the hooks on game functions whose code the runtime's patch sections supply.
std::vector<ModLoadErrorDetails> build_regeneration_set(const std::vector<PendingHook>& hooks, bool patch_sections,
                                                        const overlays::RomSectionMap& section_map,
                                                        const overlays::HostFunctionMap& runtime_patched,
                                                        RegenerationSet& set, std::vector<PatchFunctionHook>* side) {
    // The pass keeps only the current section, function and relocation position. It depends on the
    // hooks' order: with the hooks of a section scattered the section would be entered twice, and
    // with addresses falling the cursor would already be past the relocations of the earlier
    // function.
    bool have_section = false;
    uint32_t section_rom = 0;
    uint16_t section_index = 0;
    uint32_t section_ram = 0;
    std::span<const overlays::SectionReloc> relocs;
    size_t reloc_cursor = 0;
    bool have_function = false;
    uint32_t function_vram = 0;
    bool function_on_side = false;
    PatchFunctionHook side_location;

    for (const PendingHook& hook : hooks) {
        // The flag is needed for the first hook, since the starting value 0 of section_rom could
        // not be told from a section that really lies at 0.
        if (!have_section || hook.section_rom != section_rom) {
            const auto found = section_map.find(hook.section_rom);
            if (found == section_map.end()) {
                return {hook_error(CodeModLoadError::HookedFunctionNotFound, hook)};
            }
            section_rom = hook.section_rom;
            section_index = found->second;
            section_ram = patch_sections ? overlays::get_patch_section_ram_address(section_index)
                                         : overlays::get_section_ram_address(section_index);
            relocs = patch_sections ? overlays::get_patch_section_relocs(section_index)
                                    : overlays::get_section_relocs(section_index);
            // Only the starting positions are stored; build_regeneration_context gets the counts
            // from the next section's start. A section whose hooks all move to `side` stays in the
            // list with no functions. Patch sections, and sections without relocations, are marked
            // as not relocatable.
            set.sections.push_back({section_rom, section_ram, section_index, set.functions.size(), set.relocs.size(),
                                    static_cast<uint8_t>(!patch_sections && !relocs.empty())});
            have_section = true;
            // Sections can share guest addresses, so the same address in a new section must be
            // looked up again and not taken for the function before it.
            have_function = false;
            reloc_cursor = 0;
        }
        if (!have_function || hook.function_vram != function_vram) {
            const uint32_t offset = hook.function_vram - section_ram;
            overlays::SectionFunction entry{};
            const bool found = patch_sections
                                   ? overlays::get_patch_func_entry_by_offset(section_index, offset, entry)
                                   : overlays::get_func_entry_by_section_offset(section_index, offset, entry);
            if (!found) {
                return {hook_error(CodeModLoadError::HookedFunctionNotFound, hook)};
            }
            // A size of zero gives no extent of guest code to translate, so the hook is refused.
            if (entry.guest_size == 0) {
                return {hook_error(CodeModLoadError::FunctionNotHookable, hook)};
            }
            have_function = true;
            function_vram = hook.function_vram;
            function_on_side = false;
            if (side != nullptr) {
                // The runtime has put its own code in place of this function, so translating the
                // game's code would hook something that no longer runs. The hook is noted with its
                // place in the patch sections, for the second pass.
                if (const auto patched = runtime_patched.find(entry.host_function); patched != runtime_patched.end()) {
                    function_on_side = true;
                    side_location = {patched->second.section, patched->second.function_index, hook};
                    side->push_back(side_location);
                    // Skips the end of the loop, which ties the slot to the function added last;
                    // that would be a different function, or none at all.
                    continue;
                }
            }
            set.functions.push_back({offset, entry.guest_size});
            set.host_functions.push_back(entry.host_function);
            // The cursor moves forward only, which needs relocations in ascending order. For a
            // function at offset 0x100 with size 0x80 the next loop takes those from 0x100 up to
            // 0x17f; if the next function lies at 0x400, the ones in between are skipped here.
            while (reloc_cursor < relocs.size() && relocs[reloc_cursor].offset < offset) {
                ++reloc_cursor;
            }
            for (; reloc_cursor < relocs.size() && relocs[reloc_cursor].offset < offset + entry.guest_size;
                 ++reloc_cursor) {
                const overlays::SectionReloc& reloc = relocs[reloc_cursor];
                set.relocs.push_back(
                    {reloc.offset, reloc.target_section, reloc.target_offset, static_cast<uint8_t>(reloc.kind)});
            }
        } else if (function_on_side) {
            // A second hook on the same patched function reuses the place already found and
            // changes only the hook, which carries the return flag and the slot.
            side_location.hook = hook;
            side->push_back(side_location);
            continue;
        }
        // The hook belongs to the function added last. An entry hook and a return hook at one
        // address therefore end up in a single new translation of it.
        const size_t function_index = set.functions.size() - 1;
        (hook.at_return ? set.return_hooks : set.entry_hooks).insert_or_assign(function_index, hook.slot);
    }
    return {};
}

// The return flag is left out of the order: two hooks at one address compare equal, and the pass
// accepts them either way round.
bool pending_before(const PendingHook& a, const PendingHook& b) {
    return a.section_rom != b.section_rom ? a.section_rom < b.section_rom : a.function_vram < b.function_vram;
}

} // namespace

// Builds a translator context that holds just the collected functions. A function keeps its index
// from the set, so the same number serves for set.host_functions, the hook maps and the finished
// handle. ROM addresses must be offsets into code_bytes.
TrelicGen::Context build_regeneration_context(const RegenerationSet& set, std::span<const uint8_t> code_bytes) {
    TrelicGen::Context context;
    context.code_bytes.assign(code_bytes.begin(), code_bytes.end());
    context.sections.resize(set.sections.size());
    context.section_functions.resize(set.sections.size());
    context.functions.resize(set.functions.size());
    for (size_t i = 0; i < set.sections.size(); ++i) {
        const RegenerationSet::Section& from = set.sections[i];
        const bool last = i + 1 == set.sections.size();
        // A section's functions run up to the start of the next section, or to the end of the list
        // for the last one. With starts of 0, 3 and 3 and five functions in all, the counts are 3,
        // 0 and 2.
        const size_t function_count =
            (last ? set.functions.size() : set.sections[i + 1].first_function) - from.first_function;
        const size_t reloc_count = (last ? set.relocs.size() : set.sections[i + 1].first_reloc) - from.first_reloc;
        TrelicGen::Section& section = context.sections[i];
        section.rom_addr = from.rom_addr;
        section.ram_addr = from.ram_addr;
        section.size = 0;
        section.bss_size = 0;
        section.relocs.resize(reloc_count);
        section.name = "patch_section_" + std::to_string(i);
        section.bss_section_index = 0;
        section.relocatable = from.relocatable != 0;
        section.fixed_address = false;
        section.globally_loaded = false;
        for (size_t j = 0; j < function_count; ++j) {
            const size_t d = from.first_function + j;
            context.section_functions[i].push_back(d);
            TrelicGen::Function& function = context.functions[d];
            function.vram = set.functions[d].section_offset + from.ram_addr;
            function.rom = set.functions[d].section_offset + from.rom_addr;
            const size_t words = set.functions[d].size / 4;
            function.words.resize(words);
            for (size_t w = 0; w < words; ++w) {
                // Words are copied in the byte order of the image, without a swap. A word that
                // would reach past the end of the image is not read and keeps the zero that resize
                // gave it.
                const size_t at = size_t{function.rom} + w * 4;
                if (at + 4 <= code_bytes.size()) {
                    std::memcpy(&function.words[w], code_bytes.data() + at, 4);
                }
            }
            function.name = "patch_function_" + std::to_string(d);
            function.section_index = static_cast<uint16_t>(i);
            function.empty_body = false;
            // Sections may occupy the same guest addresses, so an address maps to a list of
            // functions and not to one.
            context.functions_at_address[function.vram].push_back(d);
        }
        for (size_t j = 0; j < reloc_count; ++j) {
            const RegenerationSet::Reloc& from_reloc = set.relocs[from.first_reloc + j];
            TrelicGen::Reloc& reloc = section.relocs[j];
            reloc.address = from.ram_addr + from_reloc.section_offset;
            reloc.target_section = static_cast<uint16_t>(from_reloc.target_section);
            reloc.target_section_offset = from_reloc.target_section_offset;
            reloc.type = from_reloc.type;
            // For an event the target offset is the event's number, and it is needed as the symbol
            // index too. Other relocations are resolved by section and offset and get 0.
            reloc.symbol_index =
                from_reloc.target_section == TrelicGen::section_index_event ? from_reloc.target_section_offset : 0;
            // The target sections are numbered as in the game and not as in this small context, so
            // each relocation has to be resolved as a reference.
            reloc.reference_symbol = true;
        }
    }
    return context;
}

// Translates the set and redirects its host functions. The entry jumps are written only after
// translation and symbol resolution have both succeeded, so a null result means that no host
// function was changed. The caller must keep the returned handle alive, since the jumps lead into
// its code.
std::unique_ptr<LiveTranslatorCodeHandle> regenerate_functions(const RegenerationSet& set,
                                                               std::span<const uint8_t> code_bytes) {
    TrelicGen::Context context = build_regeneration_context(set, code_bytes);
    context.reference_sections_always_relocatable = true;
    context.lookup_every_call = true;
    const RuntimeLinks links = runtime_links(0);
    // The context numbers its sections from 0; entry i of this list gives the game's index for
    // section i.
    std::vector<size_t> base_sections;
    for (const RegenerationSet::Section& section : set.sections) {
        base_sections.push_back(section.section_index);
    }
    auto handle = std::make_unique<LiveTranslatorCodeHandle>(context, links, set.entry_hooks, set.return_hooks,
                                                             std::move(base_sections), true);
    if (!handle->is_usable()) {
        return nullptr;
    }
    std::string detail;
    if (handle->resolve_reference_symbols(context, detail) != CodeModLoadError::Good) {
        return nullptr;
    }
    for (size_t i = 0; i < set.host_functions.size(); ++i) {
        // Depends on host_functions and the translated functions having the same order, which
        // holds because build_regeneration_set appends to both lists together.
        write_entry_jump(set.host_functions[i], handle->function_at(i));
    }
    return handle;
}

// Works in two passes: game functions are translated from code_image, and those supplied by the
// runtime's patches, returned in `side`, from the patch data. The hooks must come sorted by
// section and address. An empty result means success.
std::vector<ModLoadErrorDetails> ModContext::apply_base_hooks(const std::vector<PendingHook>& hooks,
                                                              const overlays::RomSectionMap& section_map,
                                                              const overlays::HostFunctionMap& runtime_patched,
                                                              std::span<const uint8_t> code_image) {
    // A handle that is being replaced is kept instead of destroyed, because host entries written
    // for its functions may still jump into its code.
    const auto retire = [this](std::unique_ptr<LiveTranslatorCodeHandle>& handle) {
        if (handle != nullptr) {
            retired_regenerations.push_back(std::move(handle));
        }
    };
    const ModLoadErrorDetails internal_error{
        {}, ModLoadError::FailedToLoadCode, error_to_string(CodeModLoadError::InternalError)};

    RegenerationSet game_set;
    std::vector<PatchFunctionHook> side;
    if (auto errors = build_regeneration_set(hooks, false, section_map, runtime_patched, game_set, &side);
        !errors.empty()) {
        return errors;
    }
    if (!game_set.functions.empty()) {
        std::unique_ptr<LiveTranslatorCodeHandle> regenerated = regenerate_functions(game_set, code_image);
        // Done before the null test, so the earlier handle is kept even when the new translation
        // fails; hooked_base_code is then left empty.
        retire(hooked_base_code);
        if (regenerated == nullptr) {
            return {internal_error};
        }
        hooked_base_code = std::move(regenerated);
    }
    if (side.empty()) {
        return {};
    }

    std::vector<PendingHook> patch_hooks;
    for (const PatchFunctionHook& entry : side) {
        const overlays::SectionFunction* function =
            overlays::get_patch_function(entry.patch_section, entry.patch_function);
        // Turns a place in the patch sections back into a section and address, the form that the
        // shared pass works on. The slot stays the one assigned to the game function, so callbacks
        // registered for that function are run from the patch code.
        patch_hooks.push_back({overlays::get_patch_section_rom(entry.patch_section),
                               overlays::get_patch_section_ram_address(entry.patch_section) +
                                   (function != nullptr ? function->offset : 0),
                               entry.hook.at_return, entry.hook.slot});
    }
    // The hooks arrive in the order of the game's addresses, which says nothing about their order
    // in the patch sections, and the pass needs the latter.
    std::stable_sort(patch_hooks.begin(), patch_hooks.end(), pending_before);
    const overlays::RomSectionMap patch_map = overlays::get_patch_function_map();
    RegenerationSet patch_set;
    // With `side` null, functions found in runtime_patched are translated here and not diverted a
    // second time.
    if (auto errors = build_regeneration_set(patch_hooks, true, patch_map, runtime_patched, patch_set, nullptr);
        !errors.empty()) {
        return errors;
    }
    std::unique_ptr<LiveTranslatorCodeHandle> regenerated = regenerate_functions(patch_set, overlays::get_patch_data());
    retire(hooked_patch_code);
    if (regenerated == nullptr) {
        // The first pass may already have written jumps into this handle's code, so it too is
        // retired and not freed.
        retire(hooked_base_code);
        return {internal_error};
    }
    hooked_patch_code = std::move(regenerated);
    return {};
}

} // namespace trelic::mods
