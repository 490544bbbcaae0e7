#pragma once
// A small reader of big-endian ELF32 MIPS relocatable objects (what
// mips-linux-gnu-as writes): section headers, the symbol table and the REL and
// RELA relocation sections. Every offset and count is checked against the file,
// so a damaged object gives an error, never a read outside the bytes.
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace synthetic_rom {

class ElfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace elf {
constexpr uint32_t sht_progbits = 1;
constexpr uint32_t sht_symtab = 2;
constexpr uint32_t sht_rela = 4;
constexpr uint32_t sht_nobits = 8;
constexpr uint32_t sht_rel = 9;
constexpr uint32_t shf_alloc = 0x2;
constexpr uint16_t shn_undef = 0;
constexpr uint16_t shn_loreserve = 0xFF00;
constexpr uint16_t shn_abs = 0xFFF1;
constexpr uint16_t shn_common = 0xFFF2;
constexpr uint8_t stt_section = 3;

constexpr uint32_t r_mips_none = 0;
constexpr uint32_t r_mips_32 = 2;
constexpr uint32_t r_mips_26 = 4;
constexpr uint32_t r_mips_hi16 = 5;
constexpr uint32_t r_mips_lo16 = 6;
} // namespace elf

struct ElfSection {
    std::string name;
    uint32_t type;
    uint32_t flags;
    uint32_t offset;
    uint32_t size;
    uint32_t link;
    uint32_t info;
    uint32_t alignment; // 1 when the header says 0
    uint32_t entry_size;
};

struct ElfSymbol {
    std::string name;
    uint32_t value; // offset within its section in a relocatable object
    uint8_t type;
    uint16_t section_index;
};

struct ElfRelocation {
    uint32_t offset; // of the patched place within the section the relocations apply to
    uint32_t type;
    uint32_t symbol_index;
    std::optional<int32_t> addend; // RELA only; REL keeps it in the patched place
};

class Elf32Object {
public:
    /// Copies the bytes and parses the header and section table; throws ElfError for anything that is
    /// not a big-endian ELF32 MIPS relocatable object or does not fit the bytes.
    explicit Elf32Object(std::span<const uint8_t> bytes);

    const std::vector<ElfSection>& sections() const { return sections_; }
    /// Index of the first section with this name.
    std::optional<uint32_t> find_section(const std::string& name) const;
    /// The section's bytes (empty for NOBITS).
    std::span<const uint8_t> section_bytes(uint32_t index) const;

    /// The object's symbol table (index 0 is the null symbol); empty without one.
    const std::vector<ElfSymbol>& symbols() const { return symbols_; }

    /// The entries of a REL or RELA section, in file order.
    std::vector<ElfRelocation> relocations(uint32_t section_index) const;

private:
    std::string string_at(uint32_t string_section, uint32_t offset) const;
    void read_symbols();

    std::vector<uint8_t> bytes_;
    std::vector<ElfSection> sections_;
    std::vector<ElfSymbol> symbols_;
    std::optional<uint32_t> symbol_section_;
};

} // namespace synthetic_rom
