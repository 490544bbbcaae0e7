/*
 * Pairs guest addresses with the host functions that implement them, in one table built on the
 * first call and returned by reference from then on.
 */
#include "main_segment/library_remnants.h"

namespace game::main_segment {

const std::vector<kit::GuestFunction>& library_remnants_functions() {
    // The rows are written out by hand, so a routine added to either list in the header needs its
    // own row here.
    static const std::vector<kit::GuestFunction> functions = {
        {qzStubArgs_address, qzStubArgs},
        {qzStubVoid_address, qzStubVoid},
        {osStubVoid_address, osStubVoid},
        {osSpTaskCopyPhysical_address, osSpTaskCopyPhysical},
        {osPiReadTimings_address, osPiReadTimings},
        {osPiAccessQueueInit_address, osPiAccessQueueInit},
        {bcopy_address, c_library::bcopy},
        {bzero_address, c_library::bzero},
        {memcpy_address, c_library::memcpy},
        {strlen_address, c_library::strlen},
        {strchr_address, c_library::strchr},
        {alFilterNew_address, alFilterNew},
    };
    return functions;
}

} // namespace game::main_segment
