# The terrain module: 47 export slots, code to 0xD350, then its initialised data to
# 0xF740 and the zero-initialised state to 0xFE08. The constants are deliberately
# unusual: odd profiling names, a vertical-edge marker that is no customary sentinel,
# a steep level-view threshold, search seeds of odd sizes, segment-query pull-ins of
# different fractions per end and point probes that rise. The chord-mask table at
# 0xD718 is left empty here: the image builder fills it from its own geometry.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "TERR"
    .popsection
    .include "engine_module.inc"
    engine_module 47, 0xD350, 0x6D0

    .asciz  "terrain vis 9"         # 0xD350: profiling names, 16 bytes each
    .space  2
    .asciz  "terrain far 9"         # 0xD360
    .space  2
    .asciz  "terrain near 9"        # 0xD370
    .space  1
    .asciz  "terrain qry 9"         # 0xD380
    .space  2
    .space  0xD6A8 - 0xD390
    .float  -7777.25                # 0xD6A8: the slope the pass gives a vertical edge
    .float  0.03125                 # 0xD6AC: pieces-only segment query: pull-in of x0
    .float  0.046875                # 0xD6B0: pieces-only segment query: pull-in of x1, y0, y1
    .float  1.375                   # 0xD6B4: segment query: a point probe's end height factor
    .float  -3.25                   # 0xD6B8: segment query: a point probe's end height at z 0
    .float  0.0625                  # 0xD6BC: segment query: pull-in of x0
    .float  0.09375                 # 0xD6C0: segment query: pull-in of x1
    .float  0.15625                 # 0xD6C4: segment query: pull-in of y0
    .float  0.21875                 # 0xD6C8: segment query: pull-in of y1
    .float  0.3125                  # 0xD6CC: the weights before a triangle's are found
    .float  0.4375                  # 0xD6D0: least normal z of a walkable triangle
    .space  0xD6D8 - 0xD6D4
    .float  0.625                   # 0xD6D8: placements segment query: a point probe's end height factor
    .float  7.75                    # 0xD6DC: placements segment query: a point probe's end height at z 0
    .float  0.28125                 # 0xD6E0: placements segment query: pull-in of every end
    .float  -7777.25                # 0xD6E4: the slope the crossing takes as vertical
    .float  -7777.25                # 0xD6E8: the slope the segment mask gives a vertical segment
    .float  3.5e7                   # 0xD6EC: footprint box minimum seed
    .float  -3.5e7                  # 0xD6F0: footprint box maximum seed
    .float  0.0390625               # 0xD6F4: level-view threshold
    .float  6.5e5                   # 0xD6F8: lowest-corner seed
    .float  9.25e5                  # 0xD6FC: leftmost-point seed
    .float  1.625                   # 0xD700: best-direction seed
    .float  3.25                    # 0xD704: sector angle offset (a little past pi)
    .float  55.5                    # 0xD708: sector angle scale (a little under degrees per radian)
    .space  4
    .float  -2468.75                # 0xD710: split key before the first far pass
    .space  0xD718 - 0xD714
    .space  8192                    # 0xD718: chord masks, 64 x 64 u16
    .space  0xF740 - 0xF718
