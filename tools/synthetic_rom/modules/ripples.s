# The ripple module: 6 export slots, code to 0x720, its constants (deliberately unusual)
# from 0x720 to 0x740, then the pool of 48 ripples and the live count in the
# zero-initialised data to 0x1650.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "ripl"
    .popsection
    .include "engine_module.inc"
    engine_module 6, 0x720, 0xF10

    .text
    .float  0.0625                  # 0x720: growth per update
    .float  0.09375                 # 0x724: fade per update
    .float  1.375                   # 0x728: a new ripple's matrix scale
    .space  0x740 - 0x72C
