/*
 * Builds the test modules' files from their embedded objects and finds their exported functions.
 * Each object is built twice, first to count its export slots and then with an export table of the
 * right size. The finished file may then be changed: the chord masks are written in first and the
 * code is packed last, because the masks' offset applies to unpacked data.
 */
#include "synthetic_rom/test_modules.h"

#include <stdexcept>
#include <string>

#include "synthetic_rom/big_endian.h"
#include "synthetic_rom/chunk_file_writer.h"
#include "synthetic_rom/image_module_lists.h"
#include "synthetic_rom/terrain_chord_masks.h"

namespace synthetic_rom {

namespace {

// Sections are aligned to at most 16 bytes, and the image follows the export table.
constexpr uint32_t section_alignment = 16;

uint32_t symbol(const ModuleFile& module, const std::string& name) {
    const auto found = module.symbol_offsets.find(name);
    if (found == module.symbol_offsets.end()) {
        throw std::runtime_error("test module lacks the symbol " + name);
    }
    return found->second;
}

std::vector<uint8_t> with_packed_code(std::span<const uint8_t> file) {
    std::vector<Chunk> chunks;
    for (const ChunkView& view : list_chunks(file)) {
        const auto data = file.subspan(view.data_offset, view.size);
        // Only the code chunk is marked for packing; the others are copied as they were, in the
        // same order, under the form type read from byte 8.
        chunks.push_back({view.tag, std::vector<uint8_t>(data.begin(), data.end()), view.tag == four_cc("CODE")});
    }
    return write_chunk_file(load_be32(file, 8), chunks);
}

/// The terrain module's chord masks go into its data, where the assembly leaves room.
void write_chord_masks(std::vector<uint8_t>& file) {
    constexpr uint32_t chord_masks_offset = 0xD718;
    for (const ChunkView& view : list_chunks(file)) {
        if (view.tag != four_cc("CODE")) {
            continue;
        }
        const auto table = terrain::chord_mask_table();
        for (size_t k = 0; k < table.size(); ++k) {
            // Two bytes per mask, high byte first, 8192 in all. The offset counts from the start
            // of the code chunk's data, and at() throws if the table would run past the file.
            const size_t at = view.data_offset + chord_masks_offset + 2 * k;
            file.at(at) = static_cast<uint8_t>(table[k] >> 8);
            file.at(at + 1) = static_cast<uint8_t>(table[k]);
        }
        return;
    }
    throw std::runtime_error("the terrain module file has no image");
}

} // namespace

uint32_t export_function_offset(const TestModule& module, uint32_t slot) {
    // Looks in the final build's symbols, not the probe's, whose export table had not been sized
    // yet.
    if (module.drawing_module_shape) {
        return symbol(module.module, "export_slot_" + std::to_string(slot));
    }
    return symbol(module.module, "export_stubs") + 8 * slot;
}

std::vector<TestModule> build_test_modules() {
    std::vector<TestModule> modules;
    for (const ImageModuleSource& source : image_module_sources()) {
        // First pass for the symbols: the slot count sets the export table's size.
        ModuleFileOptions options;
        options.name_tag = source.tag;
        options.entry_symbol = "module_entry";
        const ModuleFile probe = build_module_file(source.elf_object, options);
        // A drawing module marks its slots' routines; the others have a stub per slot.
        const bool routine_slots = probe.symbol_offsets.count("export_slot_0") != 0;
        uint32_t slots = 0;
        if (routine_slots) {
            // Counting stops at the first missing number, so the slot symbols must run from 0
            // without a gap.
            while (probe.symbol_offsets.count("export_slot_" + std::to_string(slots)) != 0) {
                ++slots;
            }
        } else {
            // A stub is 8 bytes, two MIPS instructions, and the distance between the two labels
            // does not depend on the table's size.
            slots = (symbol(probe, "export_stubs_end") - symbol(probe, "export_stubs")) / 8;
        }
        // Four bytes per slot, rounded up to 16 so that the sections after the table keep their
        // alignment: 5 slots need 20 bytes and get 32.
        options.export_size = (slots * 4 + section_alignment - 1) / section_alignment * section_alignment;

        TestModule module{options.name_tag, slots, source.packed_code, routine_slots,
                          build_module_file(source.elf_object, options)};
        if (module.tag == four_cc("TERR")) {
            write_chord_masks(module.module.bytes);
        }
        if (module.packed_code) {
            module.module.bytes = with_packed_code(module.module.bytes);
        }
        modules.push_back(std::move(module));
    }
    return modules;
}

} // namespace synthetic_rom
