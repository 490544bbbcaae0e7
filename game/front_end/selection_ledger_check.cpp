// The handler table against the routine table: an address is translated when it lies in the
// module's code at the offset of one of its routines.
#include "game/front_end/selection_ledger_check.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/front_end/selection_calls.h"

namespace game::front_end::selection {

namespace {

// Only a routine's exact start counts: an address inside a routine's body matches no position and
// gives false.
bool translated(uint32_t address) {
    const uint32_t start = module.address_of(0);
    // The lower bound goes first so that the unsigned subtraction cannot wrap; the range is
    // half-open, so start + code_bytes is already outside.
    if (address < start || address - start >= code_bytes) {
        return false;
    }
    const uint32_t offset = address - start;
    const kit::RoutineTable table = routines();
    return std::any_of(table.begin(), table.end(),
                       [offset](const kit::Routine& routine) { return routine.position == offset; });
}

} // namespace

// Entries are judged one by one, so an address held at two indices is listed twice.
std::vector<HandlerWithoutRoutine> handlers_without_routines(uint8_t* rdram) {
    std::vector<HandlerWithoutRoutine> missing;
    for (uint32_t index = 0; index < handler_count; ++index) {
        const uint32_t address = handler_address(rdram, static_cast<int32_t>(index));
        if (!translated(address)) {
            missing.push_back({index, address});
        }
    }
    return missing;
}

void report_handlers_without_routines(uint8_t* rdram) {
    const std::vector<HandlerWithoutRoutine> missing = handlers_without_routines(rdram);
    if (missing.empty()) {
        return;
    }
    std::string line = "selection: " + std::to_string(missing.size()) +
                       " handler table entries name no translated routine (index: offset):";
    const uint32_t start = module.address_of(0);
    for (const HandlerWithoutRoutine& entry : missing) {
        // The longest item is 23 characters, ten digits of index and eight of offset included, so
        // 40 bytes hold it with its terminator.
        char item[40];
        // An address below the module's start prints as a wrapped 32-bit offset: 0 against a start
        // of 0x80001000 gives 0x7FFFF000.
        std::snprintf(item, sizeof item, " %u: 0x%X", entry.index, entry.address - start);
        line += item;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace game::front_end::selection
