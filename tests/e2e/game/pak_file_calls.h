/*
 * Lets a scenario drive the pak routines with ordinary C++ arguments. Pak puts names and buffers
 * at fixed guest addresses, makes the call, then copies results out of guest RAM and returns the
 * routine's code as a signed value. Routines have to be registered before a call by address, and
 * init has to mount the handle before file operations succeed. The free functions build raw inode
 * pages, directory entries and data, both to plant in an image and to compare with what was
 * written.
 */
#pragma once
// The game's controller module's side of the pak file system, for scenarios: one
// mounted handle in guest RAM, files named by their identity, and the public
// routines called by their guest addresses, as the module calls them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/main_segment/controller_pak/pak_file_operations.h"
#include "game/main_segment/controller_pak/pak_file_system.h"
#include "game/main_segment/controller_pak/pak_link.h"
#include "game/kit/guest_call.h"
#include "game/main_segment/c_library.h"
#include "game/main_segment/library_remnants.h"
#include "pak_image_builder.h"
#include "pak_test_support.h"

namespace pak_files {

namespace cp = game::controller_pak;

// Guest RAM of the scenario (inside pak_test::scratch).
inline constexpr uint32_t handle = pak_test::scratch;                // OSPfs
inline constexpr uint32_t file_number = pak_test::scratch + 0x100;   // s32
inline constexpr uint32_t word_a = pak_test::scratch + 0x104;        // s32 results
inline constexpr uint32_t word_b = pak_test::scratch + 0x108;
inline constexpr uint32_t names = pak_test::scratch + 0x200;         // name (16) and extension (4)
inline constexpr uint32_t state = pak_test::scratch + 0x300;         // OSPfsState
inline constexpr uint32_t data = pak_test::scratch + 0x1000;         // transfer buffers
inline constexpr uint32_t data_bytes = 0x8000;
// Planted in a result word before a call. If it is still there afterwards, the routine stored
// nothing, as the unmounted-handle scenario expects.
inline constexpr uint32_t unset = 0xA5A5A5A5u;

/// Every pak routine and the library routines they lean on, reachable by guest address.
inline void register_pak_routines() {
    pak_test::register_functions(cp::pak_link_functions());
    pak_test::register_functions(cp::pak_file_system_functions());
    pak_test::register_functions(cp::pak_file_operations_functions());
    pak_test::register_functions(game::main_segment::library_remnants_functions());
    pak_test::register_functions(game::main_segment::c_library::remnant_functions());
    pak_test::register_functions(game::main_segment::c_library_functions());
    pak_test::register_functions(game::main_segment::c_library::arithmetic_functions());
}

/// A file's identity; name and extension are padded with zeros.
struct FileId {
    uint16_t company_code;
    uint32_t game_code;
    std::string name;
    std::string extension;
};

// Holds just the two pointers. The mounted state lives in guest RAM at `handle`, so two Pak
// objects over the same RAM would share one mount.
class Pak {
public:
    Pak(uint8_t* rdram, trelic_context* ctx) : rdram_(rdram), ctx_(ctx) {}

    int32_t init() { return v0(call().word(pak_test::si_queue).word(handle).word(0), cp::osPfsInitPak_address); }

    // On failure `bytes` is still assigned, and equals `unset` if the routine left its result word
    // alone.
    int32_t free_bytes(uint32_t& bytes) {
        pak_test::write_u32(rdram_, word_a, unset);
        const int32_t result = v0(call().word(handle).word(word_a), cp::osPfsFreeBlocks_address);
        bytes = pak_test::read_u32(rdram_, word_a);
        return result;
    }

    /// The files in use; the maximum goes to `maximum`.
    int32_t num_files(uint32_t& used, uint32_t& maximum) {
        pak_test::write_u32(rdram_, word_a, unset);
        pak_test::write_u32(rdram_, word_b, unset);
        const int32_t result = v0(call().word(handle).word(word_a).word(word_b), cp::osPfsNumFiles_address);
        // The routine takes the maximum's address before the used count's, the reverse of this
        // method's parameters.
        maximum = pak_test::read_u32(rdram_, word_a);
        used = pak_test::read_u32(rdram_, word_b);
        return result;
    }

