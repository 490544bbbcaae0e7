#pragma once
// Builds a game module file from a MIPS relocatable object.
//
// Input: a big-endian ELF32 MIPS relocatable object (e.g. from
// `mips-linux-gnu-as -EB -mabi=32 -march=mips3 -mno-abicalls`). Three of its
// sections become the module's sections 0, 1 and 2 (by default .text, .data and
// .rodata) and one NOBITS section its zero-initialised data (.bss). Any other
// allocated section with contents is an error, as is a section that is missing
// apart from an empty one.
//
// Output: a chunk file 'FORM' <size> 'QZMO' with, in this order,
//   'COMM' 36 bytes: exportSize, entryOffset, sectionSize[0..2], bssSize,
//          relocCount, nameTag, relocs (0; the loader fills it in)
//   'CODE' the three sections back to back (each padded so that the next one
//          starts on its alignment and every size is a multiple of 4)
//   'RELA' relocCount big-endian records: target section << 28 | site << 26 |
//          kind << 22 | site offset / 2, with site 0 = section 0, 2 = section 1,
//          1 = section 2, and kinds R_MIPS_HI16 -> 0, R_MIPS_LO16 -> 1,
//          R_MIPS_26 -> 2, R_MIPS_32 -> 5.
// The record can only say which section a relocation points into, so each
// symbol's offset inside its section is folded into the patched place here
// (HI16/LO16 pairs are re-split with the carry of the low half). The game's
// relocator remembers one HI16 until the next LO16, so every HI16 record is
// placed right before the first LO16 it pairs with.
//
// The whole file is a multiple of 4 bytes and the 'CODE' data starts 64 bytes
// into it, so a file put at an 8-aligned ROM offset can be read with the
// engine's ROM copies. The image is loaded at block + exportSize with a 16-byte
// aligned block: exportSize must be a multiple of the largest section alignment.
//
// Typical use:
//   ModuleFileOptions options;
//   options.name_tag = make_name_tag("GMGR");
//   options.export_size = 0x40;
//   options.entry_symbol = "module_entry";
//   const ModuleFile module = build_module_file(object_bytes, options);
//   // module.bytes goes into the ROM as a 'QZMO' asset.
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "synthetic_rom/four_cc.h"

namespace synthetic_rom {

class ModuleFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A module's name tag: its four characters as four_cc gives them ("GMGR" -> 0x474D4752).
constexpr uint32_t make_name_tag(const char (&text)[5]) {
    return four_cc(text);
}

struct ModuleFileOptions {
    uint32_t name_tag = 0;
    /// Bytes of export table in front of the image (a multiple of the sections' alignment).
    uint32_t export_size = 0;
    /// Offset of the entry function from the image start; ignored when entry_symbol is set.
    uint32_t entry_offset = 0;
    /// A symbol defined in one of the three sections whose image offset becomes the entry offset.
    std::string entry_symbol;
    /// The object's sections that become module sections 0, 1 and 2.
    std::array<std::string, 3> section_names = {".text", ".data", ".rodata"};
    /// The object's section that becomes the zero-initialised data.
    std::string bss_name = ".bss";
};

struct ModuleHeaderFields {
    uint32_t export_size;
    uint32_t entry_offset;
    std::array<uint32_t, 3> section_sizes;
    uint32_t bss_size;
    uint32_t reloc_count;
    uint32_t name_tag;
};

struct ModuleFile {
    /// The chunk file as it goes into the ROM.
    std::vector<uint8_t> bytes;
    ModuleHeaderFields header;
    /// Where module sections 0, 1, 2 and the zero-initialised data start, from the image start.
    std::array<uint32_t, 4> section_offsets;
    /// Every named symbol defined in the four sections, with its offset from the image start.
    std::map<std::string, uint32_t> symbol_offsets;
};

/// Builds the module file; throws ModuleFileError (or ElfError for a damaged
/// object) for anything the module format cannot express: undefined, absolute or
/// common symbols, relocation types other than the four above, an odd site
/// offset or one beyond 8 MiB, a HI16 without a LO16 of the same symbol after
/// it, or two HI16s for one LO16.
ModuleFile build_module_file(std::span<const uint8_t> elf_object, const ModuleFileOptions& options);

} // namespace synthetic_rom
