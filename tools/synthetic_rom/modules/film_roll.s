# The film-roll transition: 5 export slots, code to 0x9A0, its three factors to 0x9AC and
# padding to 0x9C8, the buffers, the sound handles and the circles zero-initialised to
# 0xA88. The factors are deliberately unusual: a flicker volume of 0.625, circles over
# the left 100 pixels only, and a dissolve volume of 0.375.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "frol"
    .popsection
    .include "engine_module.inc"
    engine_module 5, 0x9A0, 0xC0

    .float  0.625                   # 0x9A0: volume factor of the flickering roll's sound
    .float  100.0                   # 0x9A4: horizontal range of the dissolve circles
    .float  0.375                   # 0x9A8: volume factor of the dissolve's sound
    .space  0x1C                    # to 0x9C8
