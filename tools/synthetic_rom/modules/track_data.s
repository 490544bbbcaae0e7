# The track data module: 30 export slots, code to 0x2920, its constants from 0x2920 to
# 0x29D0 (the placement file's name texts, the fraction scale copies, all one
# deliberately unusual value, the debug path's scale and colours, the map's scale and
# the default point), and the zones, the track, the
# distance table, the file module and the warp boxes in the zero-initialised data to
# 0x29F8. The constants continue the code section, so that they start at 0x2920 as the
# game's do.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "tdta"
    .popsection
    .include "engine_module.inc"
    engine_module 30, 0x2920, 0x28

    .text
    .asciz  "%s%s.plc"              # 0x2920: the placement file's name
    .space  0x292C - 0x2920 - 9
    .asciz  "places/"               # 0x292C: its folder
    .space  0x294C - 0x292C - 8
    .float  50000.0                 # 0x294C: fraction scale (start distance of a move)
    .float  50000.0                 # 0x2950: fraction scale (fraction from a world point)
    .float  50000.0                 # 0x2954: fraction scale (fraction from a distance)
    .float  50000.0                 # 0x2958: fraction scale (stored distance)
    .float  50000.0                 # 0x295C: fraction scale (road point)
    .float  0.375                   # 0x2960: the debug path's matrix scale
    .float  50000.0                 # 0x2964: fraction scale (smooth heading)
    .float  50000.0                 # 0x2968: fraction scale (warp zones)
    .float  50000.0                 # 0x296C: fraction scale (the map's start point)
    .float  0.3125                  # 0x2970: the map's scale, world units to pixels
    .space  0x2980 - 0x2974
    .float  200.75, 17.5, 3.25      # 0x2980: the debug path's colours, by segment mod 4
    .float  9.5, 250.25, 40.0
    .float  64.0, 128.5, 192.75
    .float  255.0, 0.0, 127.5
    .float  -7.5, 13.25, 2.125      # 0x29B0: the point of an index with no segment
    .space  0x29D0 - 0x29BC
