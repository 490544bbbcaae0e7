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
    at      0x66D0
    .asciz  "X%.1f Y%.1f Z%.1f"     # 0x66D0: car read-out lines 0 to 5
    at      0x66E8
    .asciz  "V%f/%f"                # 0x66E8
    at      0x66FC
    .asciz  "R%f"                   # 0x66FC
    at      0x6708
    .asciz  "G%c D%f"               # 0x6708
    at      0x6720
    .asciz  "W%f"                   # 0x6720
    at      0x6730
    .asciz  "P%f"                   # 0x6730
    at      0x6744
    .asciz  "LEAD"                  # 0x6744: the notice past the leader value
    at      0x674C
    .float  1.25                    # 0x674C: speed scale at load
    .float  1.5707964               # 0x6750: start heading offset: a car's heading is its
                                    # azimuth less a quarter turn, so it starts along the course
    .float  0.3, 0.7, 0.05          # 0x6754: side test: first dot, second dot, steadiness
    .float  2.5                     # 0x6760: righting divisor
    .float  0.45                    # 0x6764: wheel-contact normal limit
    .float  -0.35                   # 0x6768: facing limit
    .float  0.6875                  # 0x676C: horn volume
    .float  0.0625                  # 0x6770: clearance offset
    .float  3.5                     # 0x6774: odometer scale
    .float  7000.0                  # 0x6778: rev gauge divisor
    .float  0.9375                  # 0x677C: rev gauge scale
    .float  0.375                   # 0x6780: wrong-way green and blue
    .float  0.875                   # 0x6784: wrong-way red
    .float  0.8125                  # 0x6788: wrong-way alpha
    at      0x678C
    .float  0.3125, 0.5625, 0.6875  # 0x678C: label greens
    .float  0.8125, 0.1875          # 0x6798: game-mode-2 picture red and green
    .double 2.25                    # 0x67A0: second speed conversion
    .float  40.0                    # 0x67A8
    .word   0
    .double 3.75                    # 0x67B0: first speed conversion
    .float  48.0                    # 0x67B8
    .float  0.5625                  # 0x67BC: knocked-out sound volume
    .float  0.125                   # 0x67C0: gap scale
    .float  0.4375                  # 0x67C4: gap knock-out volume
    .float  0.3125, 0.1875          # 0x67C8: 50 warnings, sounds 140 and 141
    .float  0.6875, 0.5625          # 0x67D0: 30 warnings, sounds 138 and 139
    .float  2.25                    # 0x67D8: needle angle offset
    .float  0.625                   # 0x67DC: close-up marker factor
    .float  0.8125                  # 0x67E0: overview grey
    .float  0.5                     # 0x67E4: car markers
    .float  0.9375                  # 0x67E8: player markers
    .float  3.25                    # 0x67EC: read-out speed factor
    .float  57.5                    # 0x67F0: read-out turn factor
    .float  0.125                   # 0x67F4: read-out box place in the view
    .float  0.3125                  # 0x67F8: notice volume
    .float  1.75                    # 0x67FC: strip speed factor
    .float  0.25                    # 0x6800: backing grey
    .float  0.5625, 0.9375          # 0x6804: strip red and green
    at      0x682C
    .float  0.6875, 0.4375          # 0x682C: wheel 3 off the ground
    .float  0.1875, 0.3125, 0.8125  # 0x6834: wheels 2, 1, 0
    at      0x6848
    .word   201, 202, 203           # 0x6848: third label textures by text set
    .word   211, 212, 213           # 0x6854: first label textures
    .word   221, 222, 223           # 0x6860: second label textures
    .word   231, 232                # 0x686C: textures acquired at load
    # 0x6874: overview maps: texture, scale, x solo and shared, y solo and shared
    .word   241
    .float  0.0625
    .word   200, 210, 150, 20
    .word   242
    .float  0.078125
    .word   201, 211, 151, 21
    .word   243
    .float  0.09375
    .word   202, 212, 152, 22
    .word   244
    .float  0.109375
    .word   203, 213, 153, 23
    .word   245
    .float  0.125
    .word   204, 214, 154, 24
    .word   246
    .float  0.140625
    .word   205, 215, 155, 25
    .word   251                     # 0x6904: one-player texture sizing the buffer
    .word   252                     # 0x6908
    .word   0                       # 0x690C: players created
    at      0x6914
    .byte   60, 61, 62, 233, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75 # 0x6914: horn sound by car kind
    at      0x6924
    .byte   1                       # 0x6924: place-2 announcement armed
    at      0x6928
    .byte   1                       # 0x6928: place-3
    at      0x692C
    .byte   1                       # 0x692C: notice sound pending
    at      0x6930
    .byte   1                       # 0x6930: 30 warnings start with sound 138
    at      0x6934
    .byte   0                       # 0x6934: 50 warnings start with sound 141
    at      0x6938
    .byte   1                       # 0x6938: score target
    at      0x693C
    .byte   1                       # 0x693C: score 100
    at      0x6940
    .byte   1                       # 0x6940: knock-out sound pending
    at      0x6944
    .irp    k, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13  # 0x6944: engine-sound records
    .word   0x45000000 + \k, 0x45100000 + \k, 0x45200000 + \k, 0x45300000 + \k, 0x45400000 + \k
    .endr
    .word   knock_out_0, knock_out_1, knock_out_2  # 0x6A5C: knock-out texts by text set
    .word   1                       # 0x6A68: frame step enabled
    .ascii  "RN1234567"             # 0x6A6C: gear characters
    at      0x6A78
    .byte   0, 0, 0                 # 0x6A78: the gap's crossing flags
    at      0x6A7C
    .float  1.5, -31.0, 0.0         # 0x6A7C: needle end point, longer than the dial reaches
    .ascii  "rn123456"              # 0x6A88: read-out gear bytes
    at      0x6A94
    .word   9, 4, 11, 6             # 0x6A94: body-contact kind of each wheel
    .word   10, 200, 12, 202        # 0x6AA4: surface names' x
    .word   60, 61, 180, 181        # 0x6AB4: surface names' y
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
