# The car audio: 21 export slots (the last a data address), code to 0x3A90, then the zone
# box, the road, engine, skid, loop, hit, crash, positional and Doppler constants, the crash
# lists and their sound ids, the skid and road sounds by surface, the view volumes by camera
# preset, the engine volumes by car type and the engine cross-fade curve, with the module's
# working bytes among them up to 0x4220, and the cleared state to 0x43A8. The values are
# deliberately uneven, none the customary one.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "caud"
    .popsection
    .include "engine_module.inc"
    engine_module 21, 0x3A90, 0x188

    .text
    .org    0x3A90
    .float  130.5, 90.25, -40.5, -95.75, 300.5   # zone box: x below, x above, y below, y above, z below
    .float  0.0137                  # 0x3AA4: road noise speed scale
    .float  0.83                    # 0x3AA8: road volume
    .org    0x3AB0
    .double 0.0215                  # engine low voice restart level
    .double 0.0185                  # 0x3AB8: engine high voice restart level
    .float  1.35, 0.91, 0.77, 0.69  # 0x3AC0: skid base factor, start, change and steady volumes
    .float  0.87, 1.13              # 0x3AD0: loop volume factors (outer, inner)
    .float  1.21, 0.37, 21050.0     # 0x3AD8: object hit volume factor, lowest pitch, reference rate
    .float  0.28, 0.41, 19800.0, 0.73   # 0x3AE4: light crash floor, lowest pitch, reference rate, volume
    .float  0.36, 0.33, 23100.0, 0.93   # 0x3AF4: heavy crash floor, lowest pitch, reference rate, volume
    .float  0.67                    # 0x3B04: positional one-shot volume
    .float  341.5                   # 0x3B08: Doppler speed constant

    .org    0x3B10                  # the crash lists' sound ids
heavy_ids_0: .half 61
heavy_ids_1: .half 62, 63
heavy_ids_2: .half 64, -1, 65
heavy_ids_3: .half 66, 67, 68, 69
heavy_ids_4: .half -1
heavy_ids_5: .half 70, 71
heavy_ids_6: .half 72
heavy_ids_7: .half 73, 74, 75
heavy_ids_8: .half 76
light_ids_0: .half 81
light_ids_1: .half 82, 83
light_ids_2: .half 84, 85, -1
light_ids_3: .half 86
light_ids_4: .half -1, 88
light_ids_5: .half 89, 90, 91, 92
light_ids_6: .half 93
light_ids_7: .half 94, 95
light_ids_8: .half 96

    .org    0x3EE0
    .double 0.085                   # skid lateral-speed floor threshold
    .float  0.125                   # 0x3EE8: the floor value below it
    .float  1.17, 0.81, 0.27        # 0x3EEC: view-change skid factor, skid volume, engine volume
    .float  0.86, 0.23              # 0x3EF8: bump volume ceiling, floor
    .float  112.5, -61.25, 0.64     # 0x3F00: zone sound x, y, volume
    .float  415.5, -208.25, 36.75   # 0x3F0C: the shared ambient sound's position
    .float  0.43, 20500.0           # 0x3F18: ambient lowest pitch, reference rate
    .float  22300.0                 # 0x3F20: event reference rate

    .org    0x3F78                  # heavy crash lists by kind: count, then the ids
    .byte 1, 0, 0, 0
    .word heavy_ids_0
    .byte 2, 0, 0, 0
    .word heavy_ids_1
    .byte 3, 0, 0, 0
    .word heavy_ids_2
    .byte 4, 0, 0, 0
    .word heavy_ids_3
    .byte 1, 0, 0, 0
    .word heavy_ids_4
    .byte 2, 0, 0, 0
    .word heavy_ids_5
    .byte 1, 0, 0, 0
    .word heavy_ids_6
    .byte 3, 0, 0, 0
    .word heavy_ids_7
    .byte 1, 0, 0, 0
    .word heavy_ids_8
    .org    0x3FC0                  # light crash lists by kind
    .byte 1, 0, 0, 0
    .word light_ids_0
    .byte 2, 0, 0, 0
    .word light_ids_1
    .byte 3, 0, 0, 0
    .word light_ids_2
    .byte 1, 0, 0, 0
    .word light_ids_3
    .byte 2, 0, 0, 0
    .word light_ids_4
    .byte 4, 0, 0, 0
    .word light_ids_5
    .byte 1, 0, 0, 0
    .word light_ids_6
    .byte 2, 0, 0, 0
    .word light_ids_7
    .byte 1, 0, 0, 0
    .word light_ids_8

    .org    0x4008                  # skid sound by surface class 0..12
    .half   101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113
    .org    0x4024                  # road sound by surface class: sample, volume factor, pitch
    .byte 3, 0, 0, 0
    .float 0.71, 0.93
    .byte 5, 0, 0, 0
    .float 0.74, 0.97
    .byte 7, 0, 0, 0
    .float 0.79, 1.03
    .byte 2, 0, 0, 0
    .float 0.82, 1.09
    .byte 9, 0, 0, 0
    .float 0.86, 0.89
    .byte 4, 0, 0, 0
    .float 0.88, 1.11
    .byte 6, 0, 0, 0
    .float 0.91, 1.17
    .byte 8, 0, 0, 0
    .float 0.94, 0.83
    .byte 1, 0, 0, 0
    .float 0.96, 1.21
    .byte 11, 0, 0, 0
    .float 0.98, 0.79
    .byte 10, 0, 0, 0
    .float 1.07, 1.27
    .byte 12, 0, 0, 0
    .float 1.12, 0.77
    .byte 13, 0, 0, 0
    .float 1.19, 1.31
    .org    0x40C0                  # view volume by camera preset 0..13
    .float  0.93, 0.88, 0.84, 0.79, 0.91, 0.86, 0.81, 0.77, 0.95, 0.72, 0.69, 0.97, 0.66, 0.83
    .org    0x40F8                  # engine volume by car type 0..13
    .float  0.81, 0.86, 0.78, 0.92, 0.74, 0.89, 0.83, 0.76, 0.94, 0.71, 0.87, 0.79, 0.91, 0.73
    .org    0x4130                  # engine cross-fade: count, then (x, y) points
    .word   5
    .float  0.0, 0.31, 1800.0, 0.46, 4200.0, 0.67, 6500.0, 0.88, 8000.0, 0.97
    .org    0x41D4
    .half   0                       # the surface class under the car being updated
    .org    0x41F0
    .float  1.35                    # the skid volume factor in use
    .org    0x4220
