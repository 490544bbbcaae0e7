# The font module: slots up to 10 (the halt screen's text calls).
    .include "test_module.inc"
    test_module FONT, 11, 5, 0x10
