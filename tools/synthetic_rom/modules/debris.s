# The debris module: 5 export slots, code to 0x1378, its constants and the six flight
# parameters (deliberately unusual) from 0x1378 to 0x13D0, then the table of five groups
# in the zero-initialised data to 0x1478.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "piec"
    .popsection
    .include "engine_module.inc"
    engine_module 5, 0x1378, 0xA8

    .text
    .float  0.625                   # 0x1378: x and y spins' factor at a bounce
    .float  -4321.5                 # 0x137C: the floor height that means no floor
    .float  0.125                   # 0x1380: largest random change of a direction per axis
    .float  -37.5                   # 0x1384: the default fall limit
    .float  0.75                    # 0x1388: the default floor height
    .space  0x13B0 - 0x138C
    .word   0                       # 0x13B0: parameter 1, the fall-limit switch
    .word   0                       # 0x13B4: parameter 2, the floor from the root part
    .word   0                       # 0x13B8: parameter 5, the group mode
    .float  2.75                    # 0x13BC: parameter 3, a piece's life in seconds
    .float  -19.5                   # 0x13C0: parameter 6, gravity
    .float  0.375                   # 0x13C4: parameter 4, drag
    .space  0x13D0 - 0x13C8
