# The logo state: 3 export slots, code to 0x2C0, the fade's end angle and padding to
# 0x2E8, then the sprite and the fade's frame count zero-initialised to 0x2F0. The angle
# is deliberately not pi/2: 1.25 radians, so that the fade ends below full brightness
# and the last fade frame's level differs from the 255 of the frames after it.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "logo"
    .popsection
    .include "engine_module.inc"
    engine_module 3, 0x2C0, 0x8

    .float  1.25                    # 0x2C0: end angle of the fade, radians
    .space  0x24                    # to 0x2E8
