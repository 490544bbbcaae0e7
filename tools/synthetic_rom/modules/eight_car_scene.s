# The eight-car scene: 3 export slots and code to 0x570; then the window's texts, the
# active count, the views' start value, the eight placements and the state to 0x650.
# The values are deliberately unusual: an active count of 5, a start of (1.5, -2.0,
# 0.25) and placements in a staggered grid.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "prof"
    .popsection
    .include "engine_module.inc"
    engine_module 3, 0x570, 0
    .asciz  "EIGHTCAR"              # 0x570: the window
    .byte   0, 0, 0
    .asciz  "ACTIVE"                # 0x57C: the group
    .byte   0
    .asciz  "CARS ON"               # 0x584: the control's label
    .space  4
    .word   5                       # 0x590: active cars
    .float  1.5, -2.0, 0.25         # 0x594: the views' start
    .float  -21.0, -7.0, 7.0, 21.0, -21.0, -7.0, 7.0, 21.0   # 0x5A0: first coordinates
    .float  12.5, 12.5, 12.5, 12.5, -12.5, -12.5, -12.5, -12.5   # 0x5C0: second coordinates
    .space  0x650 - 0x5E0           # the state