    // The size is in bytes and taken up in whole 256-byte pages: 700 becomes three pages, 768
    // bytes. It is signed so that scenarios can pass a negative size. `number` is overwritten even
    // when the call fails.
    int32_t allocate(const FileId& id, int32_t size, int32_t& number) {
        put_names(id);
        pak_test::write_u32(rdram_, file_number, static_cast<uint32_t>(-1));
        const int32_t result = v0(call()
                                      .word(handle)
                                      .word(id.company_code)
                                      .word(id.game_code)
                                      .word(names)
                                      .word(names + 16)
                                      .signed_word(size)
                                      .word(file_number),
                                  cp::osPfsAllocateFile_address);
        number = static_cast<int32_t>(pak_test::read_u32(rdram_, file_number));
        return result;
    }

    int32_t find(const FileId& id, int32_t& number) {
        put_names(id);
        // Preset to `unset` rather than -1, so that a -1 read back was stored by the routine: that
        // is its answer for a file not found, while a refused handle leaves `unset`.
        pak_test::write_u32(rdram_, file_number, unset);
        const int32_t result = v0(call()
                                      .word(handle)
                                      .word(id.company_code)
                                      .word(id.game_code)
                                      .word(names)
                                      .word(names + 16)
                                      .word(file_number),
                                  cp::osPfsFindFile_address);
        number = static_cast<int32_t>(pak_test::read_u32(rdram_, file_number));
        return result;
    }

    int32_t remove(const FileId& id) {
        put_names(id);
        return v0(call().word(handle).word(id.company_code).word(id.game_code).word(names).word(names + 16),
                  cp::osPfsDeleteFile_address);
    }

    /// osPfsFileState into `state`; it has no known guest address, so it is called as the host routine.
    int32_t file_state(int32_t number) {
        // The result stays in guest RAM, where callers read it through the cp::file_state offsets.
        // The area is not preset, so check the return value before trusting it.
        return static_cast<int32_t>(call().word(handle).signed_word(number).word(state).call(osPfsFileState).v0);
    }

    // The bytes read stay in guest RAM at `buffer`. The default is the area write() fills, so
    // clear it between a write and a read, or the old bytes would pass for a good read.
    int32_t read(int32_t number, int32_t offset, int32_t size, uint32_t buffer = data) {
        return transfer(number, cp::PFS_READ, offset, size, buffer);
    }

    int32_t write(int32_t number, int32_t offset, const std::vector<uint8_t>& bytes) {
        pak_test::write_bytes(rdram_, data, bytes);
        return transfer(number, cp::PFS_WRITE, offset, static_cast<int32_t>(bytes.size()), data);
    }

    // Offset and size go through unchecked, so scenarios can provoke refusals: a size of 48 or an
    // offset of 16 is not a multiple of the 32-byte block and gives PFS_ERR_INVALID.
    int32_t transfer(int32_t number, uint8_t flag, int32_t offset, int32_t size, uint32_t buffer) {
        return v0(call().word(handle).signed_word(number).word(flag).signed_word(offset).signed_word(size).word(buffer),
                  cp::osPfsReadWriteFile_address);
    }

    // Reads the handle's field without a guest call, so it shows the state left by the last
    // routine that changed it.
    int32_t status() const { return static_cast<int32_t>(pak_test::read_u32(rdram_, handle + cp::pfs::status)); }

private:
    game::kit::GuestCall call() { return game::kit::GuestCall(rdram_, ctx_); }
    static int32_t v0(game::kit::GuestCall& c, uint32_t address) { return static_cast<int32_t>(c.call(address).v0); }

