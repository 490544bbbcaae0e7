# The controller module: slots up to 27 (the pak reset at a state change).
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "CONT"
    .popsection
    .include "test_module.inc"
    test_module CONT, 28, 0, 0x24
