# The free-camera mode's module in the shape of the game's: 3 export slots, code to 0x550,
# the page's texts and the views' start position to 0x580, then the zero-initialised data
# to 0x5B0. The start is deliberately uneven, so a value read shows where it came from.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "ufom"
    .popsection
    .include "engine_module.inc"
    engine_module 3, 0x550, 0x30

data_start:
    .asciz  "UFO"                   # 0x550: the window's title
    .org    data_start + (0x554 - 0x550)
    .asciz  "FLIGHT"                # 0x554: the panel's name
    .org    data_start + (0x55C - 0x550)
    .asciz  "LENS"                  # 0x55C: the item's label
    .org    data_start + (0x564 - 0x550)
    .asciz  "DEGREES"               # 0x564: the slider's label
    .org    data_start + (0x570 - 0x550)
    .float  12.5, -37.25, 4.75      # 0x570: startPosition
    .org    data_start + (0x580 - 0x550)
