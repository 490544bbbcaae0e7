# The sun glare module: 4 export slots, code to 0xDC0, its constants and tables
# (deliberately unusual) from 0xDC0 to 0xF70, then the render-state words in the
# zero-initialised data to 0xF7C.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "glar"
    .popsection
    .include "engine_module.inc"
    engine_module 4, 0xDC0, 0xC

    .text
    .space  4
    .float  0.375                   # 0xDC4: the least depth in front of the camera
    .double 0.8125                  # 0xDC8: the intensity cap
    .float  0.6875                  # 0xDD0: the intensity put in its place
    .space  4
    .double 0.1875                  # 0xDD8: the floor of an element's strength
    .float  0.09375                 # 0xDE0: the strength put in its place
    .float  297.5                   # 0xDE4: the right clip edge
    .space  0xDF0 - 0xDE8
    # 0xDF0: the sun: position, reach, spread, visible fraction, screen x, y, flag
    .float  120.0, -480.0, 260.0
    .float  175.0
    .float  1.25
    .float  0.625
    .float  -7.0, -9.0
    .short  0
    .short  0
    # 0xE14: six elements: 8 unused bytes, size, position factor, texture, wide
    # steps, colour, alpha, reach
    .word   0, 0
    .float  11.0, 0.0
    .short  35, 0
    .float  1.0, 0.875, 0.5, 0.4375, 205.0
    .word   0, 0
    .float  6.5, 0.5
    .short  -1, 0
    .float  0.25, 0.5, 1.0, 0.3125, 160.0
    .word   0, 0
    .float  9.0, 1.0
    .short  36, 1
    .float  0.5, 1.0, 0.375, 0.5625, 130.0
    .word   0, 0
    .float  4.5, 1.5
    .short  -1, 1
    .float  1.0, 0.25, 0.75, 0.625, 110.0
    .word   0, 0
    .float  14.0, 2.0
    .short  37, 0
    .float  0.75, 0.625, 1.0, 0.375, 240.0
    .word   0, 0
    .float  7.5, 0.75
    .short  38, 1
    .float  0.875, 0.75, 0.125, 0.6875, 95.0
    # 0xF04: the 25 sample offsets (dx, dy), a 5 x 5 grid two columns and three rows apart
    .short  0, 0,  -4, -6,  -2, -6,  0, -6,  2, -6
    .short  4, -6,  -4, -3,  -2, -3,  0, -3,  2, -3
    .short  4, -3,  -4, 0,  -2, 0,  2, 0,  4, 0
    .short  -4, 3,  -2, 3,  0, 3,  2, 3,  4, 3
    .short  -4, 6,  -2, 6,  0, 6,  2, 6,  4, 6
    .space  0xF70 - 0xF68
