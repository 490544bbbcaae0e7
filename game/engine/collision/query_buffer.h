#pragma once
// QERY, the engine's shared buffer of collision and proximity query results: parallel
// tables of ids, keys, vectors and flags and a pool of 120-byte records, allocated once
// at load with the capacity the module's data gives, handed out by address to the
// modules that run queries, sorted by key on request; and a few shared words.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image, each with the game's name
// of it, or marked chosen where no address of it is known.
#define QUERY_BUFFER_ROUTINES(routine)                                     \
    routine(qzQueryEntry, 0x000u)                 /* chosen */             \
        routine(qzQueryShutdown, 0x160u)          /* chosen */             \
        routine(qzQueryGetKeys, 0x1E0u)           /* chosen */             \
        routine(qzQueryGetIds, 0x1F0u)            /* chosen */             \
        routine(qzQueryGetVectors, 0x200u)        /* chosen */             \
        routine(qzQueryGetRecordCapacity, 0x210u) /* chosen */             \
        routine(qzQueryGetCountPtr, 0x250u)       /* chosen */             \
        routine(qzQueryGetTagPtr, 0x260u)         /* chosen */             \
        routine(qzQueryGetFlags, 0x270u)          /* chosen */             \
        routine(qzQuerySortResults, 0x280u)       /* chosen */             \
        routine(qzQueryGetRecords, 0x4C0u)        /* chosen */             \
        routine(qzQuerySetParams, 0x4F4u)         /* func_QERY_004004F4 */ \
        routine(qzQueryGetParams, 0x558u)         /* chosen */             \
        routine(qzQuerySetRecordPool, 0x5C0u)     /* func_QERY_004005C0 */ \
        routine(qzQuerySetContext, 0x5D0u)        /* chosen */             \
        routine(qzQueryGetContext, 0x5E4u)        /* chosen */             \
        routine(qzQueryGetCounterPtr, 0x5F0u)     /* chosen */             \
        routine(qzQueryGetCounter, 0x5FCu)        /* chosen */             \
        routine(qzQueryGetContextIndex, 0x608u)   /* chosen */
KIT_DECLARE_ROUTINES(QUERY_BUFFER_ROUTINES)

namespace game::engine::query_buffer {

KIT_MODULE_ROUTINES(routines, QUERY_BUFFER_ROUTINES)
constexpr uint32_t code_bytes = 0x620;

extern const kit::GuestModule module;

/// Export slots: each slot's name and what it holds, in slot order.
#define QUERY_BUFFER_EXPORTS(slot)                      \
    slot(shutdown, qzQueryShutdown)                     \
    slot(get_keys, qzQueryGetKeys)                      \
    slot(get_ids, qzQueryGetIds)                        \
    slot(get_vectors, qzQueryGetVectors)                \
    slot(get_record_capacity, qzQueryGetRecordCapacity) \
    slot(get_count_ptr, qzQueryGetCountPtr)             \
    slot(get_tag_ptr, qzQueryGetTagPtr)                 \
    slot(get_flags, qzQueryGetFlags)                    \
    slot(sort_results, qzQuerySortResults)              \
    slot(get_records, qzQueryGetRecords)                \
    slot(set_params, qzQuerySetParams)                  \
    slot(get_params, qzQueryGetParams)                  \
    slot(set_record_pool, qzQuerySetRecordPool)         \
    slot(set_context, qzQuerySetContext)                \
    slot(get_context, qzQueryGetContext)                \
    slot(get_counter_ptr, qzQueryGetCounterPtr)         \
    slot(get_counter, qzQueryGetCounter)                \
    slot(get_context_index, qzQueryGetContextIndex)
KIT_MODULE_EXPORTS(QUERY_BUFFER_EXPORTS)

/// The module's cells, as offsets in its image: initialised data from 0x620,
/// zero-initialised data from 0x630.
namespace state {
constexpr uint32_t capacity = 0x620; // s32: entries of every table
constexpr uint32_t data_end = 0x630;
constexpr uint32_t ids = 0x630;               // u32: s32[capacity]
constexpr uint32_t keys = 0x634;              // u32: f32[capacity]
constexpr uint32_t vectors = 0x638;           // u32: capacity x 12 bytes
constexpr uint32_t count = 0x63C;             // s32: valid results, written by the users
constexpr uint32_t tag_word = 0x640;          // shared word
constexpr uint32_t flags = 0x644;             // u32: s32[capacity]
constexpr uint32_t query_parameter = 0x648;   // s32: key 1 of the parameter lists
constexpr uint32_t records = 0x64C;           // u32: capacity x 120-byte records
constexpr uint32_t caller_pool = 0x650;       // u32: a caller's record pool, 0 for none
constexpr uint32_t caller_pool_count = 0x654; // s32
constexpr uint32_t counter_word = 0x658;      // shared word
constexpr uint32_t context_word = 0x65C;      // shared word
constexpr uint32_t context_index = 0x660;     // u16
constexpr uint32_t bss_end = 0x670;
} // namespace state

constexpr uint32_t vector_bytes = 12;
constexpr uint32_t record_bytes = 120;
/// The key of a void result: it sorts behind the others and is trimmed off the end.
constexpr uint32_t void_key_bits = 0x40000000u; // 2.0f
/// The one key of the parameter lists.
constexpr int32_t query_parameter_key = 1;

} // namespace game::engine::query_buffer