    void put_names(const FileId& id) {
        // Clearing all 20 bytes first keeps the tail of a longer earlier name out of this one.
        // Longer names are cut at 16 and extensions at 4, with no terminator added.
        pak_test::fill(rdram_, names, 20, 0);
        for (size_t i = 0; i < id.name.size() && i < 16; ++i) {
            pak_test::write_u8(rdram_, names + static_cast<uint32_t>(i), static_cast<uint8_t>(id.name[i]));
        }
        for (size_t i = 0; i < id.extension.size() && i < 4; ++i) {
            pak_test::write_u8(rdram_, names + 16 + static_cast<uint32_t>(i), static_cast<uint8_t>(id.extension[i]));
        }
    }

    uint8_t* rdram_;
    trelic_context* ctx_;
};

/// Distinct bytes for each 32-byte block, so a block read from the wrong place shows.
inline std::vector<uint8_t> pattern(uint32_t bytes, uint8_t seed) {
    std::vector<uint8_t> out(bytes);
    for (uint32_t i = 0; i < bytes; ++i) {
        // The block term is needed because i * 7 alone repeats every 256 bytes, making all pages
        // alike. With it, block starts step by 224 + 13 = 237 modulo 256: seed 0x11 gives 17 at
        // byte 0 and 254 at byte 32.
        out[i] = static_cast<uint8_t>(seed + i * 7 + (i / 32) * 13);
    }
    return out;
}

/// A bank-0 inode page for a standard pak with its checksum byte set.
inline std::vector<uint8_t> inode_page(const std::vector<std::pair<uint32_t, uint16_t>>& links) {
    std::vector<uint8_t> page(256, 0);
    // Pages 5 to 127 start with link 0x0003, high byte first, which marks them free. The entries
    // below 5 stay zero apart from the checksum byte.
    for (uint32_t i = 5; i < 128; ++i) {
        page[2 * i] = 0;
        page[2 * i + 1] = 3;
    }
    for (const auto& [index, link] : links) {
        // An index must be below 128. The pair {5, 0x0006} puts 00 06 at bytes 10 and 11; if a
        // page is listed twice, the last link wins.
        test::pak::put_be16(&page[2 * index], link);
    }
    // Has to come after the links, since the sum is taken over them.
    page[1] = test::pak::inode_page_sum(page.data(), 5);
    return page;
}

/// A 32-byte directory entry.
inline std::vector<uint8_t> dir_entry(const FileId& id, uint16_t start_page, uint8_t status) {
    // Numbers are stored high byte first: game code 0x4E56524A becomes 4E 56 52 4A. The extension
    // comes before the name here, unlike in the `names` buffer, and unset bytes stay zero, so
    // whole entries can be compared.
    std::vector<uint8_t> entry(32, 0);
    entry[0] = static_cast<uint8_t>(id.game_code >> 24);
    entry[1] = static_cast<uint8_t>(id.game_code >> 16);
    entry[2] = static_cast<uint8_t>(id.game_code >> 8);
    entry[3] = static_cast<uint8_t>(id.game_code);
    entry[4] = static_cast<uint8_t>(id.company_code >> 8);
    entry[5] = static_cast<uint8_t>(id.company_code);
    entry[6] = static_cast<uint8_t>(start_page >> 8);
    entry[7] = static_cast<uint8_t>(start_page);
    entry[8] = status;
    for (size_t i = 0; i < id.extension.size() && i < 4; ++i) {
        entry[12 + i] = static_cast<uint8_t>(id.extension[i]);
    }
    for (size_t i = 0; i < id.name.size() && i < 16; ++i) {
        entry[16 + i] = static_cast<uint8_t>(id.name[i]);
    }
    return entry;
}

// A range past the end gives an empty vector, so a comparison with non-empty expected bytes fails
// instead of reading out of bounds.
inline std::vector<uint8_t> slice(const std::vector<uint8_t>& bytes, size_t offset, size_t count) {
    if (offset + count > bytes.size()) {
        return {};
    }
    return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

/// Puts `bytes` into the image at a byte offset.
inline void patch(std::vector<uint8_t>& image, size_t offset, const std::vector<uint8_t>& bytes) {
    // Overwrites in place and never grows the image, so the offset plus the byte count must stay
    // within its size.
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
}

} // namespace pak_files
