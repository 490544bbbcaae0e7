#pragma once
// What the letter and power-up marker modules share: one design in two sizes. A marker is a
// display object showing its kind's model; before every draw the display-object module calls
// back into the marker module, which sets the primitive colour to the kind's colour with the
// marker's alpha, so one model serves several kinds in different tints. Each module keeps a
// heap block of records taken first-free at spawn and given back only with the module.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "trelic/abi.h"

namespace game::battle::marker_modules {

/// MarkerKind, one entry of a module's kind table (in its initialised data).
namespace marker_kind {
constexpr uint32_t model = 0x00; // u32: 'QZMD' id
constexpr uint32_t unused = 0x04;
constexpr uint32_t red = 0x08; // f32 0..1
constexpr uint32_t green = 0x0C;
constexpr uint32_t blue = 0x10;
constexpr uint32_t bytes = 20;
} // namespace marker_kind

/// MarkerRecord, one placed marker (index i at block + 36 i).
namespace marker_record {
constexpr uint32_t in_use = 0x00;         // byte: 0 free, 1 used
constexpr uint32_t object = 0x04;         // s32: display object, -1 none
constexpr uint32_t kind = 0x08;           // s16 (pwup) or byte (lttr)
constexpr uint32_t cleared_first = 0x0C;  // f32, zeroed at spawn
constexpr uint32_t position = 0x10;       // 3 f32
constexpr uint32_t cleared_second = 0x1C; // f32, zeroed at spawn
constexpr uint32_t alpha = 0x20;          // f32 0..1
constexpr uint32_t bytes = 36;
} // namespace marker_record

constexpr int32_t no_object = -1;

enum class KindField { half, byte };

/// What tells one marker module from the other.
struct MarkerLayout {
    const kit::GuestModule& module;
    uint32_t kinds;      // image offset of the kind table
    int32_t kind_count;  // entries of the table
    uint32_t records;    // records of the block
    uint32_t block_word; // image offset of the word holding the block's address
    KindField kind_field;
    uint32_t flag; // offset of the record's flag byte
    bool copies_position_with_vectors;
    uint32_t pre_draw_offset; // the module's pre-draw callback
};

/// Allocates the record block, keeps its address and marks every record free.
void allocate_records(uint8_t* rdram, trelic_context* ctx, const MarkerLayout& layout);
/// Spawn's body: (s32 kind, const f32 position[3]) in a0, a1.
void spawn(uint8_t* rdram, trelic_context* ctx, const MarkerLayout& layout);
/// The address of the kind's table entry, entry 0 for a kind outside the table.
uint32_t kind_info(const MarkerLayout& layout, int32_t kind);
/// The pre-draw callback's body: the primitive colour of the record in a0.
void set_marker_colour(uint8_t* rdram, trelic_context* ctx, const MarkerLayout& layout);
/// Frees every record's display object and the block.
void free_records(uint8_t* rdram, trelic_context* ctx, const MarkerLayout& layout);

} // namespace game::battle::marker_modules
