# The game module: state update, enter and leave (slots 1 to 3).
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "game"
    .popsection
    .include "test_module.inc"
    test_module game, 4, 3, 0x4C
