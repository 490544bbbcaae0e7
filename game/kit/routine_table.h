#pragma once
// Routine tables: every translated routine that stands at a guest address is listed
// once, with its place, in the table of the code it belongs to. The section table
// reads them to register each routine where its code is loaded.
//
// A table is written as a list macro whose entries are `routine(function, place)`,
// so that the place is written once and the declaration, a named constant and the
// table entry all come from that one entry. For the main segment's fill and copy:
/*
    #define MEMORY_COPY_ROUTINES(routine) \
        routine(qzMemCopy, 0x800026B0u)    \
        routine(qzMemSet, 0x8000285Cu)
    KIT_DECLARE_ROUTINES(MEMORY_COPY_ROUTINES)

    namespace game::main_segment {
    KIT_FIXED_ROUTINES(memory_copy_functions, MEMORY_COPY_ROUTINES)
    }
*/
// declares both TRELIC_FUNCs and defines qzMemCopy_address, qzMemSet_address and
// memory_copy_functions(). A module's table is written the same way with
// KIT_MODULE_ROUTINES: its places are offsets from the module's image start, and
// its constants are named `function_offset`.
#include <cstdint>
#include <span>

#include "trelic/abi.h"

namespace game::kit {

/// One translated routine and its place: a guest address in a fixed-address table
/// (the main segment), an offset from the image start in a module's table.
struct Routine {
    uint32_t position;
    trelic_func_t* function;
};

using RoutineTable = std::span<const Routine>;

/// The place of `function` in `table`; a function missing from it is a build fault
/// (a compile-time error where the call is a constant expression).
constexpr uint32_t position_of(RoutineTable table, trelic_func_t* function) {
    for (const Routine& routine : table) {
        if (routine.function == function) {
            return routine.position;
        }
    }
    throw "the routine is not in the table";
}

} // namespace game::kit

#define KIT_ROUTINE_DECLARATION_(function, place) TRELIC_FUNC void function(uint8_t* rdram, trelic_context* ctx);
#define KIT_HOST_NAMED_ROUTINE_DECLARATION_(function, place) \
    [[gnu::noipa, gnu::used]] void function(uint8_t* rdram, trelic_context* ctx);
#define KIT_ROUTINE_ADDRESS_(function, place) inline constexpr uint32_t function##_address = place;
#define KIT_ROUTINE_OFFSET_(function, place) inline constexpr uint32_t function##_offset = place;
#define KIT_ROUTINE_ENTRY_(function, place) ::game::kit::Routine{place, function},
#define KIT_MAPPED_ROUTINE_DECLARATION_(function) TRELIC_FUNC void function(uint8_t* rdram, trelic_context* ctx);
#define KIT_MAPPED_ROUTINE_ENTRY_(function) ::game::kit::Routine{function##_address, function},

/// At global scope: the TRELIC_FUNC declaration of every routine of `list`.
#define KIT_DECLARE_ROUTINES(list) list(KIT_ROUTINE_DECLARATION_)

/// Inside a namespace of their own: routines whose C names the host's C library owns
/// keep C++ linkage, with the same protection from inlining and merging.
#define KIT_DECLARE_HOST_NAMED_ROUTINES(list) list(KIT_HOST_NAMED_ROUTINE_DECLARATION_)

/// At global scope: the TRELIC_FUNC declaration of every routine of a mapped list,
/// whose entries are `routine(function)`: routines the port starts or stands in for,
/// whose `function_address` the guest map names (so it is not written again here).
#define KIT_DECLARE_MAPPED_ROUTINES(mapped) mapped(KIT_MAPPED_ROUTINE_DECLARATION_)

/// Inside the owner's namespace: as KIT_FIXED_ROUTINES, and the routines of the
/// mapped list enter the table at the guest map's addresses.
#define KIT_FIXED_ROUTINES_WITH_MAPPED(table, list, mapped)                              \
    list(KIT_ROUTINE_ADDRESS_) inline constexpr ::game::kit::Routine table##_entries_[] = { \
        mapped(KIT_MAPPED_ROUTINE_ENTRY_) list(KIT_ROUTINE_ENTRY_)};                     \
    constexpr ::game::kit::RoutineTable table() { return table##_entries_; }

/// Inside the owner's namespace: `name_address` for each routine of `list`, and `table()`.
#define KIT_NO_MAPPED_ROUTINES_(routine)
#define KIT_FIXED_ROUTINES(table, list) KIT_FIXED_ROUTINES_WITH_MAPPED(table, list, KIT_NO_MAPPED_ROUTINES_)

/// Inside the module's namespace: `name_offset` for each routine of `list`, and `table()`.
#define KIT_MODULE_ROUTINES(table, list)                                                \
    list(KIT_ROUTINE_OFFSET_) inline constexpr ::game::kit::Routine table##_entries_[] = { \
        list(KIT_ROUTINE_ENTRY_)};                                                      \
    constexpr ::game::kit::RoutineTable table() { return table##_entries_; }
