# The texture sequence playback module: 10 export slots, code to 0x800, no initialised
# data and the zero-initialised state (slot array, slot count, pause, the graphics
# manager's and the callback lists' tables) to 0x820.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "TSEQ"
    .popsection
    .include "engine_module.inc"
    engine_module 10, 0x800, 0x20
