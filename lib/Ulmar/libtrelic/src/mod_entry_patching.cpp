#include <cstring>
#include <stdexcept>

#include "platform/virtual_memory.h"
#include "trelic/mods/mod_code.h"

namespace trelic::mods {

namespace {

// The 16 bytes may straddle a page boundary: the first and the last page are changed and
// restored each with its own protection.
struct EntryPages {
    uintptr_t first;
    uintptr_t last;
};

EntryPages entry_pages(const void* function) {
    const uintptr_t page = platform::page_size();
    const auto start = reinterpret_cast<uintptr_t>(function);
    return {start & ~(page - 1), (start + entry_patch_bytes - 1) & ~(page - 1)};
}

void* page_pointer(uintptr_t page) {
    return reinterpret_cast<void*>(page);
}

} // namespace

uint64_t make_entry_writable(const void* function) {
    const EntryPages pages = entry_pages(function);
    platform::Protection first = platform::Protection::none;
    platform::Protection last = platform::Protection::none;
    if (!platform::query_protection(page_pointer(pages.first), first) ||
        !platform::query_protection(page_pointer(pages.last), last)) {
        throw std::runtime_error("Cannot make code-mod function writable");
    }
    // Other host threads may run code on these pages meanwhile: they stay executable.
    const size_t span = pages.last - pages.first + platform::page_size();
    if (!platform::set_protection(page_pointer(pages.first), span, platform::Protection::read_write_execute)) {
        throw std::runtime_error("Cannot make code-mod function writable");
    }
    return static_cast<uint64_t>(first) | (static_cast<uint64_t>(last) << 32);
}

void restore_entry_protection(const void* function, uint64_t previous) {
    const EntryPages pages = entry_pages(function);
    const auto first = static_cast<platform::Protection>(previous & 0xFFFFFFFFu);
    const auto last = static_cast<platform::Protection>(previous >> 32);
    if (!platform::set_protection(page_pointer(pages.first), platform::page_size(), first) ||
        (pages.last != pages.first &&
         !platform::set_protection(page_pointer(pages.last), platform::page_size(), last))) {
        throw std::runtime_error("Cannot restore code-mod function protection");
    }
    if (!platform::flush_instruction_cache(const_cast<void*>(function), entry_patch_bytes)) {
        throw std::runtime_error("Cannot synchronize code-mod instructions");
    }
}

std::array<uint8_t, entry_patch_bytes> read_entry_bytes(const trelic_func_t* function) {
    std::array<uint8_t, entry_patch_bytes> bytes{};
    std::memcpy(bytes.data(), reinterpret_cast<const void*>(function), entry_patch_bytes);
    return bytes;
}

void write_entry_jump(trelic_func_t* function, const FunctionRef& target) {
    // Read first: a valueless reference must leave the function as it was.
    const auto address = reinterpret_cast<uintptr_t>(std::get<trelic_func_t*>(target));
    uint8_t jump[entry_jump_bytes] = {0x48, 0xB8};
    for (size_t i = 0; i < 8; ++i) {
        jump[2 + i] = static_cast<uint8_t>(address >> (8 * i));
    }
    jump[10] = 0xFF;
    jump[11] = 0xE0;
    void* entry = reinterpret_cast<void*>(function);
    const uint64_t previous = make_entry_writable(entry);
    std::memcpy(entry, jump, sizeof jump);
    restore_entry_protection(entry, previous);
}

void restore_entry_bytes(trelic_func_t* function, const std::array<uint8_t, entry_patch_bytes>& saved) {
    void* entry = reinterpret_cast<void*>(function);
    const uint64_t previous = make_entry_writable(entry);
    std::memcpy(entry, saved.data(), saved.size());
    restore_entry_protection(entry, previous);
}

} // namespace trelic::mods
