# The ears module: 10 export slots, code to 0x830, the nearest-ear search's starting
# distance (deliberately unusual: 37.5, so an ear 40 away is never chosen) and a word
# that no code reads to 0x850, then the zero-initialised state.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "AEAR"
    .popsection
    .include "engine_module.inc"
    engine_module 10, 0x830, 0x30

    .float  37.5                    # 0x830: starting distance of the search
    .space  16
    .word   0x80000000              # 0x844: read by no code
    .space  8
