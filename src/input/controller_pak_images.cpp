#include "input/controller_pak_images.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/file_replace.h"
#include "platform/log.h"
#include "settings/config_folder.h"

namespace qev {

namespace {

constexpr uint32_t port_count = 4;

struct PakSlot {
    PakImage image{};
    bool loaded = false; // the file was looked at; never cleared
    bool valid = false;
    bool dirty = false;
};

std::array<PakSlot, port_count> paks;

// The identification block's tail, stored at offset 0x19 of each of its four copies.
constexpr uint8_t id_block_tail[] = {0x01, 0x01, 0x00, 0x01, 0x01, 0xFE, 0xF1};
constexpr std::size_t id_block_offsets[] = {0x20, 0x60, 0x80, 0xC0};
constexpr std::size_t page_table_offsets[] = {0x100, 0x200};
constexpr std::size_t page_table_entries = 128;
constexpr std::size_t first_data_page = 5;
constexpr uint16_t free_page = 0x0003;

void put_u16(PakImage& image, std::size_t offset, uint16_t value) {
    image[offset] = static_cast<uint8_t>(value >> 8);
    image[offset + 1] = static_cast<uint8_t>(value & 0xFF);
}

} // namespace

PakImage make_empty_pak_image() {
    PakImage image{};
    for (std::size_t base : id_block_offsets) {
        std::memcpy(&image[base + 0x19], id_block_tail, sizeof(id_block_tail));
    }
    uint8_t checksum = 0; // low byte of the byte sum of the data-page entries
    for (std::size_t entry = first_data_page; entry < page_table_entries; ++entry) {
        checksum = static_cast<uint8_t>(checksum + (free_page >> 8) + (free_page & 0xFF));
    }
    for (std::size_t base : page_table_offsets) {
        put_u16(image, base, checksum);
        for (std::size_t entry = first_data_page; entry < page_table_entries; ++entry) {
            put_u16(image, base + entry * 2, free_page);
        }
    }
    return image;
}

std::filesystem::path pak_image_path(uint32_t port) {
    return get_config_dir() / ("mempak_p" + std::to_string(port) + ".pak");
}

std::mutex& pak_storage_mutex() {
    static std::mutex mutex;
    return mutex;
}

bool save_pak_image(uint32_t port) {
    const std::filesystem::path target = pak_image_path(port);
    std::filesystem::path temporary = target;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        out.write(reinterpret_cast<const char*>(paks[port].image.data()),
                  static_cast<std::streamsize>(pak_image_size));
        out.flush();
        out.close();
        if (!out) {
            return false;
        }
    }
    return platform::replace_file_write_through(temporary, target);
}

bool ensure_pak_loaded(uint32_t port) {
    PakSlot& pak = paks[port];
    if (pak.loaded) {
        return pak.valid;
    }
    pak.image.fill(0);
    const std::filesystem::path path = pak_image_path(port);
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        pak.loaded = true;
        pak.image = make_empty_pak_image();
        pak.valid = true;
        pak.dirty = true;
        if (save_pak_image(port)) {
            pak.dirty = false;
        }
        return true;
    }
    if (error) {
        // Not a plain "missing": try again on the next access.
        return false;
    }

    pak.loaded = true;
    std::ifstream in(path, std::ios::binary);
    std::error_code size_error;
    const std::uintmax_t size = std::filesystem::file_size(path, size_error);
    if (in && !size_error && size == pak_image_size) {
        in.read(reinterpret_cast<char*>(pak.image.data()), static_cast<std::streamsize>(pak_image_size));
        pak.valid = in.gcount() == static_cast<std::streamsize>(pak_image_size) && in.good();
    }
    if (pak.valid) {
        return true;
    }
    // The player's file stays as it is; this port's pak fails for the rest of the run.
    platform::log_line(platform::LogChannel::app, "cannot read 32 KiB Controller Pak %s; existing file preserved",
                       path.string().c_str());
    return false;
}

bool read_pak_block(uint32_t port, uint32_t block, uint8_t* dst) {
    if (block >= pak_block_count || port >= port_count || dst == nullptr) {
        return false;
    }
    std::lock_guard lock(pak_storage_mutex());
    if (!ensure_pak_loaded(port)) {
        return false;
    }
    std::memcpy(dst, &paks[port].image[block * pak_block_size], pak_block_size);
    return true;
}

bool write_pak_block(uint32_t port, uint32_t block, const uint8_t* src) {
    if (block >= pak_block_count || port >= port_count || src == nullptr) {
        return false;
    }
    std::lock_guard lock(pak_storage_mutex());
    if (!ensure_pak_loaded(port)) {
        return false;
    }
    uint8_t* stored = &paks[port].image[block * pak_block_size];
    if (std::memcmp(stored, src, pak_block_size) != 0) {
        std::memcpy(stored, src, pak_block_size);
        paks[port].dirty = true;
    }
    return true;
}

void flush_controller_paks() {
    std::lock_guard lock(pak_storage_mutex());
    for (uint32_t port = 0; port < port_count; ++port) {
        PakSlot& pak = paks[port];
        if (pak.loaded && pak.dirty && save_pak_image(port)) {
            pak.dirty = false;
        }
    }
}

} // namespace qev
