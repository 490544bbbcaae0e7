/*
 * Captures the calling thread's stack as plain addresses and turns an address into a module, a
 * function name and offsets. prepare_stack_capture belongs before the first capture that matters;
 * after a capture in a signal handler, keep_interrupted_frames makes the list start at the
 * interrupted instruction. symbolize asks the loader which module holds the address, searches that
 * module's file for the function, and falls back on the loader's exported name.
 */
#include "platform/stack_trace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "elf_symbols.h"

namespace platform {

static_assert(sizeof(void*) == sizeof(uint64_t), "frames are stored as 64-bit addresses");

namespace {

constexpr int capture_limit = 256;

// Cuts what does not fit and always terminates, so `size` must be at least 1.
void copy_text(char* destination, size_t size, const char* source) {
    size_t length = 0;
    while (length + 1 < size && source[length] != '\0') {
        destination[length] = source[length];
        ++length;
    }
    destination[length] = '\0';
}

const char* file_name_part(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash == nullptr ? path : slash + 1;
}

// Mangled C++ names become readable ones; anything else is kept as it is.
void demangle_into(const char* raw, char* destination, size_t size) {
    if (raw[0] == '_' && raw[1] == 'Z') {
        int status = 0;
        char* readable = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
        if (status == 0 && readable != nullptr) {
            copy_text(destination, size, readable);
            std::free(readable);
            return;
        }
        std::free(readable);
    }
    copy_text(destination, size, raw);
}

} // namespace

// The first backtrace call may load a library and allocate memory, which must not happen first
// inside a signal handler.
void prepare_stack_capture() {
    void* frame[1];
    backtrace(frame, 1);
}

// Must stay a real call: inlined, it would have no frame of its own, and skipping raw[0] would
// lose the caller's.
__attribute__((noinline)) int capture_current_stack(uint64_t* frames, int max_frames) {
    void* raw[capture_limit];
    const int limit = max_frames + 1 < capture_limit ? max_frames + 1 : capture_limit;
    const int count = backtrace(raw, limit);
    // raw[0] is inside this function.
    int stored = 0;
    for (int i = 1; i < count && stored < max_frames; ++i) {
        frames[stored++] = reinterpret_cast<uint64_t>(raw[i]);
    }
    return stored;
}

// Drops what lies above the interrupted instruction: {h, r, pc, a} becomes {pc, a} and returns 2.
int keep_interrupted_frames(uint64_t* frames, int count, uint64_t interrupted_pc) {
    for (int i = 0; i < count; ++i) {
        if (frames[i] == interrupted_pc) {
            std::memmove(frames, frames + i, static_cast<size_t>(count - i) * sizeof(uint64_t));
            return count - i;
        }
    }
    // The address was not captured, so the first two entries are taken for the handler's and the
    // second is replaced: {h, r, a, b} becomes {pc, a, b}. With fewer than two entries only the
    // address remains, so `frames` needs room for one even when count is 0.
    constexpr int handler_frames = 2;
    if (count < handler_frames) {
        frames[0] = interrupted_pc;
        return 1;
    }
    frames[handler_frames - 1] = interrupted_pc;
    std::memmove(frames, frames + handler_frames - 1, static_cast<size_t>(count - handler_frames + 1) * sizeof(uint64_t));
    return count - handler_frames + 1;
}

// Returns false only when no loaded module holds the address. True with an empty symbol means that
// the module is known but no function name was found.
bool symbolize(uint64_t address, bool is_return_address, SymbolInfo& info) {
    info.symbol[0] = '\0';
    info.displacement = 0;
    info.module[0] = '\0';
    info.module_offset = 0;

    const uint64_t lookup = is_return_address && address > 0 ? address - 1 : address;
    Dl_info loaded{};
    link_map* map = nullptr;
    if (dladdr1(reinterpret_cast<void*>(lookup), &loaded, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) {
        return false;
    }

    // The program itself has no name in the loader's list; its file is /proc/self/exe.
    char path[PATH_MAX];
    if (map == nullptr || map->l_name == nullptr || map->l_name[0] == '\0') {
        // readlink adds no terminator, so one byte is held back for it.
        const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
        path[length > 0 ? length : 0] = '\0';
    } else {
        copy_text(path, sizeof(path), map->l_name);
    }
    copy_text(info.module, sizeof(info.module), file_name_part(path[0] != '\0' ? path : loaded.dli_fname));
    info.module_offset = address - reinterpret_cast<uint64_t>(loaded.dli_fbase);

    // Symbols in the file are numbered without the load address. With a bias of 0x7f0000000000,
    // lookup 0x7f0000001234 is searched as 0x1234, and the start found gets the bias back.
    const uint64_t load_bias = map == nullptr ? 0 : map->l_addr;
    char raw_name[sizeof(info.symbol)];
    uint64_t start = 0;
    if (path[0] != '\0' &&
        posix_detail::find_function_symbol(path, lookup - load_bias, raw_name, sizeof(raw_name), start)) {
        start += load_bias;
    } else if (loaded.dli_sname != nullptr && loaded.dli_saddr != nullptr) {
        // Files that cannot be read (the vDSO) still have their exported names.
        copy_text(raw_name, sizeof(raw_name), loaded.dli_sname);
        start = reinterpret_cast<uint64_t>(loaded.dli_saddr);
    } else {
        return true;
    }
    // Measured from the address itself, not from the lowered lookup.
    info.displacement = address - start;
    demangle_into(raw_name, info.symbol, sizeof(info.symbol));
    return true;
}

} // namespace platform
