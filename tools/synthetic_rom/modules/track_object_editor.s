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
    .asciz  "CAM %.1f %.1f %.1f T%.2f"     # position x, y, z, the track position
    .org    data_start + (0x6E20 - 0x6E00)
    .asciz  "DIR %.3f %.3f %.3f Y%.3f"     # the view's forward x, y, z, the yaw
    .org    data_start + (0x6E40 - 0x6E00)
    .asciz  "MRK %.1f %.1f %.1f S%.2f"     # the marker's x, y, z, its scale
    .org    data_start + (0x6E60 - 0x6E00)
    # 0x6E60..0x6EBB: the window's title, the main menu's name, rows and slider labels
    .org    data_start + (0x6EBC - 0x6E00)
    # 0x6EBC..0x6FC7: the panels' names, rows and slider labels
    .org    data_start + (0x6FC8 - 0x6E00)
    # 0x6FC8..0x701B: the camera mode's texts and the mode's count formats
    .org    data_start + (0x701C - 0x6E00)
    # 0x701C..0x7073: the editor file's name formats and fixed parts
    .org    data_start + (0x7074 - 0x6E00)
    # 0x7074..0x70F3: the kind labels: the marker flag's two, five power-ups', six letters'
    .org    data_start + (0x7074 - 0x6E00)
    .asciz  "Marker plain"
    .org    data_start + (0x7084 - 0x6E00)
    .asciz  "Flagged"
    .org    data_start + (0x7090 - 0x6E00)
    .asciz  "Rocket"
    .org    data_start + (0x7098 - 0x6E00)
    .asciz  "Mine"
    .org    data_start + (0x70A0 - 0x6E00)
    .asciz  "Turbo boost"
    .org    data_start + (0x70AC - 0x6E00)
    .asciz  "Shield"
    .org    data_start + (0x70B4 - 0x6E00)
    .asciz  "Repair"
    .org    data_start + (0x70BC - 0x6E00)
    .asciz  "Gold V"
    .org    data_start + (0x70C4 - 0x6E00)
    .asciz  "Gold A"
    .org    data_start + (0x70CC - 0x6E00)
    .asciz  "Gold N"
    .org    data_start + (0x70D4 - 0x6E00)
    .asciz  "Silver T"
    .org    data_start + (0x70E0 - 0x6E00)
    .asciz  "Silver O"
    .org    data_start + (0x70EC - 0x6E00)
    .asciz  "Red R"
    .org    data_start + (0x70F4 - 0x6E00)
    # 0x70F4..0x719F: six switch tables; the translated routines switch in code
    .space  43 * 4
    .org    data_start + (0x71A0 - 0x6E00)
    .float  0.8125                  # 0x71A0: markerYaw, uneven so that a test sees it read
    .float  -0.3125                 # 0x71A4: markerPitch
    .org    data_start + (0x71B0 - 0x6E00)
