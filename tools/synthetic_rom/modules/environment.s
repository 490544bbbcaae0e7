# The environment module: 12 export slots, code to 0x3B34, its constants from 0x3B34
# to 0x3C00 (the ramp divisor, the three colour set scales, the colour get scale, the
# dense-fog limit and the sky far plane deliberately unusual, the set scales each
# different), and the overlay and blank switches, the channel map and the neighbours'
# table words in the zero-initialised data to 0x3C28. The constants continue the code
# section, so that they start at 0x3B34 as the game's do.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "UENV"
    .popsection
    .include "engine_module.inc"
    engine_module 12, 0x3B34, 0x28

    .text
    .space  0xC                     # 0x3B34
    .float  0.3125                  # 0x3B40: divisor of an empty fog ramp
    .space  4
    .double 250.0                   # 0x3B48: colour set scale
    .rept   14                      # 0x3B50: the setter's cases, code addresses
    .word   export_stubs + 2 * 8
    .endr
    .double 200.0                   # 0x3B88: colour set scale after a key 2
    .space  8
    .double 100.0                   # 0x3B98: colour set scale after a key 3
    .float  0.25                    # 0x3BA0: colour get scale
    .rept   15                      # 0x3BA4: the getter's cases, code addresses
    .word   export_stubs + 3 * 8
    .endr
    .double 0.6875                  # 0x3BE0: dense-fog limit of sky models
    .float  4321.0                  # 0x3BE8: far plane of the sky projection
    .space  0x14
