# The player module: 11 export slots, code to 0x6640, then its read-only and initialised
# data to 0x6B18 and its zero-initialised words to 0x6BA8. The values are deliberately
# unusual: the formats carry letters, the constants are odd fractions, every texture id
# is its own, the flags are set, and the HUD tables hold positions as loaded that the
# entry's own tables never write.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "plyr"
    .popsection
    .include "engine_module.inc"
    engine_module 11, 0x6640, 0x90

    .macro  at offset
    .org    \offset - 0x6640
    .endm

    at      0x6640
    .asciz  "PLYRDYN"               # 0x6640: profiling section names
    .asciz  "PLYRCARA"              # 0x6648
    at      0x6654
    .asciz  "PLYRAUDIO"             # 0x6654
    at      0x6660
    .asciz  "PLYRMISC"              # 0x6660
    at      0x6698
    .asciz  "%2d:%2d.%2d"           # 0x6698: race-time template, 12 bytes
    .asciz  "P%d"                   # 0x66A4: position
    .asciz  "L%d"                   # 0x66A8: lap
    .asciz  "%dk"                   # 0x66AC: speed
    .asciz  "/%d"                   # 0x66B0: number of cars
    .asciz  "/%d"                   # 0x66B4: number of laps
    .asciz  "G%c"                   # 0x66B8: gear
    .asciz  "S%d"                   # 0x66BC: game-mode-2 counter
    .asciz  "T%2d:%2d.%2d"          # 0x66C0: timer template, 13 bytes
    at      0x674C
    .float  1.25                    # 0x674C: speed scale at load
    .float  0.375                   # 0x6750: start heading offset
    at      0x6770
    .float  0.0625                  # 0x6770: clearance offset
    .float  3.5                     # 0x6774: odometer scale
    .float  7000.0                  # 0x6778: rev gauge divisor
    .float  0.9375                  # 0x677C: rev gauge scale
    at      0x678C
    .float  0.3125, 0.5625, 0.6875  # 0x678C: label greens
    .float  0.8125, 0.1875          # 0x6798: game-mode-2 picture red and green
    .double 2.25                    # 0x67A0: second speed conversion
    .float  40.0                    # 0x67A8
    .word   0
    .double 3.75                    # 0x67B0: first speed conversion
    .float  48.0                    # 0x67B8
    at      0x6848
    .word   201, 202, 203           # 0x6848: third label textures by text set
    .word   211, 212, 213           # 0x6854: first label textures
    .word   221, 222, 223           # 0x6860: second label textures
    .word   231, 232                # 0x686C: textures acquired at load
    .irp    k, 0, 1, 2, 3, 4, 5     # 0x6874: scene variant rows
    .word   241 + \k, 0x5A000000 + \k, 0x5B000000 + \k, 0x5C000000 + \k, 0x5D000000 + \k, 0x5E000000 + \k
    .endr
    .word   251                     # 0x6904: one-player texture sizing the buffer
    .word   252                     # 0x6908
    .word   0                       # 0x690C: players created
    at      0x6924
    .byte   1                       # 0x6924: place-2 announcement armed
    at      0x6928
    .byte   1                       # 0x6928: place-3
    at      0x6938
    .byte   1                       # 0x6938: score target
    at      0x693C
    .byte   1                       # 0x693C: score 100
    at      0x6944
    .irp    k, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13  # 0x6944: engine-sound records
    .word   0x45000000 + \k, 0x45100000 + \k, 0x45200000 + \k, 0x45300000 + \k, 0x45400000 + \k
    .endr
    .word   knock_out_0, knock_out_1, knock_out_2  # 0x6A5C: knock-out texts by text set
    .word   1                       # 0x6A68: frame step enabled
    .ascii  "RN1234567"             # 0x6A6C: gear characters
    at      0x6A80
knock_out_0:
    .asciz  "OUT"
knock_out_1:
    .asciz  "HORS"
knock_out_2:
    .asciz  "AUS"
    at      0x6AD4
    .word   0                       # 0x6AD4: HUD off
    .float  9.0                     # 0x6AD8: speed scale, set from 0x674C at load
    .word   0
    .irp    k, 0, 1, 2, 3, 4, 5, 6  # 0x6AE0: HUD tables as loaded, two (x, y) each
    .half   301 + 4 * \k, 302 + 4 * \k, 303 + 4 * \k, 304 + 4 * \k
    .endr
    at      0x6B18
