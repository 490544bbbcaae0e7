#pragma once
// Builds Controller Pak memory for tests, independently of the code under test:
// id blocks with their sums, inode pages with checksum and backup, directory entries.
#include <array>
#include <cstdint>
#include <vector>

namespace test::pak {

inline void put_be16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}
inline uint16_t be16(const uint8_t* at) {
    return static_cast<uint16_t>((at[0] << 8) | at[1]);
}

/// An inode page's checksum: the low byte of the byte sum of its entries from `first_entry` on.
inline uint8_t inode_page_sum(const uint8_t* page, uint32_t first_entry) {
    uint32_t sum = 0;
    for (uint32_t i = 2 * first_entry; i < 256; ++i) {
        sum += page[i];
    }
    return static_cast<uint8_t>(sum);
}

/// A 32-byte id: serial bytes 0x40.., deviceid, banks, version, then the two sums.
inline std::array<uint8_t, 32> make_id(uint16_t deviceid, uint8_t banks, uint8_t version = 0x5A) {
    std::array<uint8_t, 32> id{};
    for (int i = 0; i < 24; ++i) {
        id[i] = static_cast<uint8_t>(0x40 + 7 * i);
    }
    put_be16(&id[24], deviceid);
    id[26] = banks;
    id[27] = version;
    uint32_t sum = 0;
    uint32_t inverted = 0;
    for (int i = 0; i < 28; i += 2) {
        sum += be16(&id[i]);
        inverted += 0xFFFFu - be16(&id[i]);
    }
    put_be16(&id[28], static_cast<uint16_t>(sum));
    put_be16(&id[30], static_cast<uint16_t>(inverted));
    return id;
}

/// A one-bank pak layout: inode page 1, backup 2, directory pages 3 and 4.
struct PakImage {
    static constexpr int inode_start_page = 5;
    uint8_t* memory; // 32 KiB of bank 0

    uint8_t* block(uint32_t n) const { return memory + 32 * n; }
    uint8_t* inode_page() const { return block(8); }
    uint8_t* backup_page() const { return block(16); }
    uint8_t* entry(uint32_t j) const { return block(24 + j); }

    void put_id(const std::array<uint8_t, 32>& id, std::initializer_list<uint32_t> areas = {1, 3, 4, 6}) const {
        for (uint32_t area : areas) {
            std::copy(id.begin(), id.end(), block(area));
        }
    }
    /// All data pages free; system pages' entries 0.
    void clear_inodes() const {
        for (int i = 0; i < 128; ++i) {
            put_be16(inode_page() + 2 * i, i < inode_start_page ? 0 : 3);
        }
    }
    void link(uint8_t page, uint16_t next) const { put_be16(inode_page() + 2 * page, next); }
    uint16_t link_of(uint8_t page) const { return be16(inode_page() + 2 * page); }
    static uint8_t page_sum(const uint8_t* page) { return inode_page_sum(page, inode_start_page); }
    /// Stores the checksum and copies the page to its backup.
    void seal_inodes() const {
        inode_page()[1] = page_sum(inode_page());
        std::copy(inode_page(), inode_page() + 256, backup_page());
    }
    void put_file(uint32_t j, uint32_t game_code, uint16_t company_code, uint16_t start_page) const {
        uint8_t* e = entry(j);
        std::fill(e, e + 32, 0);
        e[0] = static_cast<uint8_t>(game_code >> 24);
        e[1] = static_cast<uint8_t>(game_code >> 16);
        e[2] = static_cast<uint8_t>(game_code >> 8);
        e[3] = static_cast<uint8_t>(game_code);
        put_be16(e + 4, company_code);
        put_be16(e + 6, start_page);
        e[8] = 0x02;
        for (int i = 0; i < 16; ++i) {
            e[16 + i] = static_cast<uint8_t>('A' + j + i);
        }
    }
    bool entry_is_clear(uint32_t j) const {
        for (int i = 0; i < 32; ++i) {
            if (entry(j)[i] != 0) {
                return false;
            }
        }
        return true;
    }
    /// A formatted, empty one-bank pak with a label.
    void format() const {
        std::fill(memory, memory + 0x8000, 0);
        put_id(make_id(1, 1));
        for (int i = 0; i < 32; ++i) {
            block(7)[i] = static_cast<uint8_t>(0xA0 + i);
        }
        clear_inodes();
        seal_inodes();
    }
};

} // namespace test::pak
