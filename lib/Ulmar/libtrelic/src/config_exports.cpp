/*
 * Implements the functions mods call to read their settings, version, paths and dependency status,
 * and to switch save files. Arguments come from the guest registers starting at r4, and results go
 * back in r2, in f0 or through guest pointers. Strings cross the border as copies:
 * read_guest_string brings one in, and copy_to_guest_heap places one in a new guest heap block.
 * register_config_exports ties each function to the name mods use.
 */
#include "trelic/mods/runtime_exports.h"

#include <cmath>
#include <filesystem>

#include "platform/log.h"
#include "trelic/heap.h"
#include "trelic/mods/mod_context.h"
#include "trelic/overlays.h"
#include "trelic/rdram.h"
#include "trelic/save_memory.h"

namespace trelic {
namespace {

// Held in 64 bits so that range checks against it cannot wrap.
constexpr uint64_t ram_end = uint64_t{kseg0_base} + rdram_open_size;

void report_refused(uint32_t address) {
    platform::log_line(platform::LogChannel::warning, "A mod passed the address 0x%08X, which is not in RAM", address);
}

// Counts registers from r0, so it needs them laid out one after another in the context; only the
// low 32 bits are kept.
uint32_t argument(const trelic_context* ctx, int n) {
    const gpr* regs = &ctx->r0;
    return static_cast<uint32_t>(regs[n]);
}

std::string utf8_absolute(const std::filesystem::path& path) {
    const std::u8string text = std::filesystem::absolute(path).u8string();
    return std::string(text.begin(), text.end());
}

// An unreadable id gives a default-constructed value, the same kind of result as an option that is
// not set.
config::OptionValue option_of(uint8_t* rdram, const trelic_context* ctx, size_t mod_index) {
    const std::optional<std::string> id = read_guest_string(rdram, ctx);
    if (!id) {
        return {};
    }
    return mods::get_mod_config_value_by_index(mod_index, *id);
}

void get_config_u32(uint8_t* rdram, trelic_context* ctx, size_t mod_index) {
    const config::OptionValue value = option_of(rdram, ctx, mod_index);
    uint32_t bits = 0;
    if (const auto* u = std::get_if<uint32_t>(&value)) {
        bits = *u;
    } else if (const auto* d = std::get_if<double>(&value)) {
        // Toward zero; outside the signed 32-bit range the value saturates.
        const double truncated = std::trunc(*d);
        // The limits are tested before the cast, which is undefined for a double out of range. NaN
        // fails both comparisons and is caught by the third test. So -2.7 gives -2, 3e9 gives
        // 0x7FFFFFFF and NaN gives 0.
        bits = truncated >= 2147483647.0    ? 0x7FFFFFFFu
               : truncated <= -2147483648.0 ? 0x80000000u
               : std::isnan(truncated)      ? 0u
                                            : static_cast<uint32_t>(static_cast<int32_t>(truncated));
    } else if (const auto* b = std::get_if<bool>(&value)) {
        bits = *b ? 1 : 0;
    }
    // A string value matches none of the branches and reads as 0.
    ctx->r2 = sign_extend_word(bits);
}

void get_config_double(uint8_t* rdram, trelic_context* ctx, size_t mod_index) {
    const config::OptionValue value = option_of(rdram, ctx, mod_index);
    double result = 0.0;
    if (const auto* d = std::get_if<double>(&value)) {
        result = *d;
    } else if (const auto* u = std::get_if<uint32_t>(&value)) {
        // Exact for every uint32_t, since a double holds 53 bits of precision.
        result = static_cast<double>(*u);
    } else if (const auto* b = std::get_if<bool>(&value)) {
        result = *b ? 1.0 : 0.0;
    }
    ctx->f0.d = result;
}

void get_config_string(uint8_t* rdram, trelic_context* ctx, size_t mod_index) {
    const config::OptionValue value = option_of(rdram, ctx, mod_index);
    const auto* text = std::get_if<std::string>(&value);
    // 0 means either that the value is not a string or that the guest heap had no room. An empty
    // string still gets a block of its own, which the mod gives back through free_config_string.
    ctx->r2 = text == nullptr ? 0 : copy_to_guest_heap(rdram, *text);
}

void free_config_string(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t address = argument(ctx, 4);
    // Accepts the 0 that get_config_string may have returned, so a mod can free its result without
    // checking it.
    if (address == 0) {
        return;
    }
    if (!guest_range_in_ram(address, 1)) {
        report_refused(address);
        return;
    }
    heap_free(rdram, guest_ptr32(rdram, address));
}

void get_mod_version(uint8_t* rdram, trelic_context* ctx, size_t mod_index) {
    const Version version = mods::get_mod_version_by_index(mod_index);
    const int32_t parts[3] = {version.major, version.minor, version.patch};
    for (int i = 0; i < 3; ++i) {
        const uint32_t address = argument(ctx, 4 + i);
        // Each pointer is checked on its own: a refused one is reported and skipped, and the
        // remaining parts are still written.
        if (address % 4 != 0 || !guest_range_in_ram(address, 4)) {
            report_refused(address);
            continue;
        }
        mem_wu(rdram, address) = static_cast<uint32_t>(parts[i]);
    }
}

void change_save_file(uint8_t* rdram, trelic_context* ctx, size_t mod_index) {
    const std::optional<std::string> name = read_guest_string(rdram, ctx);
    if (!name) {
        return;
    }
    // The qualifier is needed: a bare change_save_file would find this wrapper instead of the
    // function in trelic. The same holds for get_save_file_path below.
    trelic::change_save_file(mods::get_mod_id_by_index(mod_index), *name);
}

void get_save_file_path(uint8_t* rdram, trelic_context* ctx) {
    ctx->r2 = copy_to_guest_heap(rdram, utf8_absolute(trelic::get_save_file_path()));
}

void get_mod_folder_path(uint8_t* rdram, trelic_context* ctx) {
    ctx->r2 = copy_to_guest_heap(rdram, utf8_absolute(mods::get_mods_directory()));
}

void get_mod_file_path(uint8_t* rdram, trelic_context* ctx, size_t mod_index) {
    ctx->r2 = copy_to_guest_heap(rdram, utf8_absolute(mods::get_mod_path_by_index(mod_index)));
}

void is_dependency_met(uint8_t* rdram, trelic_context* ctx, size_t mod_index) {
    const std::optional<std::string> id = read_guest_string(rdram, ctx);
    // An unreadable id names no dependency.
    const int32_t status = id ? mods::get_dependency_status(mod_index, *id) : 1;
    ctx->r2 = sign_extend_word(static_cast<uint32_t>(status));
}

} // namespace

bool guest_range_in_ram(uint32_t address, uint32_t size) {
    // The sum is made in 64 bits: 0xFFFFFFFF + 4 stays 0x100000003 and is refused, where a 32-bit
    // sum would wrap to 3 and pass. A range may end exactly at ram_end.
    return address >= kseg0_base && uint64_t{address} + size <= ram_end;
}

std::optional<std::string> read_guest_string(uint8_t* rdram, uint32_t address) {
    if (!guest_range_in_ram(address, 1)) {
        report_refused(address);
        return std::nullopt;
    }
    std::string text;
    // Text with no zero byte ends at the end of RAM. nullopt is kept for a bad start address, so
    // an empty string remains a valid result.
    for (uint64_t at = address; at < ram_end; ++at) {
        const uint8_t byte = mem_bu(rdram, static_cast<uint32_t>(at));
        if (byte == 0) {
            break;
        }
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

std::optional<std::string> read_guest_string(uint8_t* rdram, const trelic_context* ctx) {
    return read_guest_string(rdram, argument(ctx, 4));
}

gpr copy_to_guest_heap(uint8_t* rdram, const std::string& text) {
    // Rounds up to a multiple of 16 with room for the closing zero: 5 and 15 characters take 16
    // bytes, 16 characters take 32.
    const size_t size = (text.size() & ~size_t{15}) + 16;
    void* block = heap_alloc(rdram, size);
    if (block == nullptr) {
        return 0;
    }
    const uint32_t address = guest_address(rdram, block);
    for (size_t i = 0; i < text.size(); ++i) {
        // Written through mem_bu, the accessor read_guest_string reads with, so both agree on
        // where each byte lies.
        mem_bu(rdram, address + static_cast<uint32_t>(i)) = static_cast<uint8_t>(text[i]);
    }
    mem_bu(rdram, address + static_cast<uint32_t>(text.size())) = 0;
    return sign_extend_word(address);
}

// The _with_mod form is for functions that take a mod index as third parameter; the form used must
// match the signature.
void register_config_exports() {
    overlays::register_base_export_with_mod("trelic_get_config_u32", &get_config_u32);
    overlays::register_base_export_with_mod("trelic_get_config_double", &get_config_double);
    overlays::register_base_export_with_mod("trelic_get_config_string", &get_config_string);
    overlays::register_base_export("trelic_free_config_string", &free_config_string);
    overlays::register_base_export_with_mod("trelic_get_mod_version", &get_mod_version);
    overlays::register_base_export_with_mod("trelic_change_save_file", &change_save_file);
    overlays::register_base_export("trelic_get_save_file_path", &get_save_file_path);
    overlays::register_base_export("trelic_get_mod_folder_path", &get_mod_folder_path);
    overlays::register_base_export_with_mod("trelic_get_mod_file_path", &get_mod_file_path);
    overlays::register_base_export_with_mod("trelic_is_dependency_met", &is_dependency_met);
}

} // namespace trelic
