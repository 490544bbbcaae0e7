# The car module: 19 export slots, code to 0x63B0, then its data to 0x7330 (the debug page's
# labels, the scroll codes, the names, the creation defaults, the look, ground-effect, pose,
# fade and variant constants, the surface table, the tuning values, the car types, the paint
# colours, the wheel points, the particle table, the spray kinds and the colour names), all
# deliberately unusual, and the zero-initialised data to 0x7490. The data continues the
# code section, so that it starts at 0x63B0 as the game's does.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "cara"
    .popsection
    .include "engine_module.inc"
    engine_module 19, 0x63B0, 0x160

    .text
    .org    0x63B0
    .asciz  "CARS"
    .org    0x63B8
    .asciz  "AXLE OFS"
    .org    0x63C4
    .asciz  "AXLE ANG"
    .org    0x63D0
    .asciz  "F450"
    .org    0x63D8
    .asciz  "RATE Z"
    .org    0x63E0
    .asciz  "F454"
    .org    0x63EC
    .asciz  "F458"
    .org    0x63F8
    .asciz  "PAINT"
    .org    0x6400
    .asciz  "RED"
    .org    0x6404
    .asciz  "GREEN"
    .org    0x640C
    .asciz  "BLUE"
    .org    0x6414
    .asciz  "FADE"
    .org    0x6420
    .asciz  "TYP"
    .org    0x6424
    .asciz  "SURFACE"
    .org    0x642C
    .asciz  "GRIP"
    .org    0x6434
    .asciz  "ROL"
    .org    0x6440
    .asciz  "u1"               # 0x6440: the first scroll code (2 x k)
    .org    0x6444
    .asciz  "v0"               # 0x6444: the second scroll code (k)
    .org    0x6450                  # the surfaces' names
surface_name_0: .asciz "S00"
surface_name_1: .asciz "S01"
surface_name_2: .asciz "S02"
surface_name_3: .asciz "S03"
surface_name_4: .asciz "S04"
surface_name_5: .asciz "S05"
surface_name_6: .asciz "S06"
surface_name_7: .asciz "S07"
surface_name_8: .asciz "S08"
surface_name_9: .asciz "S09"
surface_name_10: .asciz "S10"
surface_name_11: .asciz "S11"
surface_name_12: .asciz "S12"
surface_name_13: .asciz "S13"
surface_name_14: .asciz "S14"
surface_name_15: .asciz "S15"
surface_name_16: .asciz "S16"
surface_name_17: .asciz "S17"
surface_name_18: .asciz "S18"
surface_name_19: .asciz "S19"
surface_name_20: .asciz "S20"
surface_name_21: .asciz "S21"
surface_name_22: .asciz "S22"
surface_name_23: .asciz "S23"
surface_name_24: .asciz "S24"
surface_name_25: .asciz "S25"
surface_name_26: .asciz "S26"
surface_name_27: .asciz "S27"
surface_name_28: .asciz "S28"
surface_name_29: .asciz "S29"
    .org    0x64D0                  # the car types' names
type_name_0: .asciz "T00"
type_name_1: .asciz "T01"
type_name_2: .asciz "T02"
type_name_3: .asciz "T03"
type_name_4: .asciz "T04"
type_name_5: .asciz "T05"
type_name_6: .asciz "T06"
type_name_7: .asciz "T07"
type_name_8: .asciz "T08"
type_name_9: .asciz "T09"
type_name_10: .asciz "T10"
type_name_11: .asciz "T11"
type_name_12: .asciz "T12"
type_name_13: .asciz "T13"
    .org    0x6510                  # the colour names, three rows of 21
