# Stand-in for the texture module: slots up to 6 (select, forget, frame counter), whose neighbours call it through its
# export table (tests put spies in its slots).
    .include "test_module.inc"
    test_module TEXT, 7, 2, 0x10
