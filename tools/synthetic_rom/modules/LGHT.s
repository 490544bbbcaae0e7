# Stand-in for the lights module: slots up to 1 (light set selection), whose neighbours call it through its
# export table (tests put spies in its slots).
    .include "test_module.inc"
    test_module LGHT, 2, 2, 0x10
