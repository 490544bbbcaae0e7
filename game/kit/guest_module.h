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
// siblings by guest address (GuestCall::call(module.address_of(offset))) and other
// modules through their export tables (call_module_slot, GuestCall::call_export),
// so that a routine patched at its entry is honoured by every caller.
#include <atomic>
#include <cstdint>
#include <span>

#include "game/kit/guest_record.h"
#include "game/kit/routine_table.h"
#include "trelic/abi.h"

namespace game::kit {

/// An export slot whose routine is not built yet: the slot holds 0, so a call through
/// it ends in the runtime's report of a missing function rather than in another routine.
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
    uint32_t section_index() const;
    /// Where its image starts now (where the loader's relocation step placed its section).
    uint32_t base() const;
    /// The current guest address of a place in its image: a routine, a data or bss cell.
    uint32_t address_of(uint32_t image_offset) const { return base() + image_offset; }
    /// A big-endian view of its data or zero-initialised data at `image_offset`.
    GuestRecord record(uint8_t* rdram, uint32_t image_offset) const { return {rdram, address_of(image_offset)}; }
    /// The view of its cells: a record at its image start, so that a cell's image offset
    /// is its field offset (`module.cells(rdram).u32(state::handle)`).
    GuestRecord cells(uint8_t* rdram) const { return record(rdram, 0); }

    /// The entry's first step: registers the export table at `block` with
    /// qzModuleRegister and fills every slot with its routine's current address.
    void register_exports(uint8_t* rdram, trelic_context* ctx, uint32_t block) const;

private:
    uint32_t tag_;
    RoutineTable routines_;
    uint32_t code_bytes_;
    std::span<const uint32_t> exports_;
    // Looked up once: every cell and call address goes through base(), and the tag
    // search is most of a short routine's cost. 0 = not yet (sections 0 and 1 are
    // never a module's).
    mutable std::atomic<uint32_t> section_index_{0};
};

} // namespace game::kit
