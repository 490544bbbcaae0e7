#pragma once
// A translated game module as the kit describes it: its name tag (which gives its
// overlay id and so its code section), its routines at offsets from its image
// start, the bytes of code they cover, and which routine stands in each export
// slot. A module is loaded into a fresh heap block at every acquisition, so every
// address of it is taken from where its section is loaded now: its routines, its
// data and its zero-initialised data alike.
//
// A module's entry (the loader calls it with a0 = the block, whose start is the
// export table) begins with register_exports; its other routines reach their
// siblings by guest address (GuestModule::call) and other modules through their
// export tables (kit/module_neighbours.h), so that a routine patched at its entry is
// honoured by every caller.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/kit/module_exports.h"
#include "game/kit/routine_table.h"
#include "trelic/abi.h"

namespace game::kit {

/// An export slot left empty: the slot holds 0, so a call through it ends in the
/// runtime's report of a missing function rather than in another routine. No module
/// has one now; a list writes it as `cell(name, kit::empty_export_slot)`.
constexpr uint32_t empty_export_slot = 0xFFFFFFFFu;

class GuestModule {
public:
    /// `exports`: the image offset of the routine in each export slot, slot 0 first
    /// (empty_export_slot for a slot left empty).
    constexpr GuestModule(uint32_t tag, RoutineTable routines, uint32_t code_bytes, std::span<const uint32_t> exports)
        : tag_(tag), routines_(routines), code_bytes_(code_bytes), exports_(exports) {}

    uint32_t tag() const { return tag_; }
    RoutineTable routines() const { return routines_; }
    uint32_t code_bytes() const { return code_bytes_; }
    std::span<const uint32_t> exports() const { return exports_; }

    /// The overlay id its tag gives; a tag that names no game module ends the process.
    uint32_t overlay_id() const;
    /// Its entry in the section table and in section_addresses.
    [[gnu::always_inline]] uint32_t section_index() const { return static_cast<uint32_t>(section_entry()); }
    /// Where its image starts now (where the loader's relocation step placed its section).
    [[gnu::always_inline]] uint32_t base() const { return module_base(section_entry()); }
    /// The current guest address of a place in its image: a routine, a data or bss cell.
    [[gnu::always_inline]] uint32_t address_of(uint32_t image_offset) const { return base() + image_offset; }
    /// A big-endian view of its data or zero-initialised data at `image_offset`.
    [[gnu::always_inline]] GuestRecord record(uint8_t* rdram, uint32_t image_offset) const {
        return {rdram, address_of(image_offset)};
    }
    /// The view of its cells: a record at its image start, so that a cell's image offset
    /// is its field offset (`module.cells(rdram).u32(state::handle)`).
    [[gnu::always_inline]] GuestRecord cells(uint8_t* rdram) const { return record(rdram, 0); }

    /// The entry's first step: registers the export table at `block` with
    /// qzModuleRegister and fills every slot with its routine's current address.
    void register_exports(uint8_t* rdram, trelic_context* ctx, uint32_t block) const;

    /// Calls its own routine at `routine_offset` where it stands now, with word arguments.
    [[gnu::always_inline]] CallResult call(uint8_t* rdram, trelic_context* ctx, uint32_t routine_offset,
                                           std::initializer_list<uint32_t> words = {}) const {
        return GuestCall::call_with_words(rdram, ctx, address_of(routine_offset), words);
    }
    /// The same with the arguments placed already, for floats and doubles:
    /// `module.call(GuestCall(rdram, ctx).single(x).word(y), qzX_offset)`.
    [[gnu::always_inline]] CallResult call(GuestCall& arguments, uint32_t routine_offset) const {
        return arguments.call(address_of(routine_offset));
    }

private:
    // Kept at the width of an index, so that every base() is a load, a test and the
    // address's load, with no widening between.
    [[gnu::always_inline]] size_t section_entry() const {
        const size_t index = section_index_.load(std::memory_order_relaxed);
        return index != 0 ? index : find_section_index();
    }
    size_t find_section_index() const;

