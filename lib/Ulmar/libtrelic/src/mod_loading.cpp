// The game start's mod load: choosing the enabled mods of the game, their ROM patch, the
// dependency check, the placement, initialisation and linking of their code and the hooked
// game functions translated again, with everything undone when a stage fails.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "trelic/game_registry.h"
#include "trelic/mods/bps_patch.h"
#include "trelic/mods/mod_context.h"
#include "trelic/mods/mod_events.h"
#include "trelic/mods/mod_hooks.h"
#include "trelic/overlays.h"
#include "trelic/rdram.h"
#include "trelicgen/mod_symbols.h"

namespace trelic::mods {

namespace {

// load_mods drives a load through stages, and an error in one stage keeps the next from starting.
// Results pass through the context: record_code_mod lists the mods that have code, load_mod_code
// places each one, numbers its events and assigns hook slots, and the later stages read these
// numbers. The event and hook tables are sized between placement and initialisation, once the
// counts are final. A failed stage ends in unload_mod_code, which restores the overwritten entries
// of replaced game functions and clears the shared tables.
bool version_below(const Version& a, const Version& b) {
    if (a.major != b.major) {
        return a.major < b.major;
    }
    if (a.minor != b.minor) {
        return a.minor < b.minor;
    }
    return a.patch < b.patch;
}

std::string version_numbers(const Version& v) {
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
}

std::string code_error_text(CodeModLoadError error, const std::string& detail) {
    return detail.empty() ? error_to_string(error) : error_to_string(error) + ":" + detail;
}

// The span points into the vector, which must outlive it and must not be resized while it is in
// use.
std::span<const uint8_t> as_bytes(const std::vector<char>& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

// Bytes of emulated RAM lie at their address XOR 3 within the host-order words.
uint8_t& guest_byte(uint8_t* rdram, uint32_t address) {
    // Address 0x80000001 is found at index 1 ^ 3 = 2, and 0x80000004 at index 7. The address has
    // to lie in open guest memory; load_mod_code checks whole sections before it calls this.
    return rdram[(address - kseg0_base) ^ 3u];
}

} // namespace

// Queues a mod for the code stages. load_mods enters the id in loaded_mod_ids before it calls
// load_mod, so the lookup succeeds during a load. The order of the calls becomes the order in
// which code is placed, initialised and linked.
void record_code_mod(ModContext& context, ModHandle& mod) {
    // Outside a load the id is not among the loaded ones and there is no code to place.
    const auto loaded = context.loaded_mod_ids.find(mod.manifest.mod_id);
    if (loaded != context.loaded_mod_ids.end()) {
        context.code_mods.push_back(loaded->second);
    }
}

// Tests the required dependencies against the loaded mods and reports each one that is missing or
// too old. It also clears runtime_toggleable: on the mod itself if it lists any dependency,
// optional ones included, and on each loaded mod that it requires.
std::vector<std::pair<ModLoadError, std::string>> ModContext::check_dependencies(ModHandle& mod) {
    std::vector<std::pair<ModLoadError, std::string>> errors;
    if (!mod.manifest.dependencies.empty()) {
        mod.runtime_toggleable = false;
    }
    for (const ModDependency& dependency : mod.manifest.dependencies) {
        if (dependency.optional) {
            continue;
        }
        const auto loaded = loaded_mod_ids.find(dependency.mod_id);
        if (loaded == loaded_mod_ids.end()) {
            errors.emplace_back(ModLoadError::MissingDependency, dependency.mod_id);
            continue;
        }
        ModHandle& found = opened_mods[loaded->second];
        // The version is a minimum with no upper limit. If 1.4.0 is required, 1.3.9 is refused
        // while 1.4.0 and 2.0.0 pass.
        if (version_below(found.manifest.version, dependency.version)) {
            errors.emplace_back(ModLoadError::WrongDependencyVersion,
                                "requires mod \"" + dependency.mod_id + "\" " + version_numbers(dependency.version) +
                                    ", got " + version_numbers(found.manifest.version));
        }
        found.runtime_toggleable = false;
    }
    return errors;
}

// Places a mod's sections in guest memory from load_address on and reports the space taken in
// used_size. next_event_index and hook_slots change only at the end, so a refused mod uses up
// neither event numbers nor slots.
CodeModLoadError ModContext::load_mod_code(uint8_t* rdram, const overlays::RomSectionMap& section_map, ModHandle& mod,
                                           uint32_t load_address, bool hooks_available, uint32_t& used_size) {
    bool syms_found = false;
    bool binary_found = false;
    const std::vector<char> syms = mod.manifest.file_handle->read_file("mod_syms.bin", syms_found);
    const std::vector<char> binary = mod.manifest.file_handle->read_file("mod_binary.bin", binary_found);
    // The two files are useful only as a pair. If both are absent neither test applies, and the
    // symbol parser decides the result.
    if (syms_found && !binary_found) {
        return CodeModLoadError::HasSymsButNoBinary;
    }
    if (binary_found && !syms_found) {
        return CodeModLoadError::HasBinaryButNoSyms;
    }
    TrelicGen::Context& context = mod.translator_context;
    if (TrelicGen::parse_mod_symbols(as_bytes(syms), as_bytes(binary), section_map, context) !=
        TrelicGen::SymbolFileResult::Ok) {
        return CodeModLoadError::FailedToParseSyms;
    }
    // The caller reports hooks as unavailable when it has no code image, since hooked game
    // functions could not be translated again without one.
    if (!hooks_available && !context.hooks.empty()) {
        return CodeModLoadError::HooksUnavailable;
    }
    context.reference_sections_always_relocatable = true;
    context.accept_call_addends = true;

    // Exports and events are indexed by name during placement, because link_mod_code looks them up
    // in other mods as well as in the mod being linked.
    mod.index_exports();
    mod.index_events();
    for (const auto& [name, index] : context.dependencies_by_name) {
        // "*" and "." stand for the base game and the mod itself. They are not mod ids, so the
        // manifest is not expected to list them.
        if (name != "*" && name != "." && !mod.manifest.dependencies_by_id.contains(name)) {
            return CodeModLoadError::MissingDependencyInManifest;
        }
    }

    // MENDED: the symbol file leaves a hook's function index unchecked, and nothing else did:
    // one past the mod's functions had the linker attach whatever lay beyond its function table
    // as the hook's callback. Such a file is refused here, where hooks are first taken.
    for (const TrelicGen::FunctionHook& hook : context.hooks) {
        if (hook.func_index >= context.functions.size()) {
            return CodeModLoadError::FailedToParseSyms;
        }
    }

    // Every section is checked against the binary and the open guest memory before a
    // byte is written, so a refused mod leaves guest memory untouched.
    const uint64_t memory_end = uint64_t{kseg0_base} + rdram_open_size;
    std::vector<uint32_t> section_loads(context.sections.size(), 0);
    // Kept in 64 bits so that adding large section sizes cannot wrap around and pass the
    // comparison with memory_end.
    uint64_t address = load_address;
    for (size_t i = 0; i < context.sections.size(); ++i) {
        const TrelicGen::Section& section = context.sections[i];
        // A fixed section keeps its linked address, takes no room in the mod's block and has no
        // bytes copied for it.
        if (section.fixed_address) {
            section_loads[i] = section.ram_addr;
            continue;
        }
        // The bss part has no bytes in the binary, so it counts only towards the guest memory
        // needed.
        if (uint64_t{section.rom_addr} + section.size > binary.size() ||
            address + section.size + section.bss_size > memory_end) {
            return CodeModLoadError::FailedToParseSyms;
        }
        section_loads[i] = static_cast<uint32_t>(address);
        // Rounds up to 16 bytes and leaves a gap of 0x400. A section at 0x80801000 with size 0x123
        // and 0x10 bytes of bss ends at 0x80801133, so the next one starts at 0x80801540. The gap
        // follows the last section too and is part of used_size.
        address = ((address + section.size + section.bss_size + 15) & ~uint64_t{15}) + 0x400;
    }
    for (size_t i = 0; i < context.sections.size(); ++i) {
        const TrelicGen::Section& section = context.sections[i];
        for (const TrelicGen::Reloc& reloc : section.relocs) {
            // The same condition selects the relocations that are written further down. The two
            // must stay alike, or a word could be written that was not checked here.
            if (reloc.type != 2 || reloc.reference_symbol) {
                continue;
            }
            if (reloc.target_section >= context.sections.size()) {
                return CodeModLoadError::FailedToParseSyms;
            }
            // MENDED: the symbol file's relocation offsets are not bounded by their section, so
            // a damaged one named a word anywhere in the address space and the write crashed
            // the game start; a word outside the open guest memory refuses the mod instead.
            const uint32_t word_address = reloc.address + section_loads[i] - section.ram_addr;
            if (word_address < kseg0_base || uint64_t{word_address} + 4 > memory_end) {
                return CodeModLoadError::FailedToParseSyms;
            }
        }
    }

    mod.section_addresses = std::move(section_loads);
    for (size_t i = 0; i < context.sections.size(); ++i) {
        const TrelicGen::Section& section = context.sections[i];
        if (section.fixed_address) {
            continue;
        }
        const uint32_t next = mod.section_addresses[i];
        for (uint32_t b = 0; b < section.size; ++b) {
            // The binary is in guest byte order, so each byte goes to its own place within the
            // host-order word; a plain block copy would leave the bytes of every word reversed.
            guest_byte(rdram, next + b) = static_cast<uint8_t>(binary[section.rom_addr + b]);
        }
        // The binary holds nothing for bss, and the memory may still contain earlier data, so it
        // is set to zero explicitly.
        for (uint32_t b = 0; b < section.bss_size; ++b) {
            guest_byte(rdram, next + section.size + b) = 0;
        }
    }

    // Must come after the copy, which would otherwise overwrite the adjusted words with the bytes
    // from the binary.
    for (size_t i = 0; i < context.sections.size(); ++i) {
        const TrelicGen::Section& section = context.sections[i];
        for (const TrelicGen::Reloc& reloc : section.relocs) {
            if (reloc.type != 2 || reloc.reference_symbol) {
                continue;
            }
            const TrelicGen::Section& target = context.sections[reloc.target_section];
            const uint32_t word_address = reloc.address + mod.section_addresses[i] - section.ram_addr;
            // A whole aligned word already lies in host order, so it is accessed directly, without
            // the XOR that single bytes need.
            uint32_t& word = *reinterpret_cast<uint32_t*>(rdram + (word_address - kseg0_base));
            // Adds the distance by which the target section moved. With a target linked at
            // 0x80100000 and placed at 0x80801540, a stored 0x80100020 becomes 0x80801560. A fixed
            // target adds 0.
            word += mod.section_addresses[reloc.target_section] - target.ram_addr;
        }
    }

    used_size = static_cast<uint32_t>(address - load_address);
    // Reserves a run of event numbers for this mod. load_mods noted the start of the run before
    // the call.
    next_event_index += static_cast<uint32_t>(context.event_symbols.size());
    for (const TrelicGen::FunctionHook& hook : context.hooks) {
        const HookDefinition key{hook.section_rom, hook.function_vram, (hook.flags & 1u) != 0};
        // A place that an earlier mod already hooks keeps its slot. A new one gets the current
        // size as its number, so slots run from 0 without gaps and can index the slot tables.
        hook_slots.try_emplace(key, hook_slots.size());
    }
    context.code_bytes.insert(context.code_bytes.end(), as_bytes(binary).begin(), as_bytes(binary).end());
    return CodeModLoadError::Good;
}

// Saves the entry bytes and then overwrites them with a jump. The order matters: bytes read after
// the jump was written would restore the jump itself. The caller makes sure that the function has
// not been replaced before.
void ModContext::replace_base_function(trelic_func_t* function, const FunctionRef& replacement,
                                       const std::string& mod_id) {
    // Read the target first, so a valueless one leaves no table entry without its jump.
    trelic_func_t* target = std::get<trelic_func_t*>(replacement);
    patched_base_functions.emplace(function, PatchedBaseFunction{read_entry_bytes(function), mod_id});
    write_entry_jump(function, target);
}

// Takes back the shared state of a finished or failed load. The entry bytes have to be written
// back before patched_base_functions is cleared, because that table is where they are kept.
void ModContext::unload_mod_code() {
    for (const auto& [function, patched] : patched_base_functions) {
        restore_entry_bytes(function, patched.original_bytes);
    }
    patched_base_functions.clear();
    loaded_mod_ids.clear();
    hook_slots.clear();
    hook_slots_in_mod_code.clear();
    host_thunks.clear();
    clear_event_table();
    clear_hook_slots();
    next_event_index = static_cast<uint32_t>(overlays::num_base_events());
    loaded_game_index = no_index;
}

// Returns an empty list on success, otherwise entries with the mod id, the kind of error and a
// detail. used_size adds up the guest memory taken from base_address on, including the gaps after
// sections.
std::vector<ModLoadErrorDetails> ModContext::load_mods(const GameEntry& game, const std::string& game_mode_id,
                                                       uint8_t* rdram, uint32_t base_address, uint32_t& used_size) {
    used_size = 0;
    next_event_index = static_cast<uint32_t>(overlays::num_base_events());
    code_mods.clear();

    // The code image hooked game functions are translated again from. When it is the
    // loaded ROM itself, a ROM patch replaces that image: the bytes as they were are then
    // kept here, so the image never points at released memory.
    std::vector<uint8_t> made_code_image;
    std::span<const uint8_t> code_image = get_rom();
    // If the game needs a separate image but offers no way to make one, the image stays empty and
    // mods with hooks are refused in load_mod_code.
    if (game.code_image_required) {
        if (game.make_code_image) {
            made_code_image = game.make_code_image(get_rom());
        }
        code_image = made_code_image;
    }
    const overlays::HostFunctionMap runtime_patched = overlays::make_host_function_map();

    const std::optional<size_t> game_index = find_mod_game_index(game.mod_game_id);
    if (!game_index) {
        return {{game.mod_game_id, ModLoadError::InvalidGame, {}}};
    }
    if (!patched_base_functions.empty()) {
        std::printf("Mods already loaded!\n");
        return {};
    }

    std::vector<ModLoadErrorDetails> errors;
    // Captures the list by reference, so it returns whatever errors have been gathered by the time
    // it is called.
    const auto fail = [&]() {
        unload_mod_code();
        return errors;
    };

    std::vector<size_t> taken;
    for (size_t i = 0; i < opened_mods.size(); ++i) {
        ModHandle& mod = opened_mods[i];
        const std::string& id = mod.manifest.mod_id;
        // A mod must belong to this game and be enabled, by choice or automatically. A mod with a
        // custom game mode is also left out unless its id is the requested mode.
        if (std::find(mod.game_indices.begin(), mod.game_indices.end(), *game_index) == mod.game_indices.end() ||
            (!enabled_mods.contains(id) && !auto_enabled_mods.contains(id)) ||
            (mod.manifest.custom_gamemode && id != game_mode_id)) {
            continue;
        }
        taken.push_back(i);
        // If two opened mods share an id, the first one keeps the entry, and lookups by id lead to
        // it.
        loaded_mod_ids.try_emplace(id, i);
        std::printf("Loading mod %s\n", id.c_str());
        std::string param;
        const ModLoadError result = load_mod(mod, param);
        if (result != ModLoadError::Good) {
            errors.push_back({id, result, param});
        }
    }
    if (!errors.empty()) {
        return fail();
    }

    std::optional<size_t> rom_patch_mod;
    for (const size_t i : taken) {
        const ModHandle& mod = opened_mods[i];
        if (std::find(mod.content_types.begin(), mod.content_types.end(), rom_patch_content_type) ==
            mod.content_types.end()) {
            continue;
        }
        // Only one ROM patch can be applied. The first mod found keeps the role, and each further
        // one gets an error that names it.
        if (!rom_patch_mod) {
            rom_patch_mod = i;
        } else {
            errors.push_back({mod.manifest.mod_id, ModLoadError::RomPatchConflict,
                              "conflicts with " + opened_mods[*rom_patch_mod].manifest.display_name});
        }
    }
    if (!errors.empty()) {
        return fail();
    }
    if (rom_patch_mod) {
        ModHandle& mod = opened_mods[*rom_patch_mod];
        bool found = false;
        const std::vector<char> patch = mod.manifest.file_handle->read_file("patch.bps", found);
        if (!found) {
            errors.push_back({mod.manifest.mod_id, ModLoadError::InvalidRomPatch, "Internal error"});
            return fail();
        }
        std::vector<uint8_t> patched;
        if (const int32_t result = apply_bps_patch(get_rom(), as_bytes(patch), patched); result != bps_applied) {
            errors.push_back({mod.manifest.mod_id, ModLoadError::InvalidRomPatch, bps_failure_detail(result)});
            return fail();
        }
        // In both cases the hooked game functions are translated from the ROM as it was before the
        // patch, since an image made by the game was also built earlier.
        if (!game.code_image_required) {
            made_code_image.assign(code_image.begin(), code_image.end());
            code_image = made_code_image;
        }
        set_rom_contents(std::move(patched));
    }

    // Runs after all chosen mods have been entered in loaded_mod_ids, so a mod may depend on one
    // that comes later in the list.
    for (const size_t i : taken) {
        for (auto& [error, param] : check_dependencies(opened_mods[i])) {
            errors.push_back({opened_mods[i].manifest.mod_id, error, std::move(param)});
        }
    }
    if (!errors.empty()) {
        return fail();
    }

    // Indexed by a mod's position in opened_mods and not in code_mods, hence sized for all opened
    // mods.
    std::vector<uint32_t> first_event_indices(opened_mods.size(), 0);
    uint32_t load_address = base_address;
    for (const size_t i : code_mods) {
        ModHandle& mod = opened_mods[i];
        first_event_indices[i] = next_event_index;
        uint32_t mod_size = 0;
        const CodeModLoadError result =
            load_mod_code(rdram, overlays::get_rom_section_map(), mod, load_address, !code_image.empty(), mod_size);
        // A refused mod takes no space, and the loop goes on so that one attempt reports every mod
        // that cannot be placed.
        if (result != CodeModLoadError::Good) {
            errors.push_back({mod.manifest.mod_id, ModLoadError::FailedToLoadCode, code_error_text(result, {})});
            continue;
        }
        used_size += mod_size;
        load_address += mod_size;
    }
    if (!errors.empty()) {
        return fail();
    }
    // The counts are final only once every mod has been placed. The tables must have their size
    // before init_mod_code marks slots and link_mod_code adds callbacks.
    resize_event_table(next_event_index);
    resize_hook_slots(hook_slots.size());
    hook_slots_in_mod_code.assign(hook_slots.size(), false);

    for (const size_t i : code_mods) {
        std::string detail;
        const CodeModLoadError result = init_mod_code(opened_mods[i], first_event_indices[i], detail);
        if (result != CodeModLoadError::Good) {
            errors.push_back(
                {opened_mods[i].manifest.mod_id, ModLoadError::FailedToLoadCode, code_error_text(result, detail)});
        }
    }
    if (!errors.empty()) {
        return fail();
    }

    // A loop of its own, because a mod may import from one that stands later in code_mods, and
    // that mod must have been initialised by then.
    for (const size_t i : code_mods) {
        std::string detail;
        const CodeModLoadError result = link_mod_code(opened_mods[i], i, runtime_patched, detail);
        if (result != CodeModLoadError::Good) {
            errors.push_back(
                {opened_mods[i].manifest.mod_id, ModLoadError::FailedToLoadCode, code_error_text(result, detail)});
        }
    }
    if (!errors.empty()) {
        return fail();
    }

    std::vector<PendingHook> pending;
    for (const auto& [definition, slot] : hook_slots) {
        // Each slot is told whether it fires at return, but only slots not already served by a
        // mod's replacement need a game function translated again.
        set_hook_slot_at_return(slot, definition.at_return);
        if (!hook_slots_in_mod_code[slot]) {
            pending.push_back({definition.section_rom, definition.function_vram, definition.at_return, slot});
        }
    }
    if (!pending.empty()) {
        // build_regeneration_set goes through the hooks once and needs those of a section
        // together, with their addresses ascending.
        std::sort(pending.begin(), pending.end(), [](const PendingHook& a, const PendingHook& b) {
            return a.section_rom != b.section_rom ? a.section_rom < b.section_rom : a.function_vram < b.function_vram;
        });
        errors = apply_base_hooks(pending, overlays::get_rom_section_map(), runtime_patched, code_image);
        if (!errors.empty()) {
            return fail();
        }
    }

    // Sorting waits until link_mod_code has added the last callback of the last mod, and is
    // skipped when the load fails.
    sort_event_callbacks(*this);
    sort_hook_callbacks(*this);
    // Set as the last step, so that a load that failed part way does not name a loaded game.
    loaded_game_index = *game_index;
    return {};
}

} // namespace trelic::mods
