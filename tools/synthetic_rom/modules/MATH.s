# Stand-in for the math module: a few slots, whose neighbours call it through its
# export table (tests put spies in its slots).
    .include "test_module.inc"
    test_module MATH, 2, 2, 0x10
