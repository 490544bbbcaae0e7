# The car motion module: 22 export slots and a code section of 0x160B0 bytes whose last
# part, from 0x15B50, holds the read-only constants (deliberately unusual: the corner heights
# differ in sign, the degree factors of the creation angles are each a little off pi/180 and
# all different, the ride height is 3/16, gravity is -9.625 on the ground and -11.25 in the
# air, the low-speed turn's speed factor is negative, the levelling's roll denominators and
# rotation thresholds are binary fractions of five different sizes); then the initialised
# data: the default handling block (a car of 1250 mass units whose springs give a rate cap
# of sqrt(112) and a damping rate of 4), the tilt and steering curves, the levelling's
# initial wheel values (none of them zero) and the shutdown's emitter 9, to 0x16B00; the
# zero-initialised scratch words follow to 0x16B18.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "motn"
    .popsection
    .set    noreorder
    .text
    .globl  module_entry
module_entry:
    jr      $ra
    nop
    .rept   9
    nop
    .endr

    .globl  export_stubs, export_stubs_end
export_stubs:
    .rept   22
    jr      $ra
    nop
    .endr
export_stubs_end:
    .space  0x15B50 - (export_stubs_end - module_entry)

    .float  -0.1875               # 0x15b50: Z0, z of the second corner point
    .float  0.6875                # 0x15b54: Z1, z of the first corner point
    .float  0.0175                # 0x15b58: degree factor of the wall-hit limit
    .float  0.0171875             # 0x15b5c: degree factor of the slope sine
    .float  0.01796875            # 0x15b60: degree factor of the slope cosine
    .float  0.0173828125          # 0x15b64: degree factor of the steep limit
    .float  0.1875                # 0x15b68: initial rideHeight
    .float  7.25                  # 0x15b6c: initial crash thresholds
    .float  11.5                  # 0x15b70: initial third crash threshold
    .space  0x15d20 - 0x15b74
    .float  12.5                  # 0x15d20: a faster start speed is placed in gear 3
    .space  0x15d78 - 0x15d24
    .float  19.375                # 0x15d78: a respawned car's launch speed
    .space  0x15e20 - 0x15d7c
    .float  0.0078125             # 0x15e20: debug gauges: length factor of the normal-force strip
    .float  6.5                   # 0x15e24: ... its width
    .float  0.01171875            # 0x15e28: length factor of the first friction strip
    .float  4.75                  # 0x15e2c: ... its width
    .float  -0.013671875          # 0x15e30: length factor of the second friction strip
    .float  5.25                  # 0x15e34: ... its width
    .space  0x15e58 - 0x15e38
    .float  -0.0625               # 0x15e58: highest box floor
    .float  1.25                  # 0x15e5c: initial bounding radius
    .float  0.875                 # 0x15e60: factor of the contact response limit
    .space  0x15f18 - 0x15e64
    .float  0.625                 # 0x15f18: times crash threshold a: an impact this fast marks a crash
    .float  1.375                 # 0x15f1c: times crash threshold b: ... wrecks a held car
    .float  0.001953125           # 0x15f20: levelling: least horizontal length of the tilt's row 1
    .float  -1.25                 # 0x15f24: ... the pitch below it, row 1 z negative
    .float  1.375                 # 0x15f28: ... the pitch below it, row 1 z not negative
    .space  0x15f30 - 0x15f2c
    .double 0.0029296875          # 0x15f30: upper bound of the angles taken as level
    .double -0.00341796875        # 0x15f38: lower bound
    .space  0x15f80 - 0x15f40
    .float  -0.09375              # 0x15f80: a wheel deeper than this enters groundWheels
    .float  -11.25                # 0x15f84: gravity in the air (state 2)
    .float  -9.625                # 0x15f88: gravity in the other states
    .float  -0.3125               # 0x15f8c: speed factor of the low-speed turn
    .space  0x15fe0 - 0x15f90
    .float  0.0625                # 0x15fe0: least roll denominator: two front wheels
    .float  0.078125              # 0x15fe4: ... two rear wheels
    .space  0x15ff0 - 0x15fe8
    .float  0.09375               # 0x15ff0: ... three wheels, front pair down
    .float  0.109375              # 0x15ff4: ... three wheels, rear pair down
    .float  0.125                 # 0x15ff8: ... four wheels
    .space  0x16004 - 0x15ffc
    .float  0.00390625            # 0x16004: a smaller pitch tangent turns nothing
    .space  0x16014 - 0x16008
    .float  0.005859375           # 0x16014: roll threshold after a pitch turn
    .space  0x16078 - 0x16018
    .float  0.4375                # 0x16078: tilt test: rate factor
    .space  0x160b0 - 0x1607c

    .data
    .float  0.78125               # 0x160b0: CarParams +0x0 front half track
    .float  0.84375               # 0x160b4: CarParams +0x4 rear half track
    .float  1.3125                # 0x160b8: CarParams +0x8 front axle
    .float  1.4375                # 0x160bc: CarParams +0xc rear axle
    .float  0.3125                # 0x160c0: CarParams +0x10 wheel rest offset
    .float  0.34375               # 0x160c4: CarParams +0x14 wheel radius
    .float  1250.0                # 0x160c8: CarParams +0x18 mass
    .float  0.5625                # 0x160cc: CarParams +0x1c inertia factors
    .float  0.3125                # 0x160d0: CarParams +0x20 
    .float  0.6875                # 0x160d4: CarParams +0x24 
    .space  0x16114 - 0x160d8
    .float  35000.0               # 0x16114: CarParams +0x64 spring
    .float  2500.0                # 0x16118: CarParams +0x68 damping
    .float  0.28125               # 0x1611c: CarParams +0x6c travel, negative side
    .float  0.21875               # 0x16120: CarParams +0x70 travel, positive side
    .space  0x16134 - 0x16124
    .float  1125.0                # 0x16134: CarParams +0x84 dynamics mass
    .float  0.4375                # 0x16138: CarParams +0x88 dynamics inertia factors
    .float  0.21875               # 0x1613c: CarParams +0x8c 
    .float  0.53125               # 0x16140: CarParams +0x90 
    .word   3                     # 0x16144: CarParams +0x94 collider parameter 1
    .word   6                     # 0x16148: CarParams +0x98 collider parameter 2
    .float  0.4375                # 0x1614c: CarParams +0x9c response factor
    .float  0.046875              # 0x16150: CarParams +0xa0 scrape drag
    .float  0.90625               # 0x16154: CarParams +0xa4 corner point
    .float  2.15625               # 0x16158: CarParams +0xa8 
    .float  0.53125               # 0x1615c: CarParams +0xac 
    .float  0.96875               # 0x16160: CarParams +0xb0 corner point
    .float  -2.09375              # 0x16164: CarParams +0xb4 
    .float  0.46875               # 0x16168: CarParams +0xb8 
    .float  0.84375               # 0x1616c: CarParams +0xbc corner point (y: yaw-to-side factor)
    .float  -2.28125              # 0x16170: CarParams +0xc0 
    .float  -0.15625              # 0x16174: CarParams +0xc4 
    .float  0.828125              # 0x16178: CarParams +0xc8 corner point
    .float  1.96875               # 0x1617c: CarParams +0xcc 
    .float  -0.171875             # 0x16180: CarParams +0xd0 
    .float  0.0625                # 0x16184: CarParams +0xd4 centre offset
    .float  -0.125                # 0x16188: CarParams +0xd8 
    .float  0.1875                # 0x1618c: CarParams +0xdc 
    .float  1.125                 # 0x16190: CarParams +0xe0 front grip
    .float  1.0625                # 0x16194: CarParams +0xe4 rear grip
    .space  0x1619c - 0x16198
    .float  0.34375               # 0x1619c: CarParams +0xec tilt margin
    .space  0x161e0 - 0x161a0
    .float  950.0                 # 0x161e0: CarParams +0x130 idle rpm
    .float  7250.0                # 0x161e4: CarParams +0x134 max rpm
    .float  6125.0                # 0x161e8: CarParams +0x138 upshift rpm
    .float  3.75                  # 0x161ec: CarParams +0x13c rpm rate
    .space  0x1621c - 0x161f0
    .float  -3.125                # 0x1621c: CarParams +0x16c gear ratios
    .float  0.0                   # 0x16220: CarParams +0x170 
    .float  3.625                 # 0x16224: CarParams +0x174 
    .float  2.375                 # 0x16228: CarParams +0x178 
    .float  1.625                 # 0x1622c: CarParams +0x17c 
    .float  1.1875                # 0x16230: CarParams +0x180 
    .float  0.90625               # 0x16234: CarParams +0x184 
    .float  3.875                 # 0x16238: CarParams +0x188 final drive
    .space  0x16260 - 0x1623c
    .word   3                     # 0x16260: tilt curve over the speed: point count
    .float  0.0                   # 0x16264: x0
    .float  0.25                  # 0x16268: y0
    .float  10.0                  # 0x1626c: x1
    .float  0.5                   # 0x16270: y1
    .float  30.0                  # 0x16274: x2
    .float  0.875                 # 0x16278: y2
    .space  0x163a8 - 0x1627c
    .word   3                     # 0x163a8: steering limit, selector non-zero: point count
    .float  0.0                   # 0x163ac: x0
    .float  32.5                  # 0x163b0: y0
    .float  20.0                  # 0x163b4: x1
    .float  17.25                 # 0x163b8: y1
    .float  60.0                  # 0x163bc: x2
    .float  6.125                 # 0x163c0: y2
    .space  0x1644c - 0x163c4
    .word   2                     # 0x1644c: steering limit, selector 0: point count
    .float  0.0                   # 0x16450: x0
    .float  27.75                 # 0x16454: y0
    .float  40.0                  # 0x16458: x1
    .float  9.5                   # 0x1645c: y1
    .space  0x16a44 - 0x16460
    .float  0.015625              # 0x16a44: levelling A of wheel 0
    .float  -0.03125              # 0x16a48: levelling A of wheel 1
    .float  0.046875              # 0x16a4c: levelling A of wheel 2
    .float  -0.0625               # 0x16a50: levelling A of wheel 3
    .float  0.0078125             # 0x16a54: levelling B of wheel 0
    .float  0.0234375             # 0x16a58: levelling B of wheel 1
    .float  -0.0390625            # 0x16a5c: levelling B of wheel 2
    .float  0.0546875             # 0x16a60: levelling B of wheel 3
    .space  0x16ab8 - 0x16a64
    .word   7                     # 0x16ab8: the second debug drawer's switch, on
    .space  0x16af0 - 0x16abc
    .byte   9, 255                  # 0x16AF0: the emitter the shutdown stops, and none second
    .space  0x16B00 - 0x16AF2

    .bss
    .space  0x16B18 - 0x16B00
