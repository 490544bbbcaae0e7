/*
 * Backs the fuzz targets with process-wide state made on first use, the emulated RAM and the
 * scratch folder, plus helpers that write files, split inputs and fence guest memory. A
 * GuardedGuestMemory takes the shared RAM, and its open() unpoisons one window at a time while
 * place() fills such a window with bytes. The destructor poisons those windows again, so the fence
 * laid once by the first object still holds for the next input. Failed checks and failed setup
 * abort the process.
 */
#include "fuzz_support.h"

#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "trelic/abi.h"
#include "trelic/rdram.h"

namespace fuzz {

namespace {

// Never deleted, so the path is still valid when the exit handler reads it.
std::filesystem::path* scratch = nullptr;

void remove_scratch_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(*scratch, ignored);
}

// Host range that holds the guest bytes [start, end): whole words, as bytes within
// a word are stored in the opposite order; widened to the sanitizer's 8-byte granule.
uint8_t* host_begin(uint8_t* rdram, uint32_t start) {
    // A 3-byte window ending at 0x80200000 starts at 0x801FFFFD and is widened down to 0x801FFFF8,
    // leaving five bytes before it addressable.
    return trelic::guest_ptr32(rdram, start & ~7u);
}

} // namespace

void check(bool holds, const char* condition, const char* file, int line) {
    if (!holds) {
        // Through the sanitizers' report channel: libFuzzer closes the target's stderr.
        char text[512];
        std::snprintf(text, sizeof text, "fuzz check failed: %s:%d: %s", file, line, condition);
        __sanitizer_report_error_summary(text);
        std::abort();
    }
}

uint8_t* guest_ram() {
    static uint8_t* const rdram = [] {
        uint8_t* reserved = trelic::allocate_rdram();
        if (reserved == nullptr) {
            std::fputs("fuzz: could not reserve the emulated RAM\n", stderr);
            std::abort();
        }
        return reserved;
    }();
    return rdram;
}

const std::filesystem::path& scratch_folder() {
    if (scratch == nullptr) {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantor_fuzz_XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern then holds the real folder name.
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("fuzz: mkdtemp");
            std::abort();
        }
        scratch = new std::filesystem::path(pattern);
        std::atexit(remove_scratch_folder);
    }
    return *scratch;
}

void write_file(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.good()) {
        std::fprintf(stderr, "fuzz: could not write %s\n", path.c_str());
        std::abort();
    }
}

void write_or_remove_file(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    if (!bytes.empty()) {
        write_file(path, bytes);
        return;
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

SplitInput split_input(std::span<const uint8_t> data) {
    if (data.size() < 2) {
        return {};
    }
    const std::span<const uint8_t> rest = data.subspan(2);
    // A length field of 01 00 asks for 256 bytes; with only 10 left, the first part takes all 10
    // and the second is empty.
    const size_t first_size = std::min<size_t>(static_cast<size_t>(data[0]) << 8 | data[1], rest.size());
    return {rest.first(first_size), rest.subspan(first_size)};
}

GuardedGuestMemory::GuardedGuestMemory() : rdram_(guest_ram()) {
    static const bool poisoned = [this] {
        ASAN_POISON_MEMORY_REGION(rdram_, trelic::rdram_open_size);
        return true;
    }();
    (void)poisoned;
}

GuardedGuestMemory::~GuardedGuestMemory() {
    for (int i = 0; i < window_count_; ++i) {
        uint8_t* begin = host_begin(rdram_, windows_[i].start);
        // Needs no rounding, since open() accepts only 8-aligned ends.
        uint8_t* end = trelic::guest_ptr32(rdram_, windows_[i].start + windows_[i].size);
        ASAN_POISON_MEMORY_REGION(begin, static_cast<size_t>(end - begin));
    }
}

uint32_t GuardedGuestMemory::open(uint32_t end, uint32_t size) {
    if ((end & 7) != 0 || window_count_ == max_windows) {
        std::fputs("fuzz: a guarded window must end 8-aligned, and at most four are open\n", stderr);
        std::abort();
    }
    const uint32_t start = end - size;
    windows_[window_count_++] = {start, size};
    uint8_t* begin = host_begin(rdram_, start);
    uint8_t* host_end = trelic::guest_ptr32(rdram_, end);
    ASAN_UNPOISON_MEMORY_REGION(begin, static_cast<size_t>(host_end - begin));
    // Clears what an earlier input left, the widened lead bytes included; it must follow the
    // unpoisoning, or this write would itself be reported.
    std::fill(begin, host_end, uint8_t{0});
    return start;
}

uint32_t GuardedGuestMemory::place(uint32_t end, std::span<const uint8_t> bytes) {
    const uint32_t start = open(end, static_cast<uint32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Goes byte by byte through the accessor because a plain block copy would ignore the
        // swapped byte order within each word.
        trelic::mem_bu(rdram_, trelic::sign_extend_word(start + static_cast<uint32_t>(i))) = bytes[i];
    }
    return start;
}

} // namespace fuzz
