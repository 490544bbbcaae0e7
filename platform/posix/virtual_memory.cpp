#include "platform/virtual_memory.h"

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

bool release_address_space(void* address, size_t bytes) {
    return munmap(address, bytes) == 0;
}

} // namespace platform
