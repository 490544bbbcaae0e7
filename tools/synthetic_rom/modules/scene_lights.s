# The game-side lights: 8 export slots, code to 0xDC0, no initialised data, and the
# zero-initialised data to 0xDD0: the point-light list at 0xDC4 and the zone-light list at
# 0xDC8.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "lght"
    .popsection
    .include "engine_module.inc"
    engine_module 8, 0xDC0, 0x10
