# The scalar math module: 19 export slots, code to 0xA50, then its initialised data to
# 0xAE0 (no zero-initialised data). The constants are deliberately unusual: the sine
# polynomial's last coefficient is changed, the arc tangent's quadratic term is not the
# customary one, the angle ranges are in degrees and the random seed is odd.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "MATH"
    .popsection
    .include "engine_module.inc"
    engine_module 19, 0xA50, 0

    .double -0.1666665709667635     # 0xA50: P1
    .double 0.008333017294954151    # P2
    .double -0.0001980661540708232  # P3
    .double 4.0e-6                  # P4, changed (the near-minimax value over [-pi/2, pi/2] is about 2.6e-6)
    .double 0.3183098861837907      # 0xA70: 1/pi
    .double 3.1415926218032837      # 0xA78: pi, leading bits
    .double 3.178650954705639e-8    # 0xA80: pi, the rest
    .word   0x7FC0ABCD              # 0xA88: sine of a NaN
    .word   0x7FC01234              # 0xA8C: cosine of a NaN
    .float  0.0009765625            # 0xA90: arc cosine end tolerance
    .float  3.25                    # 0xA94: arc cosine near -1
    .float  0.7853982               # 0xA98: arc tangent, linear term
    .float  0.29                    # 0xA9C: arc tangent, quadratic term
    .float  1.5707964               # 0xAA0: right half-plane, steep
    .float  1.5707964               # 0xAA4: left half-plane, steep
    .float  3.1415927               # 0xAA8: left half-plane, flat
    .float  131072.0                # 0xAAC: count divisor
    .float  180.0, 360.0            # 0xAB0: wrap above 180 by 360
    .float  -180.0, 360.0           # 0xAB8: wrap below -180 by 360
    .float  90.0, 180.0             # 0xAC0: fold above 90 about 180
    .float  -90.0, -180.0           # 0xAC8: fold below -90 about -180
    .word   0x2545F491              # 0xAD0: the random state at load
    .space  12
