#include "main_segment/engine_heap.h"

namespace game::main_segment {

const std::vector<kit::GuestFunction>& engine_heap_functions() {
    static const std::vector<kit::GuestFunction> functions = {
        {0x80002A30u, qzMemStartup},
        {0x80002A88u, qzMemInitBlocks},
        {0x80002AECu, qzMemFillStack},
        {0x80002B2Cu, qzMemFillFree},
        {0x80002B80u, qzMemFreeInsert},
        {0x80002CD0u, qzMemAllocAt},
        {0x80002EACu, qzMemReset},
        {0x80002F4Cu, qzMemAlloc},
        {0x80002F6Cu, qzMemAllocAligned},
        {0x800031A8u, qzMemFree},
        {0x80003294u, qzMemFreeTotal},
        {0x800032C4u, qzMemAlloc16},
        {0x800032E4u, qzMemFreeBlock},
    };
    return functions;
}

} // namespace game::main_segment
