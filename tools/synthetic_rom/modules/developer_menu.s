# The developer menu: 11 export slots (the last names its state), code to 0x2450, then its
# texts at the offsets the code names them by (titles and row labels are short tags of their
# row: 'G5' is row 5 of the settings pages, 'J3' row 3 of the jump page), the row limits,
# the value-name tables (pointers to shared names), the sound test's pitch constants and the
# dither tables to 0x2C60, and the menu's state zero-initialised to 0x2D30. The values are
# deliberately unusual: a row-12 limit of 37.5, a pitch floor of 0.375 over a divisor of
# 16000, display values 1, 2 and -0.25, and dither tables out of order.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "ggui"
    .popsection
    .include "engine_module.inc"
    engine_module 11, 0x2450, 0xD0

    .org    0x2450 - 0x2450   # 0x2450: main menu title
    .asciz  "MAIN MENU 9"
    .org    0x246C - 0x2450
    .asciz  "RACE 5"
    .org    0x2474 - 0x2450
    .asciz  "PLAYERS"
    .org    0x2480 - 0x2450
    .asciz  "OPP"
    .org    0x2484 - 0x2450
    .asciz  "WORD 3C"
    .org    0x2490 - 0x2450
    .asciz  "WORD 40"
    .org    0x24A0 - 0x2450
    .asciz  "START 1"
    .org    0x24AC - 0x2450
    .asciz  "START 2"
    .org    0x24B8 - 0x2450   # 0x24B8: value names, shared by the tables
value_name_0:
    .asciz  "V0"
value_name_1:
    .asciz  "V1"
value_name_2:
    .asciz  "V2"
value_name_3:
    .asciz  "V3"
value_name_4:
    .asciz  "V4"
value_name_5:
    .asciz  "V5"
value_name_6:
    .asciz  "V6"
value_name_7:
    .asciz  "V7"
value_name_8:
    .asciz  "V8"
value_name_9:
    .asciz  "V9"
value_name_10:
    .asciz  "V10"
value_name_11:
    .asciz  "V11"
value_name_12:
    .asciz  "V12"
value_name_13:
    .asciz  "V13"
value_name_14:
    .asciz  "V14"
