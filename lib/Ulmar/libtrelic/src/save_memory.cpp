#include "trelic/save_memory.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <vector>

#include "pallix/errors.h"
#include "platform/log.h"
#include "save_internal.h"
#include "trelic/file_names.h"
#include "trelic/abi.h"
#include "trelic/backup_file.h"
#include "trelic/game_registry.h"

namespace trelic {

namespace {

constexpr const char* write_failure_message =
    "Failed to write to the save file. Check your file permissions and whether the save folder has been moved to "
    "Dropbox or similar, as this can cause issues.";

std::atomic<int32_t> running_save_type{static_cast<int32_t>(SaveType::no_save)};

std::mutex save_mutex; // guards save_buffer
std::vector<uint8_t> save_buffer;

std::mutex save_path_mutex; // guards save_file_path
std::filesystem::path save_file_path;

// Held across a whole write and across a switch of save file, so a write never puts
// one file's contents under another file's name.
std::mutex save_file_mutex;

// MENDED: set by a failed write, cleared by a successful one: a run of failures is reported once, not each time.
std::atomic<bool> writes_failing{false};

// Bytes of [offset, offset + count) that lie inside the buffer; the caller holds save_mutex.
size_t bytes_inside_buffer(uint32_t offset, uint32_t count) {
    if (offset >= save_buffer.size()) {
        return 0;
    }
    return std::min<size_t>(count, save_buffer.size() - offset);
}

std::filesystem::path path_from_utf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// Reads up to out.size() bytes; the number read, or -1 when the stream did not open.
std::ptrdiff_t read_up_to(std::ifstream stream, std::vector<uint8_t>& out) {
    if (!stream.is_open()) {
        return -1;
    }
    stream.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<std::ptrdiff_t>(stream.gcount());
}

// The caller holds save_file_mutex.
void read_save_file_locked() {
    const std::filesystem::path path = get_save_file_path();
    const std::filesystem::path folder = path.parent_path();
    if (!folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            // Not fatal: the game runs on with zeroed save memory and writes report their failure.
            platform::log_line(platform::LogChannel::warning, "Could not create the save folder \"%s\": %s",
                               folder.c_str(), error.message().c_str());
        }
    }

    size_t size;
    {
        std::lock_guard lock(save_mutex);
        size = save_buffer.size();
    }
    // MENDED: bytes a file does not provide are zeros, never what the buffer held for another file.
    std::vector<uint8_t> contents(size, 0);
    const std::ptrdiff_t read = read_up_to(open_input_file_with_backup(path, std::ios_base::binary), contents);
    if (read >= 0 && static_cast<size_t>(read) < size) {
        // MENDED: a save file shorter than the save memory was cut short: a whole ".bak" is the last intact save.
        std::vector<uint8_t> backup(size, 0);
        if (read_up_to(open_input_backup_file(path, std::ios_base::binary), backup) == static_cast<std::ptrdiff_t>(size)) {
            contents.swap(backup);
        }
    }

    std::lock_guard lock(save_mutex);
    std::copy_n(contents.begin(), std::min(contents.size(), save_buffer.size()), save_buffer.begin());
}

} // namespace

size_t save_size(SaveType type) {
    switch (type) {
    case SaveType::eeprom_512:
        return 512;
    case SaveType::eeprom_2048:
        return 2048;
    case SaveType::sram_32k:
        return 32768;
    case SaveType::flash_128k:
    case SaveType::any_save:
        return 0x20000;
    case SaveType::no_save:
        break;
    }
    return 0;
}

SaveType get_save_type() {
    return static_cast<SaveType>(running_save_type.load());
}

void set_save_type(SaveType type) {
    running_save_type.store(static_cast<int32_t>(type));
}

bool eeprom_allowed() {
    const SaveType type = get_save_type();
    return type == SaveType::eeprom_512 || type == SaveType::eeprom_2048 || type == SaveType::any_save;
}