colour_name_0_0: .asciz "A00"
colour_name_0_1: .asciz "A01"
colour_name_0_2: .asciz "A02"
colour_name_0_3: .asciz "A03"
colour_name_0_4: .asciz "A04"
colour_name_0_5: .asciz "A05"
colour_name_0_6: .asciz "A06"
colour_name_0_7: .asciz "A07"
colour_name_0_8: .asciz "A08"
colour_name_0_9: .asciz "A09"
colour_name_0_10: .asciz "A10"
colour_name_0_11: .asciz "A11"
colour_name_0_12: .asciz "A12"
colour_name_0_13: .asciz "A13"
colour_name_0_14: .asciz "A14"
colour_name_0_15: .asciz "A15"
colour_name_0_16: .asciz "A16"
colour_name_0_17: .asciz "A17"
colour_name_0_18: .asciz "A18"
colour_name_0_19: .asciz "A19"
colour_name_0_20: .asciz "A20"
colour_name_1_0: .asciz "B00"
colour_name_1_1: .asciz "B01"
colour_name_1_2: .asciz "B02"
colour_name_1_3: .asciz "B03"
colour_name_1_4: .asciz "B04"
colour_name_1_5: .asciz "B05"
colour_name_1_6: .asciz "B06"
colour_name_1_7: .asciz "B07"
colour_name_1_8: .asciz "B08"
colour_name_1_9: .asciz "B09"
colour_name_1_10: .asciz "B10"
colour_name_1_11: .asciz "B11"
colour_name_1_12: .asciz "B12"
colour_name_1_13: .asciz "B13"
colour_name_1_14: .asciz "B14"
colour_name_1_15: .asciz "B15"
colour_name_1_16: .asciz "B16"
colour_name_1_17: .asciz "B17"
colour_name_1_18: .asciz "B18"
colour_name_1_19: .asciz "B19"
colour_name_1_20: .asciz "B20"
colour_name_2_0: .asciz "C00"
colour_name_2_1: .asciz "C01"
colour_name_2_2: .asciz "C02"
colour_name_2_3: .asciz "C03"
colour_name_2_4: .asciz "C04"
colour_name_2_5: .asciz "C05"
colour_name_2_6: .asciz "C06"
colour_name_2_7: .asciz "C07"
colour_name_2_8: .asciz "C08"
colour_name_2_9: .asciz "C09"
colour_name_2_10: .asciz "C10"
colour_name_2_11: .asciz "C11"
colour_name_2_12: .asciz "C12"
colour_name_2_13: .asciz "C13"
colour_name_2_14: .asciz "C14"
colour_name_2_15: .asciz "C15"
colour_name_2_16: .asciz "C16"
colour_name_2_17: .asciz "C17"
colour_name_2_18: .asciz "C18"
colour_name_2_19: .asciz "C19"
colour_name_2_20: .asciz "C20"
    .org    0x66A0
    .asciz  "NONE"              # 0x66A0: the name of a colour outside the table
    .org    0x66A8
    .float  3.25, 2.75          # 0x66A8: tilt rates (roll, pitch)
    .float  0.375, 0.3125       # 0x66B0: tilt limits (roll, pitch)
    .float  0.625               # 0x66B8: a debug value's start (car +0x450)
    .float  7.5                 # 0x66BC: car +0x41C at creation
    .org    0x673C
    .float  1.75, 2.25, 0.375   # 0x673C: stretch factors along x, y, z
    .float  0.75                # 0x6748: dust colour scale
    .float  0.625               # 0x674C: skid width while stretched along x
    .float  0.25                # 0x6750: taken off a wheel point's y while stretched along z
    .org    0x6798
    .float  0.6875              # 0x6798: effect threshold of the wheel value
    .float  3.5, 2.5            # 0x679C: above this the scale value becomes 0x67A0
    .float  1.25                # 0x67A4: divisor of the scale value
    .float  0.125, 0.0625, 0.1875 # 0x67A8: lift of the effect point along the body's up axis
    .float  0.1875, 0.8125, 0.875 # 0x67B4: skid intensity clamp (low, high, above high)
    .float  0.4375              # 0x67C0: height added to a surface particle
    .float  0.00390625          # 0x67C4: the glow's scale of the cycling colour
    .float  0.0037              # 0x67C8: the glow's scale of the table colour
    .float  0.5                 # 0x67CC: spin factor of the direct rates
    .float  1.5                 # 0x67D0: divisor of the forward velocity
    .org    0x67D8
    .double 0.625               # 0x67D8: steering factor
    .double 0.8                 # 0x67E0: steering factor
    .float  0.3                 # 0x67E8: factor of the rear axle adjustments
    .float  0.0625              # 0x67EC: base roughness
    .float  0.01                # 0x67F0: speed factor of the bumps
    .float  0.0174532925        # 0x67F4: bump phase to angle
    .float  0.05                # 0x67F8: bump amplitude
    .org    0x6800
    .double 0.0125              # 0x6800: roll per lateral acceleration
    .double 0.0075              # 0x6808: pitch per forward acceleration
    .float  0.2                 # 0x6810: shake ramp
    .float  0.003, 0.002        # 0x6814: shake of roll and pitch
    .float  1.5                 # 0x681C: factor of the direct rates in the fade
    .float  0.01                # 0x6820: scroll per unit of speed
    .float  -0.5, 0.5, 1.0      # 0x6824: the variant window (near, far, side)
    .org    0x6830                  # 30 SurfaceEntry: two values, dust kind, particle kind, 12 bytes, name
    # (of the 12 bytes, the half at +0x12 is the collision sound's crash kind, 0..8 as the car
    # audio's crash lists run). Surface 0 is what ground of no surface reads, the course's
    # floor among it: it grips like a road, so that a car drives there; the others ramp.
    .float  0.9500, 0.9000
    .half   0, 0
    .word   0x5F000C00, 0x5F000000, 0x5F001400
    .word   surface_name_0
    .float  0.0800, 0.8750
    .half   1, 1
    .word   0x5F010C00, 0x5F010001, 0x5F011400
    .word   surface_name_1
    .float  0.1100, 0.8500
    .half   2, 2
    .word   0x5F020C00, 0x5F020002, 0x5F021400
    .word   surface_name_2
    .float  0.1400, 0.8250
    .half   3, 3
    .word   0x5F030C00, 0x5F030003, 0x5F031400
    .word   surface_name_3
    .float  0.1700, 0.8000
    .half   4, 4
    .word   0x5F040C00, 0x5F040004, 0x5F041400
    .word   surface_name_4
    .float  0.2000, 0.7750
    .half   5, 0
    .word   0x5F050C00, 0x5F050005, 0x5F051400
    .word   surface_name_5
    .float  0.2300, 0.7500
    .half   6, 1
    .word   0x5F060C00, 0x5F060006, 0x5F061400
    .word   surface_name_6
    .float  0.2600, 0.7250
    .half   7, 2
    .word   0x5F070C00, 0x5F070007, 0x5F071400
    .word   surface_name_7
    .float  0.2900, 0.7000
    .half   0, 3
    .word   0x5F080C00, 0x5F080008, 0x5F081400
    .word   surface_name_8
    .float  0.3200, 0.6750
    .half   1, 4
    .word   0x5F090C00, 0x5F090000, 0x5F091400
    .word   surface_name_9
    .float  0.3500, 0.6500
    .half   2, 0
    .word   0x5F0A0C00, 0x5F0A0001, 0x5F0A1400
    .word   surface_name_10
    .float  0.3800, 0.6250
    .half   3, 1
    .word   0x5F0B0C00, 0x5F0B0002, 0x5F0B1400
    .word   surface_name_11
    .float  0.4100, 0.6000
    .half   4, 2
    .word   0x5F0C0C00, 0x5F0C0003, 0x5F0C1400
    .word   surface_name_12
    .float  0.4400, 0.5750
    .half   5, 3
    .word   0x5F0D0C00, 0x5F0D0004, 0x5F0D1400
    .word   surface_name_13
    .float  0.4700, 0.5500
    .half   6, 4
    .word   0x5F0E0C00, 0x5F0E0005, 0x5F0E1400
    .word   surface_name_14
    .float  0.5000, 0.5250
    .half   7, 0
    .word   0x5F0F0C00, 0x5F0F0006, 0x5F0F1400
    .word   surface_name_15
    .float  0.5300, 0.5000
    .half   0, 1
    .word   0x5F100C00, 0x5F100007, 0x5F101400
    .word   surface_name_16
    .float  0.5600, 0.4750
    .half   1, 2
    .word   0x5F110C00, 0x5F110008, 0x5F111400
    .word   surface_name_17
    .float  0.5900, 0.4500
    .half   0, 3
    .word   0x5F120C00, 0x5F120000, 0x5F121400
    .word   surface_name_18
    .float  0.6200, 0.4250
    .half   3, 4
    .word   0x5F130C00, 0x5F130001, 0x5F131400
    .word   surface_name_19
    .float  0.6500, 0.4000
    .half   4, 0
    .word   0x5F140C00, 0x5F140002, 0x5F141400
    .word   surface_name_20
    .float  0.6800, 0.3750
    .half   5, 1
    .word   0x5F150C00, 0x5F150003, 0x5F151400
    .word   surface_name_21
    .float  0.7100, 0.3500
    .half   6, 2
    .word   0x5F160C00, 0x5F160004, 0x5F161400
    .word   surface_name_22
    .float  0.7400, 0.3250
    .half   7, 3
    .word   0x5F170C00, 0x5F170005, 0x5F171400
    .word   surface_name_23
    .float  0.7700, 0.3000
    .half   0, 4
    .word   0x5F180C00, 0x5F180006, 0x5F181400
    .word   surface_name_24
    .float  0.8000, 0.2750
    .half   1, 0
    .word   0x5F190C00, 0x5F190007, 0x5F191400
    .word   surface_name_25
    .float  0.8300, 0.2500
    .half   2, 1
    .word   0x5F1A0C00, 0x5F1A0008, 0x5F1A1400
    .word   surface_name_26
    .float  0.8600, 0.2250
    .half   3, 2
    .word   0x5F1B0C00, 0x5F1B0000, 0x5F1B1400
    .word   surface_name_27
    .float  0.8900, 0.2000
    .half   4, 3
    .word   0x5F1C0C00, 0x5F1C0001, 0x5F1C1400
    .word   surface_name_28
    .float  0.9200, 0.1750
    .half   5, 4
    .word   0x5F1D0C00, 0x5F1D0002, 0x5F1D1400
    .word   surface_name_29
    .org    0x6B78
    .float  0.125, -0.25        # 0x6B78: the rear axle's offset and angle
    .float  40.0                # 0x6B80: lamp fade speed
    .byte   0                   # 0x6B84: stretch mode
    .org    0x6B88
    .byte   0                   # 0x6B88: body hidden by the look option
    .org    0x6B8C
    .word   0x0BAD6B8C          # 0x6B8C: shad's export table, set by the entry
    .org    0x6B90                  # 14 CarType
    .word   300, 301, 302  # type 0: the lamps (world units) just off the corners of the image's car model
    .word   3, 500, 501
    .float  -0.7, 2.3, 0.6, 0.7, 2.3, 0.6, -0.7, -2.3, 0.6, 0.7, -2.3, 0.6
    .word   1, 2, 4, 5, 1
    .float  0.875, 1.25, 0.4375
    .word   type_name_0
    .word   303, -1, -1  # type 1
    .word   -1, -1, -1
    .float  -0.75, 2.0, 0.5, 0.75, 2.0, 0.5, -0.75, -2.0, 0.5, 0.75, -2.0, 0.5
    .word   1, -1, -1, -1, 0
    .float  1.5, 0.75, 0.5
    .word   type_name_1
    .word   300, 306, -1  # type 2
    .word   3, 500, 502
    .float  -0.7, 2.3, 0.6, 0.7, 2.3, 0.6, -0.7, -2.3, 0.6, 0.7, -2.3, 0.6
    .word   1, 2, 4, 5, 1
    .float  0.625, 1.5, 0.5625
    .word   type_name_2
    .word   310, -1, -1  # type 3
    .word   -1, -1, -1
    .float  -0.75, 2.0, 0.5, 0.75, 2.0, 0.5, -0.75, -2.0, 0.5, 0.75, -2.0, 0.5
    .word   1, 2, 4, 5, 0
    .float  1.0, 1.0, 0.5
    .word   type_name_3
    .word   311, -1, -1  # type 4
    .word   -1, -1, -1
    .float  -0.75, 2.0, 0.5, 0.75, 2.0, 0.5, -0.75, -2.0, 0.5, 0.75, -2.0, 0.5
    .word   1, 2, 4, 5, 0
    .float  1.0, 1.0, 0.5
    .word   type_name_4
    .word   312, -1, -1  # type 5
    .word   -1, -1, -1
    .float  -0.75, 2.0, 0.5, 0.75, 2.0, 0.5, -0.75, -2.0, 0.5, 0.75, -2.0, 0.5
    .word   1, 2, 4, 5, 0
    .float  1.0, 1.0, 0.5
    .word   type_name_5
    .word   313, -1, -1  # type 6
    .word   -1, -1, -1
    .float  -0.75, 2.0, 0.5, 0.75, 2.0, 0.5, -0.75, -2.0, 0.5, 0.75, -2.0, 0.5
    .word   1, 2, 4, 5, 0
    .float  1.0, 1.0, 0.5
    .word   type_name_6
    .word   314, -1, -1  # type 7
    .word   -1, -1, -1
    .float  -0.75, 2.0, 0.5, 0.75, 2.0, 0.5, -0.75, -2.0, 0.5, 0.75, -2.0, 0.5
    .word   1, 2, 4, 5, 0
    .float  1.0, 1.0, 0.5
    .word   type_name_7
    .word   315, -1, -1  # type 8
    .word   -1, -1, -1
    .float  -0.75, 2.0, 0.5, 0.75, 2.0, 0.5, -0.75, -2.0, 0.5, 0.75, -2.0, 0.5
    .word   1, 2, 4, 5, 0
    .float  1.0, 1.0, 0.5
    .word   type_name_8
    .word   316, -1, -1  # type 9
    .word   -1, -1, -1
    .float  -0.75, 2.0, 0.5, 0.75, 2.0, 0.5, -0.75, -2.0, 0.5, 0.75, -2.0, 0.5
    .word   1, 2, 4, 5, 0
    .float  1.0, 1.0, 0.5
    .word   type_name_9
    .word   317, -1, -1  # type 10
    .word   -1, -1, -1
    .float  -0.75, 2.0, 0.5, 0.75, 2.0, 0.5, -0.75, -2.0, 0.5, 0.75, -2.0, 0.5
    .word   1, 2, 4, 5, 0
    .float  1.0, 1.0, 0.5
    .word   type_name_10
    .word   318, -1, -1  # type 11
    .word   -1, -1, -1
    .float  -0.75, 2.0, 0.5, 0.75, 2.0, 0.5, -0.75, -2.0, 0.5, 0.75, -2.0, 0.5
    .word   1, 2, 4, 5, 0
    .float  1.0, 1.0, 0.5
    .word   type_name_11
    .word   319, -1, -1  # type 12
    .word   -1, -1, -1
    .float  -0.75, 2.0, 0.5, 0.75, 2.0, 0.5, -0.75, -2.0, 0.5, 0.75, -2.0, 0.5
    .word   1, 2, 4, 5, 0
    .float  1.0, 1.0, 0.5
    .word   type_name_12
    .word   320, -1, -1  # type 13
    .word   -1, -1, -1
    .float  -0.75, 2.0, 0.5, 0.75, 2.0, 0.5, -0.75, -2.0, 0.5, 0.75, -2.0, 0.5
    .word   1, 2, 4, 5, 0
    .float  1.0, 1.0, 0.5
    .word   type_name_13
    .org    0x7178                  # 21 paint colours, 0xRRGGBB00
    .word   0x14FF0300
    .word   0x1EF50A00
    .word   0x28EB1100
    .word   0x32E11800
    .word   0x3CD71F00
    .word   0x46CD2600
    .word   0x50C32D00
    .word   0x5AB93400
    .word   0x64AF3B00
    .word   0x6EA54200
    .word   0x789B4900
    .word   0x82915000
    .word   0x8C875700
    .word   0x967D5E00
    .word   0xA0736500
    .word   0xAA696C00
    .word   0xB45F7300
    .word   0xBE557A00
    .word   0xC84B8100
    .word   0xD2418800
    .word   0xDC378F00
    .float  -0.8, 1.4, -0.3     # 0x71CC: the wheels' points in the body (front left, front right,
    .float  0.8, 1.4, -0.3      #         rear left, rear right)
    .float  -0.85, -1.3, -0.3
    .float  0.85, -1.3, -0.3
    .word   0x0BAD7100, 0x0BAD7101, 0x0BAD7102, 0x0BAD7103, 0x0BAD7104, 0x0BAD7105, 0x0BAD7106, 0x0BAD7107, 0x0BAD7108, 0x0BAD7109  # 0x71FC: the particles' table
    .byte   3, 1, 4, 2          # 0x7224: the wheels' spray kinds
    .word   colour_name_0_0, colour_name_0_1, colour_name_0_2, colour_name_0_3, colour_name_0_4, colour_name_0_5, colour_name_0_6, colour_name_0_7, colour_name_0_8, colour_name_0_9, colour_name_0_10, colour_name_0_11, colour_name_0_12, colour_name_0_13, colour_name_0_14, colour_name_0_15, colour_name_0_16, colour_name_0_17, colour_name_0_18, colour_name_0_19, colour_name_0_20
    .word   colour_name_1_0, colour_name_1_1, colour_name_1_2, colour_name_1_3, colour_name_1_4, colour_name_1_5, colour_name_1_6, colour_name_1_7, colour_name_1_8, colour_name_1_9, colour_name_1_10, colour_name_1_11, colour_name_1_12, colour_name_1_13, colour_name_1_14, colour_name_1_15, colour_name_1_16, colour_name_1_17, colour_name_1_18, colour_name_1_19, colour_name_1_20
    .word   colour_name_2_0, colour_name_2_1, colour_name_2_2, colour_name_2_3, colour_name_2_4, colour_name_2_5, colour_name_2_6, colour_name_2_7, colour_name_2_8, colour_name_2_9, colour_name_2_10, colour_name_2_11, colour_name_2_12, colour_name_2_13, colour_name_2_14, colour_name_2_15, colour_name_2_16, colour_name_2_17, colour_name_2_18, colour_name_2_19, colour_name_2_20
    .org    0x7330
