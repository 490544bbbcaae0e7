# Track 6's module in the shape of the game's: 2 export slots, code to 0x1010, its
# image to 0x1A30 with the marker block (the collected-flag addresses at 0x1954, the
# three marker placements from 0x1960), then the zero-initialised data to 0x1A60 (the
# trigger module's table at 0x1A34, the markers-placed flag at 0x1A48 and the marker
# handles at 0x1A50). The values are deliberately unusual.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "tk06"
    .popsection
    .include "engine_module.inc"
    engine_module 2, 0x1010, 0x30

    .space  0x1954 - 0x1010
    .word   0x8003F011, 0x8003F023, 0x8003F035      # 0x1954: the markers' flag bytes
    .float  1.0, 0.0, 0.0, 0.0                      # 0x1960: marker 0 at (-125.5, 3100.25, 7.75)
    .float  0.0, 1.0, 0.0, 0.0
    .float  0.0, 0.0, 1.0, 0.0
    .float  -125.5, 3100.25, 7.75, 1.0
    .float  0.0, -1.0, 0.0, 0.0                     # 0x19A0: marker 1, turned, at (640.0, -12.5, 0.5)
    .float  1.0, 0.0, 0.0, 0.0
    .float  0.0, 0.0, 1.0, 0.0
    .float  640.0, -12.5, 0.5, 1.0
    .float  2.0, 0.0, 0.0, 0.0                      # 0x19E0: marker 2, doubled, at (9.25, 18.5, -3.0)
    .float  0.0, 2.0, 0.0, 0.0
    .float  0.0, 0.0, 2.0, 0.0
    .float  9.25, 18.5, -3.0, 1.0
    .space  0x1A30 - 0x1A20
