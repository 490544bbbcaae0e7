# The GUI toolkit: 82 export slots, code to 0x6E40, then the read-only constants (the
# slider's two value formats, a curve editor's default names, its title format and its
# five text formats, the vector editor's three formats and the curve editor's step,
# range and size factors, each deliberately unlike anything the code could hold), the
# popup word and the two blink words; the pools and the neighbours' tables in the
# zero-initialised data to 0x10690.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "ugui"
    .popsection
    .include "engine_module.inc"
    engine_module 82, 0x6E40, 0x10690 - 0x6F20

    .asciz  "<%f"                   # 0x6E40: the slider's float value text
    .asciz  "#%d"                   # 0x6E44: the slider's integer value text
    .asciz  "alpha~x"               # 0x6E48: a curve editor's default first name
    .asciz  "beta=y"                # 0x6E50
    .space  0x6E58 - 0x6E57
    .asciz  "%s vs %s"              # 0x6E58: the curve editor's title
    .space  0x6E64 - 0x6E61
    .asciz  "%s/%s"                 # 0x6E64: a closed curve editor's line of its names
    .space  0x6E6C - 0x6E6A
    .asciz  "p%f"                   # 0x6E6C: the probe's x
    .asciz  "v%f"                   # 0x6E70: the curve's value there
    .asciz  "X%f"                   # 0x6E74: the selected point's x
    .asciz  "Y%f"                   # 0x6E78: and its y
    .asciz  "=%f"                   # 0x6E7C: a vector editor's colour component
    .asciz  "b%d"                   # 0x6E80: the same as a byte
    .asciz  "%f!"                   # 0x6E84: a vector editor's plain value
    .space  0x6ED0 - 0x6E88
    .float  0.0078125               # 0x6ED0: a held C-left's share of the x span
    .float  0.015625                # 0x6ED4: and C-right's
    .float  0.375                   # 0x6ED8: the point edit's y search starts here (min)
    .float  -0.25                   # 0x6EDC: (max)
    .float  0.046875                # 0x6EE0: the least vertical step
    .float  0.625                   # 0x6EE4: the vertical step's share of the y span a second
    .float  0.125                   # 0x6EE8: the draw's y search starts here (min)
    .float  -0.0625                 # 0x6EEC: (max)
    .float  0.1875                  # 0x6EF0: a flat curve's y range widens by this share of its x span
    .float  0.03125                 # 0x6EF4: the graph's margin and marker sizes, a share of the panel
    .space  0x6F00 - 0x6EF8
    .half   0                       # 0x6F00: popup active
    .half   0
    .word   0                       # 0x6F04: pointer blink
    .word   1                       # 0x6F08: the selected curve point's blink
    .space  0x6F20 - 0x6F0C
