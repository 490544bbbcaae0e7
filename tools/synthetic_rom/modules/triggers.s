# The trigger module: 8 export slots, code to 0x1810, then its data to 0x1890: the
# sound constants (0x1810), the sweep's thresholds (0x183C), the distance unit (0x1850),
# the duck flag and the sweep sound's arming word (0x1860, 0x1864), the two list heads
# with unusual values the entry must clear (0x1874, 0x1878) and the sweep's sound
# handle (0x1880). The values are deliberately unusual.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "trig"
    .popsection
    .include "engine_module.inc"
    engine_module 8, 0x1810, 0

    .float  0.3125                  # 0x1810: lowest pitch
    .float  640.0                   # 0x1814: rate scale
    .float  0.6875                  # 0x1818: volume of other sounds
    .space  0x183C - 0x181C
    .float  0.8125                  # 0x183C: a forward sweep starts its sound past it
    .float  0.1875                  # 0x1840: a backward sweep starts its sound below it
    .float  0.9375                  # 0x1844: duck above
    .float  0.0625                  # 0x1848: duck below
    .float  0.4375                  # 0x184C: clear the duck above (up to 0.75)
    .float  12.5                    # 0x1850: distance unit
    .space  0x1860 - 0x1854
    .word   0                       # 0x1860: duck flag
    .word   1                       # 0x1864: the sweep's sound is armed
    .space  0x1874 - 0x1868
    .word   0x0BAD1874              # 0x1874: head of the animated objects, cleared by the entry
    .word   0x0BAD1878              # 0x1878: head of the timed objects, cleared by the entry
    .word   0                       # 0x187C
    .word   0xBF800000, 0xFF000000  # 0x1880: the sweep's sound handle, idle
    .space  0x1890 - 0x1888
