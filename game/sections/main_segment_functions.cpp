/*
 * Gathers the host functions of the main segment from the tables of its parts into a single list,
 * sorts it by guest address and checks that no address is taken twice. The translated routines
 * come first and the libultra entry points after them, told apart by the replacement flag. The
 * list is built on the first request and then shared, and GameSections copies it before placing
 * further replacements.
 */
#include "game/sections/main_segment_functions.h"

#include <algorithm>

#include "game/main_segment/audio_library/audio_library_functions.h"
#include "game/main_segment/controller_pak/pak_file_operations.h"
#include "game/main_segment/controller_pak/pak_file_system.h"
#include "game/main_segment/controller_pak/pak_link.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/c_library.h"
#include "game/main_segment/clock.h"
#include "game/main_segment/controller_setup.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/event_log.h"
#include "game/main_segment/fault_screen.h"
#include "game/main_segment/fault_thread.h"
#include "game/main_segment/file_slots.h"
#include "game/main_segment/formatted_output.h"
#include "game/main_segment/library_remnants.h"
#include "game/main_segment/memory_copy.h"
#include "game/main_segment/module_directory.h"
#include "game/main_segment/profiling.h"
#include "game/main_segment/scheduler.h"
#include "pallix/libultra_entry_points.h"
#include "platform/log.h"
#include "trelic/libultra_entry_table.h"

namespace game::sections {

namespace {

std::vector<PlacedFunction> collect() {
    std::vector<PlacedFunction> placed;
    // In these tables a routine's position is its full guest address, whereas in a module's table
    // it is an offset into the module's image. The false flag marks translated code, which later
    // gets a size from the distance to the next entry.
    const auto add_translated = [&placed](kit::RoutineTable functions) {
        for (const kit::Routine& f : functions) {
            placed.push_back({f.position, f.function, false});
        }
    };
    // The order of these calls does not affect the result, as the list is sorted below. A table
    // left out here leaves its routines out of the section, and the routine before the gap is then
    // given a size that reaches across it.
    add_translated(main_segment::boot_functions());
    add_translated(main_segment::engine_heap_functions());
    add_translated(main_segment::memory_copy_functions());
    add_translated(main_segment::file_slot_functions());
    add_translated(main_segment::asset_directory_functions());
    add_translated(main_segment::module_directory_functions());
    add_translated(main_segment::clock_functions());
    add_translated(main_segment::profiling_functions());
    add_translated(main_segment::event_log_functions());
    add_translated(main_segment::scheduler_functions());
    add_translated(main_segment::fault_thread_functions());
    add_translated(main_segment::fault_screen_functions());
    add_translated(main_segment::controller_setup_functions());
    add_translated(main_segment::library_remnants_functions());
    add_translated(main_segment::formatted_output_functions());
    add_translated(main_segment::c_library_functions());
    add_translated(main_segment::c_library::arithmetic_functions());
    add_translated(main_segment::c_library::output_functions());
    add_translated(main_segment::c_library::remnant_functions());
    add_translated(audio_library::audio_library_functions());
    add_translated(controller_pak::pak_link_functions());
    add_translated(controller_pak::pak_file_system_functions());
    add_translated(controller_pak::pak_file_operations_functions());

    // Flagged as replacements, so these entries get a guest size of 0 while still ending the
    // routine before them.
    for (const trelic::LibultraEntryPoint& entry : trelic::libultra_entry_points()) {
        placed.push_back({entry.address, entry.function, true});
    }

    // Ascending order is what the duplicate check below, the binary search for replacements and
    // the size calculation depend on.
    std::sort(placed.begin(), placed.end(),
              [](const PlacedFunction& a, const PlacedFunction& b) { return a.address < b.address; });
    // Comparing neighbours is enough once the list is sorted, since equal addresses then stand
    // side by side.
    const auto duplicate = std::adjacent_find(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        return a.address == b.address;
    });
    if (duplicate != placed.end()) {
        platform::fatal(1, platform::LogChannel::runtime, "Two main-segment functions at 0x%08X", duplicate->address);
    }
    return placed;
}

} // namespace

const std::vector<PlacedFunction>& main_segment_functions() {
    // Built once, on the first call, and kept until the program ends, so the reference handed out
    // stays valid and later calls do no work.
    static const std::vector<PlacedFunction> placed = collect();
    return placed;
}

} // namespace game::sections
