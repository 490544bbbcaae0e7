// The game's module relocator: applies a freshly loaded module's relocation
// records to its image, as the console did. In this program the translated code
// does not run from these words, but the module's data (pointers, jump tables)
// and anything that reads its code words sees them patched exactly as there.
#include "game/main_segment/module_directory.h"

#include <array>
#include <optional>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace module_relocation_cpp {

using game::kit::guest_be32;
using game::kit::guest_put_u8;

using namespace game::main_segment;

namespace {

constexpr uint32_t kind_high_half = 0;
constexpr uint32_t kind_low_half = 1;
constexpr uint32_t kind_jump = 2;
constexpr uint32_t kind_word = 5;
constexpr uint32_t kind_word_too = 6;

struct Span {
    uint32_t start;
    uint32_t size;
};

// The relocated words may sit on any even address; they are read and written a byte
// at a time in the console's order.
void put_be32(uint8_t* rdram, uint32_t address, uint32_t value) {
    for (uint32_t i = 0; i < 4; ++i) {
        guest_put_u8(rdram, address + i, static_cast<uint8_t>(value >> (24 - 8 * i)));
    }
}

void replace_low_half(uint8_t* rdram, uint32_t address, uint32_t half) {
    put_be32(rdram, address, (guest_be32(rdram, address) & 0xFFFF0000u) | (half & 0xFFFFu));
}

/// Image layout from the header: the three sections back to back, then the zero-initialised data.
struct ModuleLayout {
    std::array<Span, 4> parts;

    ModuleLayout(uint32_t image, const game::kit::GuestRecord& header) {
        uint32_t start = image;
        for (uint32_t i = 0; i < 3; ++i) {
            parts[i] = {start, header.u32(module_header::section_sizes + 4 * i)};
            start += parts[i].size;
        }
        parts[3] = {start, header.u32(module_header::bss_size)};
    }

    /// Start of target section t (0 to 2, or 3 for the zero-initialised data).
    std::optional<uint32_t> target(uint32_t t) const {
        return t < parts.size() ? std::optional<uint32_t>(parts[t].start) : std::nullopt;
    }

    /// The patched word's address; none when the record's site field names no section
    /// or the word would not lie wholly inside that section.
    std::optional<uint32_t> site(uint32_t site_field, uint32_t half_offset) const {
        // Site numbering swaps the second and third sections relative to the target's.
        static constexpr std::array<int, 4> section_of_site = {0, 2, 1, -1};
        const int section = section_of_site[site_field];
        if (section < 0) {
            return std::nullopt;
        }
        const uint64_t offset = uint64_t{half_offset} * 2;
        if (offset + 4 > parts[section].size) {
            return std::nullopt;
        }
        return parts[section].start + static_cast<uint32_t>(offset);
    }
};

} // namespace

TRELIC_FUNC void qzDoModuleRelocs(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const game::kit::GuestRecord header(rdram, args.word(1));
    const ModuleLayout layout(args.word(0), header);
    const game::kit::GuestRecord records(rdram, header.u32(module_header::relocs));
    const int32_t count = header.s32(module_header::reloc_count);

    std::optional<uint32_t> high_site;
    bool high_pending = false;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t record = records.u32(4 * static_cast<uint32_t>(i));
        const std::optional<uint32_t> target = layout.target(record >> 28);
        const std::optional<uint32_t> site = layout.site((record >> 26) & 3u, record & 0x3FFFFFu);
        // MENDED: a record pointing outside its module would patch whatever lies there.
        if (!target || !site) {
            continue;
        }
        switch ((record >> 22) & 0xFu) {
        case kind_high_half:
            high_site = site;
            high_pending = true;
            break;
        case kind_low_half: {
            // MENDED: a LO16 with no HI16 before it takes 0 as the upper half; the game's read address 0.
            const uint32_t high = high_site ? guest_be32(rdram, *high_site) & 0xFFFFu : 0;
            const uint32_t low = guest_be32(rdram, *site) & 0xFFFFu;
            uint32_t value = (high << 16) + low + *target;
            // The instruction reads the low half as signed: carry its sign into the high half.
            if ((value & 0x8000u) != 0) {
                value += 0x10000u;
            }
            if ((low & 0x8000u) != 0) {
                value -= 0x10000u;
            }
            if (high_pending) {
                replace_low_half(rdram, *high_site, value >> 16);
                high_pending = false;
            }
            replace_low_half(rdram, *site, value);
            break;
        }
        case kind_jump:
            put_be32(rdram, *site, guest_be32(rdram, *site) + ((*target & 0x0FFFFFFFu) >> 2));
            break;
        case kind_word:
        case kind_word_too:
            put_be32(rdram, *site, guest_be32(rdram, *site) + *target);
            break;
        default:
            break;
        }
    }
}

} // namespace module_relocation_cpp