    uint32_t tag_;
    RoutineTable routines_;
    uint32_t code_bytes_;
    std::span<const uint32_t> exports_;
    // Looked up once: every cell and call address goes through base(), and the tag
    // search is most of a short routine's cost. 0 = not yet (sections 0 and 1 are
    // never a module's).
    mutable std::atomic<size_t> section_index_{0};
};

} // namespace game::kit

// A module's export contract is written once, as a list macro of its slots in slot
// order, each entry `slot(name, routine)`, so that a slot's number, name and routine
// cannot drift apart:
/*
    #define CALLBACK_LIST_EXPORTS(slot)   \
        slot(shutdown, qzCbShutdown)      \
        slot(create, qzCbCreate)
    KIT_MODULE_EXPORTS(CALLBACK_LIST_EXPORTS)
*/
// placed after KIT_MODULE_ROUTINES, defines slot::shutdown = 0, slot::create = 1 and
// slot::count = 2, and `exports`, the routines' offsets in slot order, which the
// module's GuestModule takes. A slot that holds the address of a data cell instead
// is written `cell(name, image offset)` in a list `(slot, cell)`, given to
// KIT_MODULE_EXPORTS_WITH_CELLS. Other code names the slots only as the owner's
// `slot::name`.
#define KIT_EXPORT_SLOT_ENUMERATOR_(name, place) name,
#define KIT_EXPORT_SLOT_CONSTANT_(name, place) inline constexpr uint32_t name = slot_numbers_::name;
#define KIT_EXPORT_ROUTINE_OFFSET_(name, routine) routine##_offset,
#define KIT_EXPORT_CELL_OFFSET_(name, image_offset) image_offset,

/// Inside the module's namespace, after KIT_MODULE_ROUTINES: a list of routines only.
#define KIT_MODULE_EXPORTS(list)                                                                  \
    KIT_MODULE_EXPORT_TABLE_(list(KIT_EXPORT_SLOT_ENUMERATOR_), list(KIT_EXPORT_SLOT_CONSTANT_), \
                             list(KIT_EXPORT_ROUTINE_OFFSET_))

/// As KIT_MODULE_EXPORTS for a list `(slot, cell)`, placed after the cells it names.
#define KIT_MODULE_EXPORTS_WITH_CELLS(list)                                                      \
    KIT_MODULE_EXPORT_TABLE_(list(KIT_EXPORT_SLOT_ENUMERATOR_, KIT_EXPORT_SLOT_ENUMERATOR_),     \
                             list(KIT_EXPORT_SLOT_CONSTANT_, KIT_EXPORT_SLOT_CONSTANT_),         \
                             list(KIT_EXPORT_ROUTINE_OFFSET_, KIT_EXPORT_CELL_OFFSET_))

// The numbers come from an enumeration, so that each is its entry's place in the list.
#define KIT_MODULE_EXPORT_TABLE_(enumerators, constants, offsets)                  \
    namespace slot_numbers_ {                                                      \
    enum : uint32_t { enumerators count };                                         \
    }                                                                              \
    namespace slot {                                                               \
    constants inline constexpr uint32_t count = slot_numbers_::count;              \
    }                                                                              \
    inline constexpr uint32_t exports[slot::count] = {offsets};

// A module not translated yet has no routines to list. The slots its callers use are
// written once, in its future home, as entries `slot(name, number)` of a list given to
// KIT_UNTRANSLATED_MODULE_SLOTS, which defines them in `namespace slot`; the list
// becomes the module's export list when the module is translated.
#define KIT_EXPORT_SLOT_AT_(name, number) inline constexpr uint32_t name = number;
#define KIT_UNTRANSLATED_MODULE_SLOTS(list) \
    namespace slot {                        \
    list(KIT_EXPORT_SLOT_AT_)               \
    }
