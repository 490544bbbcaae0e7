# The flag module: 7 export slots, code to 0x15E0, the debug page's strings, the tunables
# and the shade curve (deliberately unusual) from 0x15E0 to 0x1720, then the hide word,
# the flag list and the wind in the zero-initialised data to 0x175C.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "flag"
    .popsection
    .include "engine_module.inc"
    engine_module 7, 0x15E0, 0x3C

    .text
    .org    0x15E0
    .asciz  "FLAGS"                 # the page's title
    .org    0x15E8
    .asciz  "WINDMAX"
    .org    0x15F0
    .asciz  "WINDMIN"
    .org    0x15F8
    .asciz  "GUSTTIME"
    .org    0x1604
    .asciz  "GRAVITY"
    .org    0x1610
    .asciz  "SLACK"
    .org    0x161C
    .asciz  "STRETCH"
    .org    0x1628
    .asciz  "JITTER"
    .org    0x1634
    .asciz  "SHADE CURVE"
    .org    0x1644
    .asciz  "FACING"
    .org    0x164C
    .asciz  "LIT"
    .org    0x1650
    .float  37.5                    # 0x1650: wind maximum
    .float  12.25                   # 0x1654: wind minimum
    .float  2.75                    # 0x1658: gust interval, seconds
    .float  155.5                   # 0x165C: gravity
    .float  1.0625                  # 0x1660: stretch limit factor
    .float  0.9375                  # 0x1664: slack factor
    .float  0.3125                  # 0x1668: wind jitter fraction
    .word   3                       # 0x166C: the shade curve, three points
    .float  -1.0, 37.5
    .float  0.25, 141.25
    .float  1.0, 243.75
    .org    0x1720
