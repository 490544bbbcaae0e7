#include "platform/virtual_memory.h"

#include <cstdio>

#include <sys/mman.h>
#include <unistd.h>

namespace platform {

size_t page_size() {
    static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

static int to_prot(Protection protection) {
    switch (protection) {
        case Protection::none: return PROT_NONE;
        case Protection::read: return PROT_READ;
        case Protection::read_write: return PROT_READ | PROT_WRITE;
        case Protection::read_execute: return PROT_READ | PROT_EXEC;
        case Protection::read_write_execute: return PROT_READ | PROT_WRITE | PROT_EXEC;
    }
    return PROT_NONE;
}

uint8_t* reserve_address_space(size_t bytes) {
    void* base = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return base == MAP_FAILED ? nullptr : static_cast<uint8_t*>(base);
}

bool set_protection(void* address, size_t bytes, Protection protection) {
    return mprotect(address, bytes, to_prot(protection)) == 0;
}

bool query_protection(const void* address, Protection& out) {
    // The kernel tells a mapping's protection only through its maps file; patching code
    // asks a handful of times per game start.
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr) {
        return false;
    }
    const auto wanted = reinterpret_cast<uintptr_t>(address);
    char line[512];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, maps) != nullptr) {
        unsigned long long begin = 0;
        unsigned long long end = 0;
        char permissions[5] = {};
        if (std::sscanf(line, "%llx-%llx %4s", &begin, &end, permissions) != 3 || wanted < begin || wanted >= end) {
            continue;
        }
        const bool readable = permissions[0] == 'r';
        const bool writable = permissions[1] == 'w';
        const bool executable = permissions[2] == 'x';
        if (executable) {
            out = writable ? Protection::read_write_execute : Protection::read_execute;
        } else if (writable) {
            out = Protection::read_write;
        } else {
            out = readable ? Protection::read : Protection::none;
        }
        found = true;
    }
    std::fclose(maps);
    return found;
}

bool flush_instruction_cache(void* address, size_t bytes) {
    char* begin = static_cast<char*>(address);
    __builtin___clear_cache(begin, begin + bytes);
    return true;
}

bool release_address_space(void* address, size_t bytes) {
    return munmap(address, bytes) == 0;
}

} // namespace platform
