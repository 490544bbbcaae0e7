# The attract demo: 3 export slots, code to 0x1DC0, then its data to 0x2278: the texts and
# tables before 0x2234 (left empty here), the second time field, the attract time limit
# (deliberately not a whole number of seconds), the credits words, the camera, the time
# spent in the state, the saved opponent count and the car module's table.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "demo"
    .popsection
    .include "engine_module.inc"
    engine_module 3, 0x1DC0, 0

    .space  0x2234 - 0x1DC0
    .float  123.25                  # 0x2234: the second time field
    .float  47.375                  # 0x2238: the attract time limit, seconds
    .word   1                       # 0x223C: the credits music still to start
    .word   0                       # 0x2240: the credits ended
    .float  0.0                     # 0x2244: the prompt's blink timer
    .float  0.0                     # 0x2248: the credits' fade
    .space  0x2268 - 0x224C
    .word   0                       # 0x2268: the camera
    .float  0.0                     # 0x226C: seconds in the state
    .word   0                       # 0x2270: the saved opponent count
    .word   0                       # 0x2274: the car module's table
