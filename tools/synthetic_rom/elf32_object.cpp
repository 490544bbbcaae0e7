/*
 * Reads a relocatable 32-bit big-endian MIPS ELF object into sections, symbols and relocations.
 * The constructor copies the bytes, checks the header, loads the section table, then resolves
 * section names and finally the symbols, an order that matters because each step uses the one
 * before. Relocations are decoded on request and checked against the loaded symbols. Malformed
 * input mostly ends in an ElfError, though some lookups by section index throw the standard
 * library's out_of_range instead.
 */
#include "synthetic_rom/elf32_object.h"

namespace synthetic_rom {

namespace {

constexpr uint32_t elf_header_size = 52;
constexpr uint32_t section_header_size = 40;
constexpr uint32_t symbol_size = 16;
constexpr uint32_t rel_size = 8;
constexpr uint32_t rela_size = 12;
constexpr uint16_t et_rel = 1;
constexpr uint16_t em_mips = 8;

uint32_t be32(std::span<const uint8_t> bytes, uint64_t at) {
    // The 64-bit offset keeps `at + 4` from wrapping when `at` comes from a 32-bit field of the
    // file.
    if (at + 4 > bytes.size()) {
        throw ElfError("object ends inside a 32-bit field at offset " + std::to_string(at));
    }
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           uint32_t{bytes[at + 3]};
}

uint16_t be16(std::span<const uint8_t> bytes, uint64_t at) {
    if (at + 2 > bytes.size()) {
        throw ElfError("object ends inside a 16-bit field at offset " + std::to_string(at));
    }
    return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

void require_inside(std::span<const uint8_t> bytes, uint64_t offset, uint64_t size, const std::string& what) {
    // Callers pass values built from 32-bit or smaller fields, so their sum fits 64 bits and a
    // huge offset cannot wrap round to a small one.
    if (offset + size > bytes.size()) {
        throw ElfError(what + " lies outside the object");
    }
}

} // namespace

Elf32Object::Elf32Object(std::span<const uint8_t> bytes) : bytes_(bytes.begin(), bytes.end()) {
    // The view is over the object's own copy, so the caller's buffer may go away after
    // construction.
    const std::span<const uint8_t> all(bytes_);
    require_inside(all, 0, elf_header_size, "the ELF header");
    if (all[0] != 0x7F || all[1] != 'E' || all[2] != 'L' || all[3] != 'F') {
        throw ElfError("not an ELF file");
    }
    // Byte 4 is the file class, where 1 means 32-bit, and byte 5 the data encoding, where 2 means
    // big-endian.
    if (all[4] != 1 || all[5] != 2) {
        throw ElfError("not a 32-bit big-endian ELF file");
    }
    if (be16(all, 16) != et_rel) {
        throw ElfError("not a relocatable object");
    }
    if (be16(all, 18) != em_mips) {
        throw ElfError("not a MIPS object");
    }
    const uint32_t table_offset = be32(all, 32);
    const uint16_t entry_size = be16(all, 46);
    const uint16_t count = be16(all, 48);
    const uint16_t names_index = be16(all, 50);
    if (count == 0) {
        throw ElfError("the object has no section table");
    }
    // Longer entries are accepted: the loop below steps by the file's entry size and reads just
    // the 40 bytes it knows.
    if (entry_size < section_header_size) {
        throw ElfError("section headers are too short");
    }
    require_inside(all, table_offset, uint64_t{entry_size} * count, "the section table");
    if (names_index >= count) {
        throw ElfError("the section-name table index is out of range");
    }

    sections_.resize(count);
    // Names have to wait, since the section that holds them may come later in the table than the
    // sections it names.
    std::vector<uint32_t> name_offsets(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t at = table_offset + uint64_t{entry_size} * i;
        ElfSection& section = sections_[i];
        name_offsets[i] = be32(all, at);
        section.type = be32(all, at + 4);
        section.flags = be32(all, at + 8);
        section.offset = be32(all, at + 16);
        section.size = be32(all, at + 20);
        section.link = be32(all, at + 24);
        section.info = be32(all, at + 28);
        const uint32_t alignment = be32(all, at + 32);
        // ELF gives 0 and 1 the same meaning, no constraint; storing 1 lets callers divide or
        // round by the alignment.
        section.alignment = alignment == 0 ? 1 : alignment;
        section.entry_size = be32(all, at + 36);
        // A NOBITS section takes up no bytes in the file, so its offset and size need not fit.
        // Section 0 is the reserved null entry and is passed over too. This check is what lets
        // `section_bytes` take a subspan without testing again.
        if (section.type != elf::sht_nobits && i != 0) {
            require_inside(all, section.offset, section.size, "section " + std::to_string(i));
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        sections_[i].name = string_at(names_index, name_offsets[i]);
    }
    // Symbol names are read through `string_at`, so the section headers must be complete by now.
    read_symbols();
}

std::optional<uint32_t> Elf32Object::find_section(const std::string& name) const {
    // Starts after the null entry. When several sections share a name, the one with the lowest
    // index is returned.
    for (uint32_t i = 1; i < sections_.size(); ++i) {
        if (sections_[i].name == name) {
            return i;
        }
    }
    return std::nullopt;
}

std::span<const uint8_t> Elf32Object::section_bytes(uint32_t index) const {
    if (index >= sections_.size()) {
        throw ElfError("section index " + std::to_string(index) + " is out of range");
    }
    const ElfSection& section = sections_[index];
    // The span is empty here even if the section's size field is not zero, so callers that need
    // the size of a NOBITS section must read the field. Other spans point into this object's bytes
    // and must not outlive it.
    if (section.type == elf::sht_nobits || index == 0) {
        return {};
    }
    return std::span<const uint8_t>(bytes_).subspan(section.offset, section.size);
}

std::string Elf32Object::string_at(uint32_t string_section, uint32_t offset) const {
    const ElfSection& strings = sections_.at(string_section);
    if (strings.type == elf::sht_nobits || offset >= strings.size) {
        throw ElfError("a name lies outside its string table");
    }
    const std::span<const uint8_t> table = section_bytes(string_section);
    std::string text;
    // Stops at the zero byte or at the table's end, so a last name without a terminator is still
    // read. An offset may point into the middle of a name: 4 in ".rel.text" gives ".text".
    for (uint32_t i = offset; i < table.size() && table[i] != 0; ++i) {
        text.push_back(static_cast<char>(table[i]));
    }
    return text;
}

void Elf32Object::read_symbols() {
    for (uint32_t i = 1; i < sections_.size(); ++i) {
        if (sections_[i].type != elf::sht_symtab) {
            continue;
        }
        if (symbol_section_) {
            throw ElfError("the object has two symbol tables");
        }
        symbol_section_ = i;
    }
    // An object without a symbol table is accepted and has no symbols, but `relocations` then
    // throws for its relocation sections.
    if (!symbol_section_) {
        return;
    }
    const ElfSection& table = sections_[*symbol_section_];
    if (table.link >= sections_.size()) {
        throw ElfError("the symbol table's string table index is out of range");
    }
    const std::span<const uint8_t> bytes = section_bytes(*symbol_section_);
    // The division drops a trailing piece shorter than one 16-byte entry.
    const uint32_t count = table.size / symbol_size;
    symbols_.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = i * symbol_size;
        ElfSymbol symbol;
        const uint32_t name = be32(bytes, at);
        symbol.value = be32(bytes, at + 4);
        // The low four bits hold the type and the high four the binding, which is not kept: 0x12
        // gives type 2.
        symbol.type = bytes[at + 12] & 0xF;
        // The index is stored unchecked, because ELF reserves high values such as 0xFFF1, for
        // absolute symbols, that name no section. Test it before using it as an index.
        symbol.section_index = be16(bytes, at + 14);
        // Symbol 0 is the reserved null symbol and gets an empty name without a lookup. It stays
        // in the list so that the symbol numbers in relocations match positions here.
        symbol.name = i == 0 ? std::string() : string_at(table.link, name);
        symbols_.push_back(std::move(symbol));
    }
}

std::vector<ElfRelocation> Elf32Object::relocations(uint32_t section_index) const {
    const ElfSection& section = sections_.at(section_index);
    const bool with_addend = section.type == elf::sht_rela;
    if (!with_addend && section.type != elf::sht_rel) {
        throw ElfError("section " + section.name + " holds no relocations");
    }
    // Symbol numbers mean something only within the table the section links to, so a different
    // link would pair relocations with the wrong symbols.
    if (!symbol_section_ || section.link != *symbol_section_) {
        throw ElfError("relocation section " + section.name + " does not use the object's symbol table");
    }
    const uint32_t entry = with_addend ? rela_size : rel_size;
    const std::span<const uint8_t> bytes = section_bytes(section_index);
    std::vector<ElfRelocation> entries;
    for (uint32_t at = 0; at + entry <= bytes.size(); at += entry) {
        const uint32_t info = be32(bytes, at + 4);
        // The low byte of `info` is the relocation type and the upper 24 bits the symbol:
        // 0x00000504 is type 4 against symbol 5. The addend stays unset for REL entries, whose
        // addend sits in the bytes to be relocated.
        ElfRelocation relocation{be32(bytes, at), info & 0xFF, info >> 8, std::nullopt};
        if (with_addend) {
            // The addend is signed, so 0xFFFFFFFC is read as -4.
            relocation.addend = static_cast<int32_t>(be32(bytes, at + 8));
        }
        // Checked here so that callers can index the symbols with the result directly.
        if (relocation.symbol_index >= symbols_.size()) {
            throw ElfError("a relocation in " + section.name + " names a symbol out of range");
        }
        entries.push_back(relocation);
    }
    return entries;
}

} // namespace synthetic_rom
