# The dynamics module: 95 export slots and a code section of 0x11DB0 bytes whose last
# part, from 0x11A68, holds the read-only constants (deliberately unusual: a trigger
# fraction of 7.75 after each step, and a dead band of centre-offset lengths from 0.125
# to 0.5, so an offset of length 0.375 counts as none and one of 0.0625 does not; a point
# collider's move of up to 0.375 keeps its unnormalised direction; a sweep starts from a best
# fraction of 1.5, an element's from 1.75 and a segment's from 1.25, so a crossing at 1.125 is
# kept yet not found; the gather sphere's clamp keeps 0.625 inside the sphere; friction ramps in
# from a sliding speed of 0.5 over a divisor of 1.25 that is not the 1.5 to the full speed of 2;
# a probe's tolerance is 1/16 and the earliest hits tie within 0.1; a push out of a hit
# goes deeper by a quarter of the offset along the surface and, stopped by what lies
# behind, ends 3/64 past it; the sweep takes two end points of an element of kind 0 and one
# of kinds 1 and 2 (kind 1 from its second), and as many become contacts, kind 3 one; a zero
# pivot becomes 1/256, a paired solve needs a determinant of 0.75, and a kinematic
# object's dead bands differ per setter; the push-out's dead band is lopsided, from -1/16 to
# 1/32, and a contact sticks below a sliding speed of 0.4375); then the initialised data
# (an initial time step of 7/256 s) to 0x11DC0 and the zero-initialised tables, lists
# and neighbours' table words to 0x11FA8.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "udyn"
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
    .rept   95
    jr      $ra
    nop
    .endr
export_stubs_end:
    .space  0x11A68 - (export_stubs_end - module_entry)

    .float  0.0625                  # 0x11A68: a slower mean spin does not turn a pose
    .float  0.03125                 # 0x11A6C: a shorter move is no linear velocity
    .float  0.0078125               # 0x11A70: a smaller quaternion vector part is no spin
    .space  0x11A78 - 0x11A74
    .double -0.0625                 # 0x11A78: push-out depths at or below this count ...
    .double 0.03125                 # 0x11A80: ... and at or above this (the band is lopsided)
    .float  0.0078125               # 0x11A88: an arm this close to its contact plane lies in it
    .float  0.015625                # 0x11A8C: second push step: normals this parallel give no reach
    .float  0.25                    # 0x11A90: ... and below this its turn is the plain one
    .float  0.125                   # 0x11A94: a sine this far beyond 1 finds no turn
    .float  0.015625                # 0x11A98: the same three for the third step
    .float  0.25                    # 0x11A9C
    .float  0.125                   # 0x11AA0
    .space  0x11AA8 - 0x11AA4
    .double 0.046875                # 0x11AA8: push about an axis: depths at or above this translate ...
    .double -0.09375                # 0x11AB0: ... and at or below this
    .double 0.0234375               # 0x11AB8: depths at or above this turn ...
    .double -0.01171875             # 0x11AC0: ... and at or below this
    .float  0.125                   # 0x11AC8: a flatter normal in the circle frame gives no turn
    .float  0.00390625              # 0x11ACC: the LU's stand-in for an exactly zero pivot
    .float  0.0390625               # 0x11AD0: matching right-hand sides of the paired solve
    .float  0.046875                # 0x11AD4: matching matrix elements there
    .float  0.75                    # 0x11AD8: the least reduced determinant it solves
    .float  0.1875                  # 0x11ADC: nearer centres merge without moving
    .space  0x11CBC - 0x11AE0
    .float  7.75                    # 0x11CBC: a body's trigger fraction after its step
    .float  0.03125                 # 0x11CC0: a re-tested touch keeps its direction within this of 1 - cos
    .float  0.0625                  # 0x11CC4: touches within this of 1 - cos share a direction group
    .float  0.125                   # 0x11CC8: least |1 - cos| of a contact normal to the plane axis
    .float  0.75                    # 0x11CCC: least cosine of two bodies' plane axes that share a move
    .float  0.25                    # 0x11CD0: a push-out goes deeper by this share of its along-surface offset
    .float  0.046875                # 0x11CD4: a push-out stopped by what lies behind ends this far past it
    .double 0.5                     # 0x11CD8: centre offsets shorter than this ...
    .double 0.125                   # 0x11CE0: ... and longer than this count as none
    .double 0.0625                  # 0x11CE8: a body's one-row system is solved at or above this ...
    .double -0.03125                # 0x11CF0: ... or at or below this right-hand side
    .float  0.625                   # 0x11CF8: the gather sphere's clamp keeps this far inside it
    .float  1.5                     # 0x11CFC: the sweep's best fraction before any hit
    .float  0.375                   # 0x11D00: a point collider's shorter move keeps its raw direction
    .float  2.0                     # 0x11D04: a contact sliding this fast has its whole friction ...
    .float  0.5                     # 0x11D08: ... one this slow none ...
    .float  1.25                    # 0x11D0C: ... and between, it ramps over this divisor
    .float  1.75                    # 0x11D10: an element sweep's best fraction before any hit
    .float  0.0625                  # 0x11D14: a probed end point touches within its reach plus this
    .float  0.1                     # 0x11D18: hits within this of the earliest tie with it
    .float  0.001953125             # 0x11D1C: a smaller diagonal neutralises its contact row
    .float  24.0                    # 0x11D20: a longer pending linear velocity change is dropped
    .space  0x11D28 - 0x11D24
    .double 0.15625                 # 0x11D28: a smaller restitution term counts as none
    .float  0.4375                  # 0x11D30: a contact sliding slower after its impulse sticks
    .float  1.25                    # 0x11D34: a segment's best fraction before any crossing
    .double 0.625                   # 0x11D38: an object's centre offset shorter than this ...
    .double 0.125                   # 0x11D40: ... and longer than this is none, for its position
    .space  0x11D68 - 0x11D48
    .double 1.5                     # 0x11D68: the same for its pose ...
    .double 0.25                    # 0x11D70
    .double 2.5                     # 0x11D78: ... and for its inverse orientation
    .double 0.375                   # 0x11D80
    .space  0x11D90 - 0x11D88
    .hword  2, 1, 1, 1              # 0x11D90: end points swept per element kind 0, 1, 2; contact points of kind 3
    .word   1                       # 0x11D98: the LU scale buffer is still to be made
    .space  0x11DB0 - 0x11D9C

    .bss
    .globl  module_state
module_state:
    .space  0x11FA8 - 0x11DC0

    .section .rodata
    .data
    .word   0                       # 0x11DB0: highest pair-face count seen
    .float  0.02734375              # 0x11DB4: the time step
    .word   0                       # 0x11DB8: the time step's address, set by the entry
    .word   0
