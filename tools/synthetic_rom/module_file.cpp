/*
 * Turns a MIPS relocatable object into a chunk file holding a header, an image and relocation
 * records. The object's sections are mapped to four slots, the slots get image offsets, and the
 * stored contents are copied into the image. Relocations run after that copy, because they read
 * each word from the image, fold in the symbol's offset within its own section, and append a
 * record naming that section. The header comes after them, since it needs the record count. Input
 * that the format cannot carry ends in an exception, so no partial module is returned.
 */
#include "synthetic_rom/module_file.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "synthetic_rom/big_endian.h"
#include "synthetic_rom/chunk_file_writer.h"
#include "synthetic_rom/elf32_object.h"

namespace synthetic_rom {

namespace {

constexpr uint32_t section_count = 3;
// The zero-initialised data follows the three stored sections, so its offset is also the length of
// the stored image.
constexpr uint32_t bss_slot = 3;
// The module block is 16-byte aligned; nothing in it can promise more.
constexpr uint32_t largest_alignment = 16;
// A record keeps half the site offset in its low 22 bits, right below the kind. The largest even
// offset, 0x7FFFFE, is stored as 0x3FFFFF; one step more would spill into the kind.
constexpr uint32_t largest_site_offset = (1u << 22) * 2;

constexpr uint32_t kind_high_half = 0;
constexpr uint32_t kind_low_half = 1;
constexpr uint32_t kind_jump = 2;
constexpr uint32_t kind_word = 5;

// The record's site field numbers the second and third sections the other way round.
constexpr uint32_t site_field[section_count] = {0, 2, 1};

// Rounds up by integer division: 22 with an alignment of 8 gives 29 / 8 * 8 = 24. The sum must fit
// 32 bits, which the size limit in lay_out ensures.
uint32_t align_up(uint32_t value, uint32_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

// The cast to 16 bits drops the opcode half first, so a whole instruction word can be passed:
// 0x24218000 gives -0x8000.
int32_t sign_extend_16(uint32_t value) {
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

/// The object's sections in module order (0, 1, 2, then the zero-initialised data), when present.
struct SectionMap {
    std::array<std::optional<uint32_t>, 4> elf_index;
    // An absent section keeps size 0 and alignment 1, so it adds no bytes and makes no demand on
    // the layout.
    std::array<uint32_t, 4> raw_size{};
    std::array<uint32_t, 4> alignment{1, 1, 1, 1};

    // Serves symbols and relocation sections alike. An empty entry is unequal to every index, so
    // an absent section cannot match by accident.
    std::optional<uint32_t> slot_of(uint32_t elf_section) const {
        for (uint32_t slot = 0; slot < elf_index.size(); ++slot) {
            if (elf_index[slot] == elf_section) {
                return slot;
            }
        }
        return std::nullopt;
    }
};

SectionMap map_sections(const Elf32Object& object, const ModuleFileOptions& options) {
    SectionMap map;
    const auto& sections = object.sections();
    for (uint32_t slot = 0; slot < 4; ++slot) {
        const std::string& name = slot < section_count ? options.section_names[slot] : options.bss_name;
        const std::optional<uint32_t> index = object.find_section(name);
        if (!index) {
            continue;
        }
        const ElfSection& section = sections[*index];
        // The first three slots are copied byte for byte and so need stored contents; the fourth
        // contributes a size and an alignment but no bytes.
        const uint32_t wanted = slot < section_count ? elf::sht_progbits : elf::sht_nobits;
        if (section.type != wanted) {
            throw ModuleFileError("section " + name + (slot < section_count ? " holds no contents" : " is not NOBITS"));
        }
        map.elf_index[slot] = *index;
        map.raw_size[slot] = section.size;
        map.alignment[slot] = section.alignment;
    }
    // Allocated data without a slot would drop out of the module while code may still refer to it,
    // so it stops the build. Empty sections pass, and so do allocated ones of other types. Entry 0
    // is ELF's null section.
    for (uint32_t i = 1; i < sections.size(); ++i) {
        const ElfSection& section = sections[i];
        const bool placed = (section.flags & elf::shf_alloc) != 0 &&
                            (section.type == elf::sht_progbits || section.type == elf::sht_nobits);
        if (placed && section.size != 0 && !map.slot_of(i)) {
            throw ModuleFileError("section " + section.name + " has no place in the module");
        }
    }
    return map;
}

/// Image offsets of the four parts: each starts on its alignment and every size is a multiple of 4.
std::array<uint32_t, 4> lay_out(const SectionMap& map, uint32_t export_size) {
    const uint32_t alignment = *std::max_element(map.alignment.begin(), map.alignment.end());
    if (alignment > largest_alignment) {
        throw ModuleFileError("a section needs an alignment above 16, which the module block does not give");
    }
    // The image starts export_size bytes into the block, so its offsets are aligned in memory only
    // if export_size is too. With an alignment of 16, 0x40 passes and 0x48 is refused.
    if (export_size % alignment != 0) {
        throw ModuleFileError("exportSize " + std::to_string(export_size) +
                              " would put the image off its sections' alignment of " + std::to_string(alignment));
    }
    std::array<uint32_t, 4> offsets{};
    for (uint32_t slot = 1; slot < 4; ++slot) {
        // Added in 64 bits so that two large sizes cannot wrap before the limit is tested.
        const uint64_t end = uint64_t{offsets[slot - 1]} + map.raw_size[slot - 1];
        if (end > 0x7FFFFFFFu) {
            throw ModuleFileError("the module's sections are too large");
        }
        // Each start is rounded to at least 4, which pads the slot before it. Sizes 10, 6 and 0
        // with alignments 16, 8 and 1, and a fourth slot aligned to 4, give the offsets 0, 16, 24
        // and 24.
        offsets[slot] = align_up(static_cast<uint32_t>(end), std::max<uint32_t>(4, map.alignment[slot]));
    }
    return offsets;
}

struct Target {
    uint32_t slot;
    uint32_t offset; // of the symbol within its section
};

// Finds which slot a symbol lies in and how far into it. The zero-initialised slot is a valid
// target here, although it cannot be a relocation site. A nameless symbol, such as a section
// symbol, is reported by its index.
Target resolve_symbol(const Elf32Object& object, const SectionMap& map, uint32_t symbol_index) {
    const ElfSymbol& symbol = object.symbols()[symbol_index];
    const std::string name = symbol.name.empty() ? "#" + std::to_string(symbol_index) : "'" + symbol.name + "'";
    if (symbol.section_index == elf::shn_undef) {
        throw ModuleFileError("symbol " + name + " is undefined; a module must define everything it refers to");
    }
    if (symbol.section_index == elf::shn_abs || symbol.section_index == elf::shn_common ||
        symbol.section_index >= elf::shn_loreserve) {
        throw ModuleFileError("symbol " + name + " is absolute or common, which a module relocation cannot express");
    }
    const std::optional<uint32_t> slot = map.slot_of(symbol.section_index);
    if (!slot) {
        throw ModuleFileError("symbol " + name + " lies in a section that is not part of the module");
    }
    // In a relocatable object a symbol's value is already relative to its section, so nothing has
    // to be subtracted.
    return {*slot, symbol.value};
}

/// Patches one section's places for its symbols' offsets and writes its records.
class SectionRelocator {
public:
    // Everything is held by reference: the arguments must outlive the relocator, and the records
    // of all sections collect in one shared list in the order of the apply calls.
    SectionRelocator(const Elf32Object& object, const SectionMap& map, const std::array<uint32_t, 4>& offsets,
                     std::vector<uint8_t>& image, std::vector<uint32_t>& records)
        : object_(object), map_(map), offsets_(offsets), image_(image), records_(records) {}

    // Works on one section's relocations in two passes: pair every HI16 with its LO16, then emit
    // in the object's order, with each HI16 moved down to its LO16.
    void apply(uint32_t site_slot, const std::vector<ElfRelocation>& entries) {
        site_slot_ = site_slot;
        const std::vector<std::optional<size_t>> pairs = pair_high_halves(entries);
        // Each high half goes right before the low half it pairs with.
        std::vector<std::vector<size_t>> highs_before(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            if (pairs[i]) {
                highs_before[*pairs[i]].push_back(i);
            }
        }
        for (size_t i = 0; i < entries.size(); ++i) {
            // Skipping loses nothing, because pair_high_halves has thrown unless every HI16 has a
            // partner that will emit it.
            if (entries[i].type == elf::r_mips_hi16) {
                continue;
            }
            if (highs_before[i].size() > 1) {
                throw ModuleFileError("two HI16 relocations share one LO16; the game's relocator keeps only one");
            }
            for (size_t high : highs_before[i]) {
                // The HI16 must be patched before its LO16: without an explicit addend it reads
                // the low half from the image, and patching the LO16 first would count the
                // symbol's offset twice.
                apply_one(entries[high], &entries[i]);
            }
            apply_one(entries[i], nullptr);
        }
    }

private:
    std::vector<std::optional<size_t>> pair_high_halves(const std::vector<ElfRelocation>& entries) const {
        std::vector<std::optional<size_t>> pairs(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].type != elf::r_mips_hi16) {
                continue;
            }
            // Takes the first later LO16 of the same symbol. Further LO16s of that symbol stay
            // unpaired and are patched on their own.
            for (size_t j = i + 1; j < entries.size(); ++j) {
                if (entries[j].type == elf::r_mips_lo16 && entries[j].symbol_index == entries[i].symbol_index) {
                    pairs[i] = j;
                    break;
                }
            }
            if (!pairs[i]) {
                throw ModuleFileError("a HI16 relocation at offset " + std::to_string(entries[i].offset) +
                                      " has no LO16 of the same symbol after it");
            }
        }
        return pairs;
    }

    uint32_t site_image_offset(const ElfRelocation& entry) const {
        if (entry.offset % 2 != 0 || entry.offset >= largest_site_offset) {
            throw ModuleFileError("relocation site offset " + std::to_string(entry.offset) +
                                  " cannot be expressed in a module record");
        }
        // All four bytes must lie in the section's real contents, so padding is not patched. In a
        // section of 0x20 bytes the last site accepted is 0x1C. The LO16 read for a HI16 passes
        // the same test.
        if (uint64_t{entry.offset} + 4 > map_.raw_size[site_slot_]) {
            throw ModuleFileError("relocation site offset " + std::to_string(entry.offset) +
                                  " lies outside its section");
        }
        return offsets_[site_slot_] + entry.offset;
    }

    /// `low` is the paired LO16 of a HI16 entry (REL objects keep part of the addend there).
    void apply_one(const ElfRelocation& entry, const ElfRelocation* low) {
        // Returns before the symbol is looked up, since an empty relocation may name the null
        // symbol, which resolve_symbol would refuse as undefined.
        if (entry.type == elf::r_mips_none) {
            return;
        }
        const Target target = resolve_symbol(object_, map_, entry.symbol_index);
        const uint32_t site = site_image_offset(entry);
        const uint32_t word = load_be32(image_, site);
        uint32_t kind = 0;
        uint32_t patched = word;
        switch (entry.type) {
        case elf::r_mips_hi16: {
            // A REL pair keeps the addend's upper half here and its lower half in the LO16.
            const uint32_t low_half = load_be32(image_, site_image_offset(*low));
            // An explicit addend (RELA) wins over the one in the instructions. Otherwise high half
            // 1 and low half 0x8000 give 0x10000 - 0x8000 = 0x8000, because the low half is
            // signed.
            const uint32_t addend = entry.addend ? static_cast<uint32_t>(*entry.addend)
                                                 : (word << 16) + static_cast<uint32_t>(sign_extend_16(low_half));
            const uint32_t address = addend + target.offset;
            // The CPU sign-extends the low half when adding it, so the high half is rounded up by
            // 0x8000 to make up for it. Address 0x8010 splits into 1 and 0x8010, and 0x10000 -
            // 0x7FF0 is 0x8010 again.
            patched = (word & 0xFFFF0000u) | (((address + 0x8000u) >> 16) & 0xFFFFu);
            kind = kind_high_half;
            break;
        }
        case elf::r_mips_lo16: {
            // The whole word can stand in as the addend, since the mask below keeps just the low
            // 16 bits of the sum.
            const uint32_t addend = entry.addend ? static_cast<uint32_t>(*entry.addend) : word;
            patched = (word & 0xFFFF0000u) | ((addend + target.offset) & 0xFFFFu);
            kind = kind_low_half;
            break;
        }
        case elf::r_mips_26: {
            const uint32_t addend = entry.addend ? static_cast<uint32_t>(*entry.addend) : (word & 0x03FFFFFFu) << 2;
            // Jumps hold a word index under a 6-bit opcode. 0x0C000004 means byte 0x10; with a
            // target offset of 0x20 that becomes 0x30, stored as 0x0C00000C.
            patched = (word & 0xFC000000u) | (((addend + target.offset) >> 2) & 0x03FFFFFFu);
            kind = kind_jump;
            break;
        }
        case elf::r_mips_32: {
            const uint32_t addend = entry.addend ? static_cast<uint32_t>(*entry.addend) : word;
            patched = addend + target.offset;
            kind = kind_word;
            break;
        }
        default:
            throw ModuleFileError("relocation type " + std::to_string(entry.type) + " at offset " +
                                  std::to_string(entry.offset) + " has no module form");
        }
        store_be32(image_, site, patched);
        // A word at offset 0x10 of section 1 that points into section 2 gives 2 << 28 | 2 << 26 |
        // 5 << 22 | 8 = 0x29400008.
        records_.push_back(target.slot << 28 | site_field[site_slot_] << 26 | kind << 22 | entry.offset / 2);
    }

    const Elf32Object& object_;
    const SectionMap& map_;
    const std::array<uint32_t, 4>& offsets_;
    std::vector<uint8_t>& image_;
    std::vector<uint32_t>& records_;
    uint32_t site_slot_ = 0;
};

} // namespace

ModuleFile build_module_file(std::span<const uint8_t> elf_object, const ModuleFileOptions& options) {
    const Elf32Object object(elf_object);
    const SectionMap map = map_sections(object, options);
    const std::array<uint32_t, 4> offsets = lay_out(map, options.export_size);

    ModuleFile module;
    module.section_offsets = offsets;
    // Zero-filled to the full padded length, so the gaps between sections hold zeros. The
    // zero-initialised data takes no bytes here.
    std::vector<uint8_t> image(offsets[bss_slot], 0);
    for (uint32_t slot = 0; slot < section_count; ++slot) {
        if (map.elf_index[slot]) {
            const std::span<const uint8_t> bytes = object.section_bytes(*map.elf_index[slot]);
            std::copy(bytes.begin(), bytes.end(), image.begin() + offsets[slot]);
        }
    }

    for (uint32_t i = 1; i < object.symbols().size(); ++i) {
        const ElfSymbol& symbol = object.symbols()[i];
        if (symbol.name.empty() || symbol.type == elf::stt_section) {
            continue;
        }
        // Undefined, absolute and common symbols match no slot and are left out. If a name occurs
        // twice, the later symbol's offset replaces the earlier one.
        if (const std::optional<uint32_t> slot = map.slot_of(symbol.section_index)) {
            module.symbol_offsets[symbol.name] = offsets[*slot] + symbol.value;
        }
    }

    std::vector<uint32_t> records;
    SectionRelocator relocator(object, map, offsets, image, records);
    for (uint32_t i = 1; i < object.sections().size(); ++i) {
        const ElfSection& section = object.sections()[i];
        if (section.type != elf::sht_rel && section.type != elf::sht_rela) {
            continue;
        }
        // A relocation section's info field is the index of the section it patches.
        const std::optional<uint32_t> site_slot = map.slot_of(section.info);
        if (site_slot == bss_slot) {
            throw ModuleFileError("relocations against the zero-initialised data cannot be applied");
        }
        // Relocations of sections outside the module (debug information) have nothing to patch.
        if (site_slot) {
            relocator.apply(*site_slot, object.relocations(i));
        }
    }

    uint32_t entry_offset = options.entry_offset;
    if (!options.entry_symbol.empty()) {
        const auto found = module.symbol_offsets.find(options.entry_symbol);
        // An offset at or past the fourth slot is not in the stored image, so it cannot be an
        // entry function.
        if (found == module.symbol_offsets.end() || found->second >= offsets[bss_slot]) {
            throw ModuleFileError("entry symbol '" + options.entry_symbol +
                                  "' is not defined in the module's sections");
        }
        entry_offset = found->second;
    }

    // Section sizes are differences of offsets and so include the padding: offsets 0, 16, 24 and
    // 24 give 16, 8 and 0. The size of the zero-initialised data stays as the object states it.
    module.header = {options.export_size,
                     entry_offset,
                     {offsets[1] - offsets[0], offsets[2] - offsets[1], offsets[3] - offsets[2]},
                     map.raw_size[bss_slot],
                     static_cast<uint32_t>(records.size()),
                     options.name_tag};

    std::vector<uint8_t> header;
    for (uint32_t value : {module.header.export_size, module.header.entry_offset, module.header.section_sizes[0],
                           module.header.section_sizes[1], module.header.section_sizes[2], module.header.bss_size,
                           module.header.reloc_count, module.header.name_tag, 0u}) {
        append_be32(header, value);
    }
    std::vector<uint8_t> relocations;
    for (uint32_t record : records) {
        append_be32(relocations, record);
    }

    // Every part is a multiple of 4 bytes, so the writer's even-size rule always holds.
    module.bytes = write_chunk_file(four_cc("QZMO"), {{four_cc("COMM"), std::move(header)},
                                                      {four_cc("CODE"), std::move(image)},
                                                      {four_cc("RELA"), std::move(relocations)}});
    return module;
}

} // namespace synthetic_rom
