#include "main_segment/library_remnants.h"

namespace game::main_segment {

const std::vector<kit::GuestFunction>& library_remnants_functions() {
    static const std::vector<kit::GuestFunction> functions = {
        {0x80005390u, qzStubArgs},
        {0x80005570u, qzStubVoid},
        {0x80005BC0u, osStubVoid},
        {0x80005F30u, osSpTaskCopyPhysical},
        {0x8000730Cu, osPiReadTimings},
        {0x80007990u, osPiAccessQueueInit},
        {bcopy_address, c_library::bcopy},
        {0x80009230u, c_library::bzero},
        {0x800175D0u, c_library::memcpy},
        {0x800175FCu, c_library::strlen},
        {0x80017624u, c_library::strchr},
        {0x80017670u, alFilterNew},
    };
    return functions;
}

} // namespace game::main_segment
