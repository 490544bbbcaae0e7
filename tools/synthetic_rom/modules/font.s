# The font module: slots up to 10 (the halt screen's text calls).
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "FONT"
    .popsection
    .include "test_module.inc"
    test_module FONT, 11, 5, 0x10
