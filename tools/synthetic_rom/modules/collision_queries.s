# The collision-query module: 62 export slots, code to 0x76B0, its constants, the
# axis codes' jump table, the pass threshold and the local mode to 0x77D0 (all
# deliberately unusual), and its tables, lists, result buffers and the nine
# neighbours' table words in the zero-initialised data to 0x8220.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "isct"
    .popsection
    .include "engine_module.inc"
    engine_module 62, 0x76B0, 0xA50

    .float  1.75                    # 0x76B0: display-object knock-out, nearest search
    .float  -0.625                  # 0x76B4: display-object knock-out, farthest search
    .float  3.5                     # 0x76B8: placement knock-out, nearest search
    .float  -1.25                   # 0x76BC: placement knock-out, farthest search
    .float  0.0625                  # 0x76C0: triangle tolerance
    .float  0.015625                # 0x76C4: least distance for turning a normal
    .float  -77777.0                # 0x76C8: no height
    .float  55555.0                 # 0x76CC: best height above, start
    .float  -44444.0                # 0x76D0: best height below, start
    .float  -44444.0                # 0x76D4: nothing below
    .float  55555.0                 # 0x76D8: nothing above
    .float  1.375                   # 0x76DC: nearest-within start
    .float  0.03125                 # 0x76E0: acceptance tolerance
    .rept   7                       # 0x76E4: the axis codes' cases, code addresses
    .word   export_stubs + 46 * 8
    .endr
    .double 0.8125                  # 0x7700: quadrant direction scale
    .double 0.1875                  # 0x7708: quadrant facing threshold
    .float  2.25                    # 0x7710: box sweep, initial t
    .float  0.0009765625            # 0x7714: box sweep, least motion
    .float  0.00390625              # 0x7718: box sweep, least 1 - c^2
    .space  0x80                    # 0x771C
    .float  0.046875                # 0x779C: box sweep, least |n.z|
    .float  0.0546875               # 0x77A0: box sweep, least |n.x|
    .float  0.0390625               # 0x77A4: box sweep, least |n.y|
    .space  0x10                    # 0x77A8
    .float  0.4375                  # 0x77B8: pass threshold
    .word   0                       # 0x77BC: excluded display objects
    .word   1                       # 0x77C0: local mode
    .space  0xC
