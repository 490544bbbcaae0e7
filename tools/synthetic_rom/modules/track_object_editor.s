# The track object editor's module in the shape of the game's: 3 export slots, code to
# 0x6E00, its texts to 0x70F4 (the overlay formats, the window's and panels' labels, the
# mode texts, the editor file's name parts and the kind labels), its six switch tables,
# the markers' two turns, then the zero-initialised data to 0x72BC.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "tedt"
    .popsection
    .include "engine_module.inc"
    engine_module 3, 0x6E00, 0x010C

data_start:
    # 0x6E00..0x6E5F: the overlay's three formats
    .org    data_start + (0x6E00 - 0x6E00)
    .org    data_start + (0x6E60 - 0x6E00)
    # 0x6E60..0x6EBB: the window's title, the main menu's name, rows and slider labels
    .org    data_start + (0x6EBC - 0x6E00)
    # 0x6EBC..0x6FC7: the panels' names, rows and slider labels
    .org    data_start + (0x6FC8 - 0x6E00)
    # 0x6FC8..0x701B: the camera mode's texts and the mode's count formats
    .org    data_start + (0x701C - 0x6E00)
    # 0x701C..0x7073: the editor file's name formats and fixed parts: load reads the
    # track's placement file, save names another folder with the same base name, and
    # only the track tag's four characters are taken (the scene record does not end it)
    .asciz  "%s%.4s.plc"            # 0x701C: load's name
    .org    data_start + (0x7028 - 0x6E00)
    .asciz  "places/"               # 0x7028: load's folder
    .org    data_start + (0x7048 - 0x6E00)
    .asciz  "%s%.4s.plc"            # 0x7048: save's name
    .org    data_start + (0x7054 - 0x6E00)
    .asciz  "edited/places/"        # 0x7054: save's folder
    .org    data_start + (0x7074 - 0x6E00)
    # 0x7074..0x70F3: the kind labels
    .org    data_start + (0x70F4 - 0x6E00)
    # 0x70F4..0x719F: six switch tables; the translated routines switch in code
    .space  43 * 4
    .org    data_start + (0x71A0 - 0x6E00)
    .float  0.0                     # 0x71A0: markerYaw
    .float  0.0                     # 0x71A4: markerPitch
    .org    data_start + (0x71B0 - 0x6E00)
