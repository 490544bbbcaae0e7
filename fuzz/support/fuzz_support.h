#pragma once
// What every fuzz target shares: the emulated RAM (reserved once per process, as
// the runtime does it), a scratch folder that serves as the application and
// configuration folder, whole-file writes, and guest memory in which only the
// bytes a parser was given are addressable.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

/// A property of the code under test that every input must keep; a failure is a finding.
#define FUZZ_CHECK(condition) ::fuzz::check((condition), #condition, __FILE__, __LINE__)

namespace fuzz {

/// What FUZZ_CHECK calls: prints the failed condition and aborts.
void check(bool holds, const char* condition, const char* file, int line);

/// The runtime's emulated RAM, reserved on first use and kept for the whole process.
uint8_t* guest_ram();

/// A fresh folder of this process, made on first use and removed at exit. It is the
/// runtime's application folder and, through LOCALAPPDATA, the port's configuration
/// folder's parent; call this before anything asks for either.
const std::filesystem::path& scratch_folder();

/// Replaces `path` with exactly `bytes`.
void write_file(const std::filesystem::path& path, std::span<const uint8_t> bytes);

/// Replaces `path` with `bytes`, or removes it when `bytes` is empty (a missing file).
void write_or_remove_file(const std::filesystem::path& path, std::span<const uint8_t> bytes);

/// The input cut in two: a big-endian 16-bit length of the first part, the first part
/// (cut short by the end of the input), then the second part. Shorter than the
/// length field, both parts are empty.
struct SplitInput {
    std::span<const uint8_t> first;
    std::span<const uint8_t> second;
};
SplitInput split_input(std::span<const uint8_t> data);

/// Guest memory for one input in which only the windows opened through it can be
/// touched: the rest of the console's 512 MiB window stays poisoned for the address
/// sanitizer, so a parser that strays outside the bytes it was given is reported as
/// it would be on host memory. Each window ends at an 8-aligned guest address, so the
/// first byte past it is caught exactly (the byte order within a word keeps a
/// window's first bytes from being fenced as tightly). The first one made poisons the
/// memory; each poisons its windows again when it goes, for the next input.
class GuardedGuestMemory {
public:
    GuardedGuestMemory();
    ~GuardedGuestMemory();
    GuardedGuestMemory(const GuardedGuestMemory&) = delete;
    GuardedGuestMemory& operator=(const GuardedGuestMemory&) = delete;

    uint8_t* rdram() const { return rdram_; }

    /// Copies `bytes` into guest memory so that they end at `end` (8-aligned); returns
    /// the guest address of the first byte.
    uint32_t place(uint32_t end, std::span<const uint8_t> bytes);

    /// Opens `size` zeroed bytes that end at `end` (8-aligned); returns their start.
    uint32_t open(uint32_t end, uint32_t size);

private:
    struct Window {
        uint32_t start;
        uint32_t size;
    };
    static constexpr int max_windows = 4;

    uint8_t* rdram_;
    Window windows_[max_windows]{};
    int window_count_ = 0;
};

} // namespace fuzz
