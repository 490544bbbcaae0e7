# The callback lists: 7 export slots, code only.
    .include "engine_module.inc"
    engine_module 7, 0x420, 0
