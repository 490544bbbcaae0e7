# The render state module: 31 export slots (the last three are data addresses; their
# stubs only keep the shape), code to 0x2C00, initialised data to 0x2D00 and
# zero-initialised data to 0x2E10. The data holds deliberately odd values.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "STAT"
    .popsection
    .include "engine_module.inc"
    engine_module 31, 0x2C00, 0x110

    .double 0.3125                  # highlight threshold, light 1
    .double 1.8125                  # highlight threshold, light 2
    .float  1987.5                  # largest fog multiplier
    .float  23.25                   # smallest fog multiplier
    .space  0x28
    .word   0xC0FFEE01              # 0x2C40: the first word of the user pair
    .word   0
    .word   0x00A00ABC              # 0x2C48: the state word before the first frame
    .word   0x11111111, 0x22222222  # user words A and B (cleared at load)
    .float  0.375, 0.625            # fog start and amount before the first frame
    .word   0x00004000              # the current texture's attribute word
    .float  0.0, 0.6, 0.8           # highlight light direction 0
    .float  -0.28, 0.0, 0.96        # highlight light direction 1
    # 0x2C78: the frame-start display list.
    .word   0xE7000000, 0x00000000
    .word   0xE3001001, 0x00008000
    .word   0xE2001E01, 0x00000000
    .word   0xFCFFFFFF, 0xFFFE7838
    .word   0xDF000000, 0x00000000
    .space  0x60
