# The AI drivers: 22 export slots, the entry at 0xBBC (the module header names it), code
# to 0x77A0, then the image's constants and tuning: the profiling sections' names, the
# model's and the behaviours' constants, the engine and brake curves, seven profiles,
# eight catch-up records, six groups of difficulty records, the initialised state (the
# contact grip-loss time, the start boost, the selected driver, W, the engine sound's
# hold) and the marker colours to 0x7FC0; then the zero-initialised data (the drivers,
# the race order and the neighbours' tables) to 0x8EB0. The values are deliberately
# unusual but make cars that drive.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "aimd"
    .popsection
    .set    noreorder
    .text
    .space  0xBBC
    .globl  module_entry
module_entry:
    jr      $ra
    nop

    .globl  export_stubs, export_stubs_end
export_stubs:
    .rept   22
    jr      $ra
    nop
    .endr
export_stubs_end:
    .space  0x77AC - 0xBBC - (export_stubs_end - module_entry)

    .asciz  "aiSense"                # 0x77AC: the profiling sections' names
    .space  0x77B8 - 0x77B4
    .asciz  "aiDrv"                  # 0x77B8
    .space  0x77C0 - 0x77BE
    .asciz  "aiFeedCar"              # 0x77C0
    .space  0x77CC - 0x77CA
    .asciz  "aiCarUpdate"            # 0x77CC
    .space  0x77DC - 0x77D8
    .asciz  "aiEngine"               # 0x77DC
    .space  0x77F0 - 0x77E5
    .float  0.875                    # 0x77F0: body size
    .float  1.25, 2.5, 0.625         # 0x77F4: second body vector
    .float  32.5                     # 0x7800: top-speed factor
    .float  3.1415927                # 0x7804: half-turn when reversing
    .float  0.4375                   # 0x7808: outside steering gain
    .float  0.85                     # 0x780C: target factor while sliding
    .float  18.5                     # 0x7810: target speed in the human form
    .float  2.25                     # 0x7814: least speed of a car queued behind
    .float  6.5                      # 0x7818: least speed of the slide limit
    .float  0.35                     # 0x781C: slide ratio limit
    .float  1.75                     # 0x7820: sideways gravity gain
    .float  9.5                      # 0x7824: slope gravity gain
    .float  0.625                    # 0x7828: brake-light hold
    .float  0.0625                   # 0x782C: behaviour 1 weight gain
    .float  0.03125                  # 0x7830: behaviour 3 weight gain
    .float  50000.0                  # 0x7834: fraction scale (the track data's)
    .float  1.75                     # 0x7838: road-edge margin
    .float  12.5                     # 0x783C: least look-ahead speed
    .float  90000.0                  # 0x7840: visible distance squared
    .float  11.0                     # 0x7844: speed after a respawn
    .float  0.95                     # 0x7848: car half width
    .float  6.0                      # 0x784C: edge destroy speed factor
    .float  0.0025                   # 0x7850: downforce per squared speed
    .float  0.0125                   # 0x7854: air drag per speed
    .float  3.5                      # 0x7858: hard-hit speed factor
    .float  -2.25, 2.25, -0.5, 1.25  # 0x785C: box of sample point 0
    .float  2.0, -0.25, 1.0, -2.0    # 0x786C: box of the other sample points
    .float  12.0                     # 0x787C: contact grip-loss speed scale
    .float  0.7                      # 0x7880: scrape volume
    .float  1.6                      # 0x7884: steering display gain
    .float  1.5707964                # 0x7888: angle offset
    .float  150.0                    # 0x788C: engine-sound search bound
    .double -0.875                   # 0x7890: into-road velocity gain
    .float  4.5                      # 0x7898: speed of the three-dimensional turn
    .space  4
    .double 1.0e-5                   # 0x78A0: still band, upper
    .double -1.0e-5                  # 0x78A8: still band, lower
    .float  0.75                     # 0x78B0: speed of the flat turn
    .float  1.3                      # 0x78B4: axle half distance
    .float  2.5                      # 0x78B8: least speed of steering drag
    .float  3.0                      # 0x78BC: kinematic steering below this speed
    .float  0.5                      # 0x78C0: and below this sideways speed
    .float  0.25                     # 0x78C4: kinematic yaw offset
    .float  2.6                      # 0x78C8: kinematic yaw divisor
    .float  1.15                     # 0x78CC: yaw moment gain
    .float  0.5                      # 0x78D0: grip-loss step floor
    .space  0x78E0 - 0x78D4
    .word   4                        # 0x78E0: the engine curve
    .float  0.0, 14.0, 20.0, 11.5, 35.0, 6.0, 50.0, 0.0
    .space  0x7984 - 0x7904
    .word   2                        # 0x7984: the brake curve
    .float  0.0, 8.0, 40.0, 16.0
    .space  0x7ACC - 0x7998
    # 0x7ACC: seven profiles: speed, look-ahead, brake, engine, grip, four gains
    .float  0.94, 0.55, 0.9, 0.95, 1.0, 1.0, 1.125, 0.5, 0.875
    .float  0.97, 0.6, 1.05, 1.0, 1.0625, 1.0, 1.25, 0.5, 0.75
    .float  1.0, 0.65, 0.95, 1.05, 0.96875, 1.0, 1.0, 0.5, 1.0
    .float  1.02, 0.7, 1.1, 0.9, 1.03125, 1.0, 1.375, 0.5, 0.625
    .float  0.99, 0.75, 1.0, 1.1, 0.9375, 1.0, 0.875, 0.5, 1.125
    .float  1.04, 0.8, 0.85, 0.975, 1.0, 1.0, 1.0625, 0.5, 0.9375
    .float  1.06, 0.575, 1.15, 1.025, 1.09375, 1.0, 0.9375, 0.5, 1.0625
    # 0x7BC8: eight catch-up records by position: brake, engine, speed scale, grip, drag divisor
    .float  1.0, 0.96, 1.0, 1.0, 1.0
    .float  1.02, 1.0, 1.01, 1.0, 1.05
    .float  1.04, 1.03, 1.02, 1.01, 1.1
    .float  1.06, 1.06, 1.03, 1.02, 1.15
    .float  1.08, 1.09, 1.04, 1.03, 1.2
    .float  1.1, 1.12, 1.05, 1.04, 1.25
    .float  1.12, 1.15, 1.06, 1.05, 1.3
    .float  1.14, 1.18, 1.07, 1.06, 1.35
    # 0x7C68: six groups of four difficulty records
    .rept   6
    .float  0.95, 0.9, 0.86, 0.98, 1.2
    .float  1.0, 0.95, 0.9, 1.0, 1.25
    .float  1.05, 1.0, 0.94, 1.02, 1.3
    .float  1.1, 1.05, 0.98, 1.04, 1.35
    .endr
    .float  1.25                     # 0x7E48: contact grip-loss time (scaled at load)
    .float  2.75                     # 0x7E4C: grip-loss scale
    .float  1.5                      # 0x7E50: pitch gain in the air
    .float  0.0
    .float  3.5                      # 0x7E58: lateral move rate
    .float  60.0, 25.0               # 0x7E5C: near limits
    .float  140.0                    # 0x7E64: lateral gain
    .float  4.5                      # 0x7E68: steering drag gain
    .float  45.0                     # 0x7E6C: yaw gain
    .float  0.985                    # 0x7E70: velocity damping
    .float  1.5, 6.0                 # 0x7E74: grip ramp
    .float  0.35                     # 0x7E7C: left-right asymmetry
    .float  1.125                    # 0x7E80: steering gain
    .word   0                        # 0x7E84: nearest driver
    .float  0.15                     # 0x7E88: spin gain
    .float  4.0                      # 0x7E8C: speed threshold factor
    .float  0.0                      # 0x7E90: scrape cooldown
    .float  2.5                      # 0x7E94: pitch gain of a rear touch-down
    .float  3.0                      # 0x7E98: separating speed
    .float  12.5                     # 0x7E9C: start boost countdown
    .word   -1                       # 0x7EA0: selected driver
    .space  0x7EB4 - 0x7EA4
    .float  1.0                      # 0x7EB4: race progress
    .float  0.8                      # 0x7EB8: its floor
    .float  14.0, 6.5                # 0x7EBC: gap at the start and at the finish
    .float  14.0                     # 0x7EC4: desired gap
    .float  0.0, 0.0, 0.015625       # 0x7EC8: the body's first angular velocity
    .float  1.05, 1.6, -0.3          # 0x7ED4: front probe
    # 0x7EE0: the rear probe, whose last bytes are also the first of the difficulty
    # groups by track at 0x7EE7 (y's low byte group 0, z's bytes groups 1..4)
    .float  1.05, -1.5
    .byte   1, 2, 3, 4
    .byte   5, 0, 1, 2, 3, 4, 5, 0   # 0x7EEC: groups of tracks 5..12
    .float  0.75, 1.0, 1.25, 1.5     # 0x7EF4: difficulty factors
    .float  0.03125, 0.0, -0.0625    # 0x7F04: the starting velocities
    .word   8                        # 0x7F10: W
    # 0x7F14: the box's nine sample points
    .float  0.0, 2.1, 0.4
    .float  0.9, 1.9, 0.3, -0.9, 1.9, 0.3
    .float  0.9, -1.9, 0.3, -0.9, -1.9, 0.3
    .float  0.9, 0.0, 0.5, -0.9, 0.0, 0.5
    .float  0.0, 1.0, 0.8, 0.0, -1.0, 0.8
    .float  0.5                      # 0x7F80: engine sound hold
    .word   6                        # 0x7F84: the driver with the engine sound
    .float  1.0, 0.25, 0.125, 0.0625, 0.875, 0.375  # 0x7F88: marker colours
    .float  0.5, 0.5, 1.0, 0.75, 0.75, 0.1875
    .space  0x7FC0 - 0x7FB8

    .bss
    .globl  module_state
module_state:
    .space  0x8EB0 - 0x7FC0
