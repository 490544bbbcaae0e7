#include "qev/input/controller_pak_images.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

#include "platform/clock.h"
#include "platform/file_read.h"
#include "platform/file_replace.h"
#include "platform/log.h"
#include "qev/input/pak_write_failures.h"
#include "qev/settings/config_folder.h"

namespace qev {

namespace {

constexpr uint32_t pak_port_count = 4;

struct PakSlot {
    PakImage image{};
    bool loaded = false; // the file was looked at; never cleared
    bool valid = false;
    bool dirty = false;
    bool changed_since_attempt = false; // the game changed the image after the last write attempt
    std::string problem;                // why the last write failed
    PakWriteFailures failures;
};

std::array<PakSlot, pak_port_count> paks;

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

uint16_t get_u16(const PakImage& image, std::size_t offset) {
    return static_cast<uint16_t>(image[offset] << 8 | image[offset + 1]);
}

// An identification block's checksum (at 0x1C) is the sum of its first fourteen
// 16-bit words, and the word after it makes 0xFFF2 with it.
constexpr std::size_t id_summed_words = 14;
constexpr std::size_t id_checksum = 0x1C;
constexpr uint16_t id_checksum_total = 0xFFF2;

bool id_sums_hold(const PakImage& image, std::size_t base) {
    uint16_t sum = 0;
    for (std::size_t word = 0; word < id_summed_words; ++word) {
        sum = static_cast<uint16_t>(sum + get_u16(image, base + 2 * word));
    }
    return get_u16(image, base + id_checksum) == sum &&
           static_cast<uint16_t>(get_u16(image, base + id_checksum + 2) + sum) == id_checksum_total;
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

bool could_be_a_pak(const PakImage& image) {
    return std::any_of(std::begin(id_block_offsets), std::end(id_block_offsets),
                       [&image](std::size_t base) { return id_sums_hold(image, base); });
}

std::filesystem::path pak_image_path(uint32_t port) {
    return get_config_dir() / ("mempak_p" + std::to_string(port) + ".pak");
}

std::mutex& pak_storage_mutex() {
    static std::mutex mutex;
    return mutex;
}

namespace {

// Writes the image beside the file it replaces and moves it over that file. Through
// a symbolic link the link's target is replaced, so the link stays a link; the new
// file keeps the old one's permissions. A read-only file is never replaced: it is
// written once the player makes it writable. On failure `problem` says what went wrong.
bool write_pak_file(uint32_t port, std::string& problem) {
    const std::filesystem::path target = platform::final_link_target(pak_image_path(port));
    if (platform::is_read_only_file(target)) {
        problem = "the file is read-only";
        return false;
    }
    // MENDED: a FIFO or a device at the name (or at the end of its link) was replaced by the image.
    if (platform::is_other_than_regular_file(target)) {
        problem = "not a regular file";
        return false;
    }
    // MENDED: written under "<image>.tmp", a name every program shared: two programs saving one pak wrote into one file.
    const std::filesystem::path temporary = platform::temporary_path_for(target);
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (out == nullptr) {
        problem = std::strerror(errno);
        return false; // nothing was created, so nothing to remove
    }
    const bool written = std::fwrite(paks[port].image.data(), 1, pak_image_size, out) == pak_image_size &&
                         std::fflush(out) == 0;
    int failure = written ? 0 : errno;
    if (std::fclose(out) != 0 && failure == 0) {
        failure = errno;
    }
    std::error_code error;
    if (failure == 0) {
        const std::filesystem::file_status old_file = std::filesystem::status(target, error);
        if (std::filesystem::exists(old_file)) {
            std::filesystem::permissions(temporary, old_file.permissions(), error);
        }
        if (platform::replace_file_write_through(temporary, target)) {
            return true;
        }
        failure = errno;
    }
    problem = std::strerror(failure);
    std::filesystem::remove(temporary, error);
    return false;
}

} // namespace

bool save_pak_image(uint32_t port) {
    PakSlot& pak = paks[port];
    const bool new_changes = pak.changed_since_attempt;
    pak.changed_since_attempt = false;
    const std::string path = pak_image_path(port).string();
    if (write_pak_file(port, pak.problem)) {
        if (const uint32_t made_good = pak.failures.succeeded(); made_good > 0) {
            platform::log_line(platform::LogChannel::app, "saved Controller Pak %s after %u failed %s", path.c_str(),
                               made_good, made_good == 1 ? "write" : "writes");
        }
        return true;
    }
    const std::optional<PakWriteFailures::Line> line = pak.failures.failed(platform::monotonic_ns(), new_changes);
    if (line && line->first) {
        platform::log_line(platform::LogChannel::app,
                           "cannot write Controller Pak %s (%s); keeping it in memory and trying again", path.c_str(),
                           pak.problem.c_str());
    } else if (line) {
        platform::log_line(platform::LogChannel::app,
                           "still cannot write Controller Pak %s (%s): %u more failed %s; keeping it in memory and "
                           "trying again",
                           path.c_str(), pak.problem.c_str(), line->failed_writes,
                           line->failed_writes == 1 ? "write" : "writes");
    }
    return false;
}

bool ensure_pak_loaded(uint32_t port) {
    PakSlot& pak = paks[port];
    if (pak.loaded) {
        return pak.valid;
    }
    pak.image.fill(0);
    const std::filesystem::path path = pak_image_path(port);
    // MENDED: what an interrupted write left beside the image stayed there for ever; it goes before this run writes.
    platform::remove_stale_temporaries(platform::final_link_target(path));
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        pak.loaded = true;
        pak.image = make_empty_pak_image();
        pak.valid = true;
        pak.dirty = true;
        pak.changed_since_attempt = true;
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
    // Only a regular file of the exact size is read: a folder or a FIFO in its place is not opened.
    const platform::FileRead file = platform::read_regular_file(path, pak_image_size);
    if (file.ok() && file.bytes.size() == pak_image_size) {
        std::memcpy(pak.image.data(), file.bytes.data(), pak_image_size);
        // MENDED: 32 KiB of anything was taken as a pak; the game then wrote a new id over what the file held.
        if (!could_be_a_pak(pak.image)) {
            pak.image.fill(0);
            platform::log_line(platform::LogChannel::app,
                               "Controller Pak %s is no pak image (no copy of its identification block has "
                               "checksums that hold); existing file preserved, using no pak in this port",
                               path.string().c_str());
            return false;
        }
        pak.valid = true;
    }
    if (pak.valid) {
        if (platform::is_read_only_file(path)) {
            platform::log_line(platform::LogChannel::app,
                               "Controller Pak %s is read-only; its changes stay in memory until it can be written",
                               path.string().c_str());
        }
        return true;
    }
    // The player's file stays as it is; this port's pak fails for the rest of the run.
    platform::log_line(platform::LogChannel::app, "cannot read 32 KiB Controller Pak %s; existing file preserved",
                       path.string().c_str());
    return false;
}

bool read_pak_block(uint32_t port, uint32_t block, uint8_t* dst) {
    if (block >= pak_block_count || port >= pak_port_count || dst == nullptr) {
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
    if (block >= pak_block_count || port >= pak_port_count || src == nullptr) {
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
        paks[port].changed_since_attempt = true;
    }
    return true;
}

namespace {

// The caller holds pak_storage_mutex.
void flush_dirty_paks() {
    for (uint32_t port = 0; port < pak_port_count; ++port) {
        PakSlot& pak = paks[port];
        if (pak.loaded && pak.dirty && save_pak_image(port)) {
            pak.dirty = false;
        }
    }
}

} // namespace

void flush_controller_paks() {
    std::lock_guard lock(pak_storage_mutex());
    flush_dirty_paks();
}

void flush_controller_paks_at_exit() {
    std::lock_guard lock(pak_storage_mutex());
    flush_dirty_paks();
    for (uint32_t port = 0; port < pak_port_count; ++port) {
        const PakSlot& pak = paks[port];
        if (pak.loaded && pak.dirty) {
            // Told even when the failure was told before: this is the player's last chance to keep the data.
            platform::log_line(platform::LogChannel::app,
                               "Controller Pak %s could not be saved at exit (%s); its unsaved changes are lost",
                               pak_image_path(port).string().c_str(), pak.problem.c_str());
        }
    }
}

} // namespace qev
