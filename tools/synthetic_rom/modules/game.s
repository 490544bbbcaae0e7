# The game module: state update, enter and leave (slots 1 to 3).
    .include "test_module.inc"
    test_module game, 4, 3, 0x40
