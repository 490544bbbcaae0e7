# The rumble: 3 export slots, code to 0x3E0, then the eight levels' 12-frame patterns,
# the per-player durations and delays, the retry counters and the pattern phases to
# 0x570, all initialised data. The patterns' "on" bytes are not all 1, and the counters
# and phases start uneven.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "rumb"
    .popsection
    .include "engine_module.inc"
    engine_module 3, 0x3E0, 0
    .byte   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0               # 0x3E0: level 0
    .byte   1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0               # level 1
    .byte   0, 7, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0               # level 2
    .byte   1, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0               # level 3
    .byte   0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1               # level 4
    .byte   1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0               # level 5
    .byte   1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0               # level 6
    .byte   1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0x80            # level 7
    .space  0x458 - 0x440
    .space  128                 # 0x458: durations, [player][level]
    .space  128                 # 0x4D8: delays
    .word   3, 0, 7, -2         # 0x558: retry counters
    .byte   5, 0, 11, 2         # 0x568: pattern phases
    .space  4
