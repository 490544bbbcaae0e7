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
    .org    data_start + (0x6E60 - 0x6E00)
    .asciz  "Track edit"
    .org    data_start + (0x6E6C - 0x6E00)
    .asciz  "Menu"
    .org    data_start + (0x6E74 - 0x6E00)
    .asciz  "Camera"
    .org    data_start + (0x6E7C - 0x6E00)
    .asciz  "Fly/run"
    .org    data_start + (0x6E84 - 0x6E00)
    .asciz  "Mode"
    .org    data_start + (0x6E8C - 0x6E00)
    .asciz  "Items"
    .org    data_start + (0x6E94 - 0x6E00)
    .asciz  "Track"
    .org    data_start + (0x6E9C - 0x6E00)
    .asciz  "Select"
    .org    data_start + (0x6EA4 - 0x6E00)
    .asciz  "Item no"
    .org    data_start + (0x6EAC - 0x6E00)
    .asciz  "Load"
    .org    data_start + (0x6EB4 - 0x6E00)
    .asciz  "Save"
    .org    data_start + (0x6EBC - 0x6E00)
    # 0x6EBC..0x6FC7: the panels' names, rows and slider labels
    .org    data_start + (0x6EBC - 0x6E00)
    .asciz  "Markers"
    .org    data_start + (0x6EC4 - 0x6E00)
    .asciz  "Add"
    .org    data_start + (0x6EC8 - 0x6E00)
    .asciz  "Delete"
    .org    data_start + (0x6ED0 - 0x6E00)
    .asciz  "Red"
    .org    data_start + (0x6ED4 - 0x6E00)
    .asciz  "red"
    .org    data_start + (0x6ED8 - 0x6E00)
    .asciz  "Green"
    .org    data_start + (0x6EE0 - 0x6E00)
    .asciz  "green"
    .org    data_start + (0x6EE8 - 0x6E00)
    .asciz  "Blue"
    .org    data_start + (0x6EF0 - 0x6E00)
    .asciz  "blue"
    .org    data_start + (0x6EF8 - 0x6E00)
    .asciz  "Scl"
    .org    data_start + (0x6EFC - 0x6E00)
    .asciz  "scl"
    .org    data_start + (0x6F00 - 0x6E00)
    .asciz  "Flag"
    .org    data_start + (0x6F08 - 0x6E00)
    .asciz  "flag value"
    .org    data_start + (0x6F14 - 0x6E00)
    .asciz  "P0"
    .org    data_start + (0x6F18 - 0x6E00)
    .asciz  "p0"
    .org    data_start + (0x6F1C - 0x6E00)
    .asciz  "P1"
    .org    data_start + (0x6F20 - 0x6E00)
    .asciz  "p1"
    .org    data_start + (0x6F24 - 0x6E00)
    .asciz  "P2"
    .org    data_start + (0x6F28 - 0x6E00)
    .asciz  "p2"
    .org    data_start + (0x6F2C - 0x6E00)
    .asciz  "Props"
    .org    data_start + (0x6F34 - 0x6E00)
    .asciz  "Add"
    .org    data_start + (0x6F38 - 0x6E00)
    .asciz  "Delete"
    .org    data_start + (0x6F40 - 0x6E00)
    .asciz  "Drop"
    .org    data_start + (0x6F48 - 0x6E00)
    .asciz  "Prop kind"
    .org    data_start + (0x6F54 - 0x6E00)
    .asciz  "prop kind"
    .org    data_start + (0x6F60 - 0x6E00)
    .asciz  "Pickups"
    .org    data_start + (0x6F68 - 0x6E00)
    .asciz  "Add"
    .org    data_start + (0x6F6C - 0x6E00)
    .asciz  "Delete"
    .org    data_start + (0x6F74 - 0x6E00)
    .asciz  "Drop"
    .org    data_start + (0x6F7C - 0x6E00)
    .asciz  "Kind"
    .org    data_start + (0x6F84 - 0x6E00)
    .asciz  "kind"
    .org    data_start + (0x6F8C - 0x6E00)
    .asciz  "Letters"
    .org    data_start + (0x6F94 - 0x6E00)
    .asciz  "Add"
    .org    data_start + (0x6F98 - 0x6E00)
    .asciz  "Delete"
    .org    data_start + (0x6FA0 - 0x6E00)
    .asciz  "Drop"
    .org    data_start + (0x6FA8 - 0x6E00)
    .asciz  "Letter"
    .org    data_start + (0x6FB0 - 0x6E00)
    .asciz  "letter"
    .org    data_start + (0x6FB8 - 0x6E00)
    .asciz  "Ride A"
    .org    data_start + (0x6FC0 - 0x6E00)
    .asciz  "Ride B"
    .org    data_start + (0x6FC8 - 0x6E00)
    # 0x6FC8..0x701B: the camera mode's texts and the mode's names (formats without arguments)
    .org    data_start + (0x6FC8 - 0x6E00)
    .asciz  "fly"
    .org    data_start + (0x6FCC - 0x6E00)
    .asciz  "on track"
    .org    data_start + (0x6FD8 - 0x6E00)
    .asciz  "markers"
    .org    data_start + (0x6FE4 - 0x6E00)
    .asciz  "props"
    .org    data_start + (0x6FF0 - 0x6E00)
    .asciz  "power-ups"
    .org    data_start + (0x6FFC - 0x6E00)
    .asciz  "letters"
    .org    data_start + (0x7004 - 0x6E00)
    .asciz  "ride a"
    .org    data_start + (0x7010 - 0x6E00)
    .asciz  "ride b"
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
