/*
 * Maps an ELF file read-only, looks up the function that covers an address and copies its name
 * out. The search goes from the file header to the section table, from there to a symbol table and
 * to the string table it links to, with each array checked against the file size before use. A
 * missing piece ends the search with false. The mapping lasts only for the call, which is why the
 * name is copied.
 */
#include "elf_symbols.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix_detail {

namespace {

// A mapped file whose every read is bounds-checked: the file may be damaged or
// replaced on disk while the program runs.
struct MappedImage {
    const uint8_t* data;
    uint64_t size;

    template <typename T>
    const T* array_at(uint64_t offset, uint64_t count) const {
        // Subtracting and dividing instead of adding and multiplying keeps huge offsets or counts
        // from wrapping around. With size 100, offset 90 and 24-byte elements, (100 - 90) / 24 is
        // 0, so even one element is refused.
        if (offset > size || count > (size - offset) / sizeof(T)) {
            return nullptr;
        }
        return reinterpret_cast<const T*>(data + offset);
    }
};

// Two passes, so a full table wins over a dynamic one even when the dynamic one comes first in the
// file.
const Elf64_Shdr* symbol_table_section(const Elf64_Shdr* sections, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        if (sections[i].sh_type == SHT_SYMTAB) {
            return &sections[i];
        }
    }
    for (unsigned i = 0; i < count; ++i) {
        if (sections[i].sh_type == SHT_DYNSYM) {
            return &sections[i];
        }
    }
    return nullptr;
}

bool is_defined_function(const Elf64_Sym& symbol) {
    const unsigned type = ELF64_ST_TYPE(symbol.st_info);
    return (type == STT_FUNC || type == STT_GNU_IFUNC) && symbol.st_shndx != SHN_UNDEF && symbol.st_size > 0;
}

bool search_image(const MappedImage& image, uint64_t address, char* name, size_t name_size, uint64_t& start) {
    const auto* header = image.array_at<Elf64_Ehdr>(0, 1);
    if (header == nullptr || header->e_ident[EI_MAG0] != ELFMAG0 || header->e_ident[EI_MAG1] != ELFMAG1 ||
        header->e_ident[EI_MAG2] != ELFMAG2 || header->e_ident[EI_MAG3] != ELFMAG3 ||
        header->e_ident[EI_CLASS] != ELFCLASS64 || header->e_shentsize != sizeof(Elf64_Shdr)) {
        return false;
    }
    const auto* sections = image.array_at<Elf64_Shdr>(header->e_shoff, header->e_shnum);
    if (sections == nullptr) {
        return false;
    }
    const Elf64_Shdr* table = symbol_table_section(sections, header->e_shnum);
    // For a symbol table, sh_link is the index of the section holding its names; it comes from the
    // file, so it is checked before it is used as an index.
    if (table == nullptr || table->sh_link >= header->e_shnum) {
        return false;
    }
    const Elf64_Shdr& strings_section = sections[table->sh_link];
    const char* strings = image.array_at<char>(strings_section.sh_offset, strings_section.sh_size);
    const auto* symbols = image.array_at<Elf64_Sym>(table->sh_offset, table->sh_size / sizeof(Elf64_Sym));
    if (strings == nullptr || symbols == nullptr) {
        return false;
    }

    // The innermost function containing the address; among aliases the first wins.
    const Elf64_Sym* best = nullptr;
    const uint64_t symbol_count = table->sh_size / sizeof(Elf64_Sym);
    for (uint64_t i = 0; i < symbol_count; ++i) {
        const Elf64_Sym& symbol = symbols[i];
        // The values are unsigned: testing address < st_value first keeps the subtraction after it
        // from wrapping. The end is exclusive.
        if (!is_defined_function(symbol) || address < symbol.st_value || address - symbol.st_value >= symbol.st_size) {
            continue;
        }
        // The highest start wins. For address 0x1050, a symbol at 0x1040 of size 0x20 beats one at
        // 0x1000 of size 0x100.
        if (best == nullptr || symbol.st_value > best->st_value) {
            best = &symbol;
        }
    }
    if (best == nullptr || best->st_name >= strings_section.sh_size || name_size == 0) {
        return false;
    }

    size_t length = 0;
    const uint64_t available = strings_section.sh_size - best->st_name;
    // Stops one short of name_size to leave room for the terminator, so "main" in a 4-byte buffer
    // becomes "mai". The bound on available covers a name that runs to the end of the string table
    // unterminated.
    while (length + 1 < name_size && length < available && strings[best->st_name + length] != '\0') {
        name[length] = strings[best->st_name + length];
        ++length;
    }
    name[length] = '\0';
    start = best->st_value;
    return length > 0;
}

} // namespace

bool find_function_symbol(const char* path, uint64_t address, char* name, size_t name_size, uint64_t& start) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || status.st_size <= 0) {
        close(fd);
        return false;
    }
    const auto size = static_cast<uint64_t>(status.st_size);
    void* mapping = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping stays valid without the descriptor.
    close(fd);
    if (mapping == MAP_FAILED) {
        return false;
    }
    const bool found = search_image({static_cast<const uint8_t*>(mapping), size}, address, name, name_size, start);
    munmap(mapping, size);
    return found;
}

} // namespace platform::posix_detail
