# The attract intro: 3 export slots, code to 0x9C0, its tables to 0xA74 and padding to
# 0xA80, then the neighbours, the player, the saved words and presets zero-initialised
# to 0xAF0. The tables are deliberately unusual: demo lengths that are not whole
# seconds, an overlay time of 2.75 s, tracks out of order, distinct car values, songs,
# bitmap ids and a patterned preset.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "intr"
    .popsection
    .include "engine_module.inc"
    engine_module 3, 0x9C0, 0x70

    .ascii  "INTRO 7\0"             # 0x9C0: title of the tuning window
    .float  2.75                    # 0x9C8: overlay time, seconds before the demo's end
    .word   0                       # 0x9CC
    .byte   0, 0, 0, 0              # 0x9D0: the overlay flag, clear at load
    .float  31.5, 29.25, 33.0, 30.75, 28.5, 35.125  # 0x9D4: demo lengths, seconds
    .word   7, 3, 11, 5, 14, 2      # 0x9EC: demo tracks
    .byte   0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0, 0  # 0xA04: car values for +0x408
    .byte   0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0, 0  # 0xA0C: car values for +0x404
    .half   41, 17, 23, 5, 38, 12   # 0xA14: demo songs
    .word   501, 502, 511, 512, 521, 522, 531, 532, 541, 542, 551, 552  # 0xA20: overlay bitmaps
    .byte   0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB  # 0xA50: preset
    .byte   0xCC, 0xCD, 0xCE, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7
    .byte   0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xE0, 0xE1, 0xE2, 0xE3
    .space  0xC                     # to 0xA80