bool sram_allowed() {
    const SaveType type = get_save_type();
    return type == SaveType::sram_32k || type == SaveType::any_save;
}

bool flashram_allowed() {
    const SaveType type = get_save_type();
    return type == SaveType::flash_128k || type == SaveType::any_save;
}

void resize_save_buffer(size_t size) {
    std::lock_guard lock(save_mutex);
    save_buffer.resize(size, 0);
}

void set_save_file_path(const std::string& subfolder, const std::string& name) {
    std::filesystem::path path = get_config_path() / "saves";
    if (!subfolder.empty()) {
        path /= path_from_utf8(subfolder);
    }
    path /= path_from_utf8(name + ".bin");
    std::lock_guard lock(save_path_mutex);
    save_file_path = std::move(path);
}

std::filesystem::path get_save_file_path() {
    std::lock_guard lock(save_path_mutex);
    return save_file_path;
}

void read_save_file() {
    std::lock_guard file_lock(save_file_mutex);
    read_save_file_locked();
}

void write_save_file() {
    std::lock_guard file_lock(save_file_mutex);
    const std::filesystem::path path = get_save_file_path();
    bool written = false;
    std::ofstream stream = open_output_file_with_backup(path, std::ios_base::binary);
    if (stream.is_open()) {
        {
            std::lock_guard lock(save_mutex);
            stream.write(reinterpret_cast<const char*>(save_buffer.data()),
                         static_cast<std::streamsize>(save_buffer.size()));
        }
        stream.close();
        // MENDED: a short write (a full disk) must not replace the previous file.
        written = !stream.fail() && finalize_output_file_with_backup(path);
    }

    if (written) {
        writes_failing.store(false);
    } else if (!writes_failing.exchange(true)) {
        pallix::show_error(write_failure_message);
    }
}

void save_write(const uint8_t* bytes, uint32_t offset, uint32_t count) {
    {
        std::lock_guard lock(save_mutex);
        const size_t inside = bytes_inside_buffer(offset, count);
        if (inside > 0) {
            std::copy_n(bytes, inside, save_buffer.begin() + offset);
        }
    }
    signal_save_changed();
}

void save_write_from_rdram(uint8_t* rdram, uint32_t guest_address, uint32_t offset, uint32_t count) {
    {
        std::lock_guard lock(save_mutex);
        const size_t inside = bytes_inside_buffer(offset, count);
        for (size_t i = 0; i < inside; ++i) {
            save_buffer[offset + i] = mem_bu(rdram, guest_address + static_cast<uint32_t>(i));
        }
    }
    signal_save_changed();
}

void save_read_to_rdram(uint8_t* rdram, uint32_t guest_address, uint32_t offset, uint32_t count) {
    std::lock_guard lock(save_mutex);
    const size_t inside = bytes_inside_buffer(offset, count);
    for (uint32_t i = 0; i < count; ++i) {
        mem_bu(rdram, guest_address + i) = i < inside ? save_buffer[offset + i] : 0;
    }
}

void save_fill(uint32_t offset, uint32_t count, uint8_t value) {
    {
        std::lock_guard lock(save_mutex);
        const size_t inside = bytes_inside_buffer(offset, count);
        if (inside > 0) {
            std::fill_n(save_buffer.begin() + offset, inside, value);
        }
    }
    signal_save_changed();
}

bool change_save_file(const std::string& subfolder, const std::string& name) {
    // The names come from mod code: neither may reach outside the saves folder.
    if (!name_stays_inside(name, true) || (!subfolder.empty() && !name_stays_inside(subfolder, true))) {
        std::fprintf(stderr, "Refusing the save file %s/%s: it would lie outside the saves folder.\n",
                     subfolder.c_str(), name.c_str());
        return false;
    }
    wait_until_writer_idle();
    std::lock_guard file_lock(save_file_mutex);
    set_save_file_path(subfolder, name);
    read_save_file_locked();
    return true;
}

} // namespace trelic
