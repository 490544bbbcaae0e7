# The utility module: 73 export slots, code to 0x4210, its constants, random state and
# frame-matrix flag to 0x4310, and the cleared area with the frame matrix to 0x4358.
# The constants are deliberately unusual: snap distances of binary fractions, an arc
# tangent whose second coefficient and inverted base are not the customary ones, an arc
# cosine of 0 a little off pi/2, asymmetric angle ranges, odd gimbal angles, Euler
# offsets of 0.5 and 0.25, a changed e^-3, a random divisor that lets 1.0 through, and a
# profiling line in brackets with a scale of 1250.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "misc"
    .popsection
    .include "engine_module.inc"
    engine_module 73, 0x4210, 0x48

    .ascii  "[%s] %6.2f!\0\0\0\0\0"        # 0x4210: the profiling line (a string, a double)
    .float  0.0625                  # 0x4220: snap distance of the rate approach
    .float  0.03125                 # 0x4224: snap distance of the speed approach
    .float  0.7853982               # 0x4228: K1 of the arc tangent
    .float  0.2447                  # 0x422C: K2
    .float  1.5707964               # 0x4230: K3, the inverted base
    .float  1.5703125               # 0x4234: the arc cosine of 0
    .float  0.001953125             # 0x4238: gimbal limit
    .float  -1.5625                 # 0x423C: second angle at the gimbal, element 6 negative
    .float  1.53125                 # 0x4240: second angle at the gimbal, element 6 not negative
    .float  0.0078125               # 0x4244: grey at or below this saturation
    .word   0x11110000, 0x11110001, 0x11110002, 0x11110003, 0x11110004, 0x11110005  # 0x4248: hue cases
    .float  3.25                    # 0x4260: wrap: upper bound
    .float  6.5                     # 0x4264: step subtracted above it
    .float  -3.0                    # 0x4268: lower bound
    .float  6.0                     # 0x426C: step added below it
    .float  3.0                     # 0x4270: fold: upper bound, also the upper reflection base
    .float  6.25                    # 0x4274: step subtracted above it
    .float  6.0                     # 0x4278: step added below the lower bound
    .float  -3.25                   # 0x427C: lower bound, also the lower reflection base
    .float  1.5                     # 0x4280: upper fold limit
    .float  -1.75                   # 0x4284: lower fold limit
    .float  0.0009765625            # 0x4288: the two-argument arc tangent's smallest component
    .float  0.015625                # 0x428C: the shortest 2D vector normalised
    .float  1.0e9                   # 0x4290: slope of a vertical first segment
    .float  2.0e9                   # 0x4294: slope marker of a vertical second segment
    .float  0.5                     # 0x4298: added to the first Euler angle
    .float  0.25                    # 0x429C: subtracted from the third Euler angle
    .float  0.75                    # 0x42A0: gain of the unit-length correction
    .float  0.0001                  # 0x42A4: a segment this short (squared) is a point
    .float  -12345.5                # 0x42A8: start of the highest height
    .float  54321.25                # 0x42AC: start of the lowest height
    .float  0.046875                # 0x42B0: the slowest speed that bounces
    .word   0                       # 0x42B4
    .double 0.00390625              # 0x42B8: the short series below this ...
    .double -0.0078125              # 0x42C0: ... and above this
    .word   0x22220000, 0x22220001, 0x22220002, 0x22220003, 0x22220004  # 0x42C8: integer-part cases
    .float  0.36787944              # 0x42DC: e^-1
    .float  0.13533528              # 0x42E0: e^-2
    .float  0.0498                  # 0x42E4: e^-3, changed (0.049787068)
    .float  0.018315639             # 0x42E8: e^-4
    .float  0.125                   # 0x42EC: snap distance of the limited approach
    .double 1250.0                  # 0x42F0: profiling times shown at 1.25 per millisecond
    .float  32767.0                 # 0x42F8: divisor of the random output
    .word   0                       # 0x42FC
    .word   0x2468ACE1              # 0x4300: the random state at load
    .word   0                       # 0x4304: the frame matrix is not built
    .space  8                       # to 0x4310
