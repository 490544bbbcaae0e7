# The skid mark module: 6 export slots (slot 5 a data address), code to 0xE60, its
# constants (deliberately unusual) and trail matrix from 0xE60 to 0xEC0, then the
# drawing switch, the ring of 160 points, the 32 trails and the ring index in the
# zero-initialised data to 0x324C.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "skid"
    .popsection
    .include "engine_module.inc"
    engine_module 6, 0xE60, 0x238C

    .text
    .float  0.375                   # 0xE60: the least Manhattan step between points
    .space  0xE68 - 0xE64
    .double 1.375                   # 0xE68: edge A's brightening of the second style
    # 0xE70: the trail matrix, vertex units (1/15) back to world units; its translation
    # row is written per trail.
    .float  0.0666666701436, 0, 0, 0
    .float  0, 0.0666666701436, 0, 0
    .float  0, 0, 0.0666666701436, 0
    .float  0, 0, 0, 1
    .space  0xEC0 - 0xEB0