value_name_15:
    .asciz  "V15"
    .org    0x2580 - 0x2450
    .asciz  "P1"
    .org    0x2584 - 0x2450
    .asciz  "G1"
    .org    0x2590 - 0x2450
    .asciz  "G2"
    .org    0x259C - 0x2450
    .asciz  "G3"
    .org    0x25AC - 0x2450
    .asciz  "G4"
    .org    0x25B8 - 0x2450
    .asciz  "G5"
    .org    0x25C4 - 0x2450
    .asciz  "G6"
    .org    0x25D0 - 0x2450
    .asciz  "G7"
    .org    0x2694 - 0x2450
    .asciz  "G8"
    .org    0x26AC - 0x2450
    .asciz  "G9"
    .org    0x26B8 - 0x2450
    .asciz  "G10"
    .org    0x26C8 - 0x2450
    .asciz  "G11"
    .org    0x26D4 - 0x2450
    .asciz  "G12"
    .org    0x26E0 - 0x2450
    .asciz  "G13"
    .org    0x26F0 - 0x2450
    .asciz  "G14"
    .org    0x2710 - 0x2450
    .asciz  "G15"
    .org    0x272C - 0x2450
    .asciz  "G16"
    .org    0x2738 - 0x2450
    .asciz  "PAGE 2"
    .org    0x2740 - 0x2450
    .asciz  "G17"
    .org    0x274C - 0x2450
    .asciz  "G18"
    .org    0x2754 - 0x2450
    .asciz  "G19"
    .org    0x2760 - 0x2450
    .asciz  "G20"
    .org    0x276C - 0x2450
    .asciz  "G21"
    .org    0x2774 - 0x2450
    .asciz  "G22"
    .org    0x2778 - 0x2450
    .asciz  "G23"
    .org    0x27A0 - 0x2450
    .asciz  "G24"
    .org    0x27AC - 0x2450
    .asciz  "G25"
    .org    0x27D0 - 0x2450
    .asciz  "G26"
    .org    0x2898 - 0x2450
    .asciz  "G27"
    .org    0x289C - 0x2450
    .asciz  "G28"
    .org    0x28A4 - 0x2450
    .asciz  "G29"
    .org    0x28B0 - 0x2450
    .asciz  "G30"
    .org    0x28B8 - 0x2450
    .asciz  "G31"
    .org    0x28C4 - 0x2450
    .asciz  "G32"
    .org    0x28CC - 0x2450
    .asciz  "G33"
    .org    0x28D8 - 0x2450
    .asciz  "PAGE 3"
    .org    0x28E0 - 0x2450
    .asciz  "G34"
    .org    0x28E8 - 0x2450
    .asciz  "G35"
    .org    0x28F4 - 0x2450
    .asciz  "G36"
    .org    0x2900 - 0x2450
    .asciz  "G37"
    .org    0x290C - 0x2450
    .asciz  "G38"
    .org    0x2918 - 0x2450
    .asciz  "G39"
    .org    0x2924 - 0x2450
    .asciz  "G40"
    .org    0x2930 - 0x2450
    .asciz  "G41"
    .org    0x293C - 0x2450
    .asciz  "G42"
    .org    0x2948 - 0x2450
    .asciz  "G43"
    .org    0x2950 - 0x2450
    .asciz  "G44"
    .org    0x2958 - 0x2450
    .asciz  "G45"
    .org    0x2960 - 0x2450
    .asciz  "G46"
    .org    0x296C - 0x2450
    .asciz  "PAGE 4"
    .org    0x2974 - 0x2450
    .asciz  "G47"
    .org    0x2984 - 0x2450
    .asciz  "G48"
    .org    0x298C - 0x2450
    .asciz  "G49"
    .org    0x2994 - 0x2450
    .asciz  "G50"
    .org    0x299C - 0x2450
    .asciz  "G51"
    .org    0x29AC - 0x2450
    .asciz  "G52"
    .org    0x29B8 - 0x2450
    .asciz  "G53"
    .org    0x29C0 - 0x2450
    .asciz  "G54"
    .org    0x29CC - 0x2450
    .asciz  "G55"
    .org    0x29D8 - 0x2450
    .asciz  "G56"
    .org    0x29E4 - 0x2450
    .asciz  "G57"
    .org    0x29F0 - 0x2450
    .asciz  "G58"
    .org    0x29F8 - 0x2450
    .asciz  "G59"
    .org    0x2A00 - 0x2450
    .asciz  "G60"
    .org    0x2A08 - 0x2450
    .asciz  "G61"
    .org    0x2A10 - 0x2450
    .asciz  "G62"
    .org    0x2A18 - 0x2450
    .asciz  "JUMPS"
    .org    0x2A20 - 0x2450
    .asciz  "J1"
    .org    0x2A28 - 0x2450
    .asciz  "J2"
    .org    0x2A30 - 0x2450
    .asciz  "J3"
    .org    0x2A34 - 0x2450
    .asciz  "J4"
    .org    0x2A3C - 0x2450
    .asciz  "J5"
    .org    0x2A44 - 0x2450
    .asciz  "J6"
    .org    0x2A4C - 0x2450
    .asciz  "J7"
    .org    0x2A54 - 0x2450
    .asciz  "J8"
    .org    0x2A60 - 0x2450
    .asciz  "J9"
    .org    0x2A68 - 0x2450
    .asciz  "J10"
    .org    0x2A78 - 0x2450
    .asciz  "J11"
    .org    0x2A84 - 0x2450
    .asciz  "J12"
    .org    0x2A90 - 0x2450
    .asciz  "J13"
    .org    0x2A9C - 0x2450   # 0x2A9C: f32: upper limit of row 12
    .float  37.5
    .float  0.375                   # 0x2AA0: the sound test's pitch floor
    .float  16000.0                 # 0x2AA4: the rate divisor
    .word   0, 0                    # 0x2AA8
    .word   1                       # 0x2AB0: display row 44
    .word   2                       # 0x2AB4: display row 45
    .word   0                       # 0x2AB8
    .float  -0.25                   # 0x2ABC: display row 46
    .org    0x2AC0 - 0x2450   # 0x2AC0: value names of 4 values
    .word   value_name_1, value_name_2, value_name_3, value_name_4
    .org    0x2AD0 - 0x2450   # 0x2AD0: value names of 3 values
    .word   value_name_0, value_name_1, value_name_2
    .org    0x2ADC - 0x2450   # 0x2ADC: value names of 4 values
    .word   value_name_3, value_name_4, value_name_5, value_name_6
    .org    0x2AEC - 0x2450   # 0x2AEC: value names of 4 values
    .word   value_name_2, value_name_3, value_name_4, value_name_5
    .org    0x2AFC - 0x2450   # 0x2AFC: value names of 5 values
    .word   value_name_1, value_name_2, value_name_3, value_name_4, value_name_5
    .org    0x2B10 - 0x2450   # 0x2B10: value names of 4 values
    .word   value_name_1, value_name_2, value_name_3, value_name_4
    .org    0x2B20 - 0x2450   # 0x2B20: value names of 16 values
    .word   value_name_0, value_name_1, value_name_2, value_name_3, value_name_4, value_name_5, value_name_6, value_name_7, value_name_8, value_name_9, value_name_10, value_name_11, value_name_12, value_name_13, value_name_14, value_name_15
    .org    0x2B60 - 0x2450   # 0x2B60: value names of 3 values
    .word   value_name_1, value_name_2, value_name_3
    .org    0x2B6C - 0x2450   # 0x2B6C: value names of 3 values
    .word   value_name_4, value_name_5, value_name_6
    .org    0x2B78 - 0x2450   # 0x2B78: value names of 3 values
    .word   value_name_2, value_name_3, value_name_4
    .org    0x2B84 - 0x2450   # 0x2B84: value names of 3 values
    .word   value_name_0, value_name_1, value_name_2
    .org    0x2B90 - 0x2450   # 0x2B90: value names of 2 values
    .word   value_name_3, value_name_4
    .org    0x2B98 - 0x2450   # 0x2B98: value names of 12 values
    .word   value_name_0, value_name_1, value_name_2, value_name_3, value_name_4, value_name_5, value_name_6, value_name_7, value_name_8, value_name_9, value_name_10, value_name_11
    .org    0x2BC8 - 0x2450   # 0x2BC8: s32: the sound test's emitter, none
    .word   -1
    .word   -1                      # 0x2BCC: the sound last started, none
    .word   0x80, 0x00, 0xC0, 0x40  # 0x2BD0: colour-dither modes
    .word   0x30, 0x10, 0x20, 0x00  # 0x2BE0: alpha-dither modes
    .org    0x2C60 - 0x2450   # 0x2C60: end of the initialised data
