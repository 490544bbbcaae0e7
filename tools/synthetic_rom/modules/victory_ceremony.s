# The victory ceremony's module in the shape of the game's: 3 export slots, code to
# 0x10A0, its image to 0x1218 (the developer-menu labels, the platform angle's bounds
# and wrap steps, the second car's tilt, the menu maxima, the fanfare volumes, the four
# staging records, the character models, the turning rate, the ceremony words), then
# the zero-initialised data to 0x1258.
# The values are deliberately unusual: bounds and steps that are not a turn, a step down
# that differs from the step up, a trigger word left clear for difficulty 2.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "vict"
    .popsection
    .include "engine_module.inc"
    engine_module 3, 0x10A0, 0x40

    .ascii  "VICTORY\0"                     # 0x10A0: the window
    .ascii  "CAM\0"                         # 0x10A8: the camera page
    .ascii  "ROLL\0\0\0\0"                  # 0x10AC
    .ascii  "PITCH\0\0\0"                   # 0x10B4
    .ascii  "YAW\0\0\0\0\0"                 # 0x10BC
    .ascii  "DIST\0\0\0\0"                  # 0x10C4
    .ascii  "TGT X\0\0\0"                   # 0x10CC
    .ascii  "TGT Y\0\0\0"                   # 0x10D4
    .ascii  "TGT Z\0\0\0"                   # 0x10DC
    .ascii  "SPEEDS\0\0"                    # 0x10E4: the second page
    .ascii  "SPIN\0\0\0\0"                  # 0x10EC
    .ascii  "ANIM\0\0\0\0"                  # 0x10F4
    .float  3.25                            # 0x10FC: upper bound of the platform angle
    .float  6.0                             # 0x1100: step down
    .float  5.5                             # 0x1104: step up
    .float  -2.75                           # 0x1108: lower bound
    .float  91.25, 92.25, 93.25             # 0x110C: unused here
    .float  0.375                           # 0x1118: the second car's tilt about y
    .float  1.125, 1.375, 2.625             # 0x111C: menu maxima of roll, pitch, yaw
    .float  0.625, 0.6875, 0.8125, 0.9375   # 0x1128: fanfare volume per difficulty
    .float  94.25, 95.25                    # 0x1138: unused here
    # 0x1140: staging records: animation, speed, z turn, x turn, y turn, distance, target
    .word   211
    .float  0.4, 0.25, 0.125, 0.5, 7.5, 1.5, -2.5, 0.75
    .word   212
    .float  0.625, 0.375, 0.1875, 0.625, 8.25, -1.25, 2.25, 0.5
    .word   213
    .float  0.3125, 0.4375, 0.3125, 0.875, 9.5, 0.25, -3.75, 1.25
    .word   214
    .float  0.5, 0.5625, 0.4375, 1.125, 10.75, -0.75, 4.5, 1.75
    .word   301, 302, 303                   # 0x11D0: character models
    .float  0.875                           # 0x11DC: platform turn, angle units a second
    .word   0                               # 0x11E0: confirmed
    .word   1, 7, 0, -1                     # 0x11E4: sound triggers of difficulties 0..3
    .word   0                               # 0x11F4: frames counted
    .float  0.0                             # 0x11F8: fade
    .space  0x1218 - 0x11FC
