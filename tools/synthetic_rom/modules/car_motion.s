# The car motion module: 22 export slots and a code section of 0x160B0 bytes whose last
# part, from 0x15B50, holds the read-only constants (deliberately unusual: the corner heights
# differ in sign, the degree factors of the creation angles are each a little off pi/180 and
# all different, the ride height is 3/16, gravity is -9.625 on the ground and -11.25 in the
# air, the low-speed turn's speed factor is negative, the levelling's roll denominators and
# rotation thresholds are binary fractions of five different sizes); then the initialised
# data: the default handling block (a car of 1250 mass units whose springs give a rate cap
# of sqrt(112) and a damping rate of 4), the tilt and steering curves, the levelling's
# initial wheel values (none of them zero) and the shutdown's emitter 9, to 0x16B00; the
# zero-initialised scratch words follow to 0x16B18. The motion step's constants, the
# engine's, steering's, tyres' and walls' curves and thresholds are each a little off a
# round value; the gearbox of the handling block shifts up from gear 2 near 15.6 m/s.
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
    .float  5.375                 # 0x15b74: wreck threshold factor in game state 2
    .space  0x15bac - 0x15b78
    # The models' handling values, in the default block's scales (brakes in thousands, drive
    # factors near 180, final drives near 3.5), so that a car of any row whose drive factor
    # is one of these drives on the image's torque curve.
    .float  1.5                                      # 0x15bac: model handling value
    .float  3.21875                              # 0x15bb0: model handling value: final drive
    .float  184.0                                 # 0x15bb4: model handling value: drive factor
    .float  0.26953125                           # 0x15bb8: model handling value: lift
    .float  0.234375                               # 0x15bbc: model handling value: lift
    .float  0.07421875                            # 0x15bc0: model handling value: drag
    .float  3904.0                               # 0x15bc4: model handling value: brake
    .float  1.625                                  # 0x15bc8: model handling value
    .float  1.84375                              # 0x15bcc: model handling value
    .float  1.65625                              # 0x15bd0: model handling value
    .float  176.0                                  # 0x15bd4: model handling value: drive factor
    .float  0.19921875                           # 0x15bd8: model handling value: lift
    .float  0.2890625                             # 0x15bdc: model handling value: lift
    .float  0.0703125                              # 0x15be0: model handling value: drag
    .float  1.34375                              # 0x15be4: model handling value
    .float  2.0625                                # 0x15be8: model handling value
    .float  3.78125                              # 0x15bec: model handling value: final drive
    .float  0.13671875                           # 0x15bf0: model handling value: lift
    .float  0.2265625                             # 0x15bf4: model handling value: lift
    .float  0.095703125                          # 0x15bf8: model handling value: drag
    .float  3584.0                                  # 0x15bfc: model handling value: brake
    .float  1.5625                                # 0x15c00: model handling value
    .float  1.28125                              # 0x15c04: model handling value
    .float  3.5                                      # 0x15c08: model handling value: final drive
    .float  0.27734375                           # 0x15c0c: model handling value: lift
    .float  0.12890625                           # 0x15c10: model handling value: lift
    .float  0.078125                                # 0x15c14: model handling value: drag
    .float  4032.0                               # 0x15c18: model handling value: brake
    .float  1.6875                                # 0x15c1c: model handling value
    .float  1.0                                      # 0x15c20: model handling value
    .float  3.71875                              # 0x15c24: model handling value: final drive
    .float  1.4375                                # 0x15c28: model handling value
    .float  212.0                                # 0x15c2c: model handling value: drive factor
    .float  0.296875                               # 0x15c30: model handling value: lift
    .float  0.1484375                             # 0x15c34: model handling value: lift
    .float  0.087890625                          # 0x15c38: model handling value: drag
    .float  4352.0                                 # 0x15c3c: model handling value: brake
    .float  236.0                                # 0x15c40: model handling value: drive factor
    .float  1.15625                              # 0x15c44: model handling value
    .float  0.234375                               # 0x15c48: model handling value: lift
    .float  0.19921875                           # 0x15c4c: model handling value: lift
    .float  0.11328125                            # 0x15c50: model handling value: drag
    .float  3328.0                                 # 0x15c54: model handling value: brake
    .float  1.34375                              # 0x15c58: model handling value
    .float  0.1953125                             # 0x15c5c: model handling value: lift
    .float  0.28515625                           # 0x15c60: model handling value: lift
    .float  2240.0                               # 0x15c64: model handling value: brake
    .float  1.3125                                # 0x15c68: model handling value
    .float  4.03125                              # 0x15c6c: model handling value: final drive
    .float  1.75                                    # 0x15c70: model handling value
    .float  136.0                                 # 0x15c74: model handling value: drive factor
    .float  0.22265625                           # 0x15c78: model handling value: lift
    .float  0.1875                                   # 0x15c7c: model handling value: lift
    .float  0.107421875                          # 0x15c80: model handling value: drag
    .float  3136.0                               # 0x15c84: model handling value: brake
    .float  1.25                                    # 0x15c88: model handling value
    .float  1.46875                              # 0x15c8c: model handling value
    .float  4.1875                                # 0x15c90: model handling value: final drive
    .float  128.0                                    # 0x15c94: model handling value: drive factor
    .float  0.15234375                           # 0x15c98: model handling value: lift
    .float  0.2421875                             # 0x15c9c: model handling value: lift
    .float  0.103515625                          # 0x15ca0: model handling value: drag
    .float  3840.0                                 # 0x15ca4: model handling value: brake
    .float  1.6875                                # 0x15ca8: model handling value
    .float  1.40625                              # 0x15cac: model handling value
    .float  3.625                                  # 0x15cb0: model handling value: final drive
    .float  2.34375                              # 0x15cb4: model handling value
    .float  148.0                                # 0x15cb8: model handling value: drive factor
    .float  0.171875                               # 0x15cbc: model handling value: lift
    .float  0.26171875                           # 0x15cc0: model handling value: lift
    .float  3712.0                                # 0x15cc4: model handling value: brake
    .float  1.125                                  # 0x15cc8: model handling value
    .float  1.84375                              # 0x15ccc: model handling value
    .float  3.5625                                # 0x15cd0: model handling value: final drive
    .float  228.0                                # 0x15cd4: model handling value: drive factor
    .float  0.19921875                           # 0x15cd8: model handling value: lift
    .float  0.1640625                             # 0x15cdc: model handling value: lift
    .float  0.095703125                          # 0x15ce0: model handling value: drag
    .float  2.25                                    # 0x15ce4: model handling value
    .float  3.0625                                # 0x15ce8: model handling value: final drive
    .float  2624.0                               # 0x15cec: model handling value: brake
    .float  256.0                                    # 0x15cf0: model handling value: drive factor
    .float  0.21484375                           # 0x15cf4: model handling value: lift
    .float  0.12890625                           # 0x15cf8: model handling value: lift
    .float  3.75                                    # 0x15cfc: model handling value: final drive
    .float  3008.0                               # 0x15d00: model handling value: brake
    .float  8.625                 # 0x15d04: blend: full factor over the base final drive
    .float  1.40625               # 0x15d08: blend target: tyre friction
    .float  2950.0                # 0x15d0c: blend target: handling pair B
    .float  1.21875               # 0x15d10: blend target: handling pair A
    .float  205.0                 # 0x15d14: blend target: handling value C
    .float  0.34375               # 0x15d18: blend target: lift base
    .float  0.15625               # 0x15d1c: blend target: lift add-on
    .float  12.5                  # 0x15d20: a faster start speed is placed in gear 3
    .float  0.046875              # 0x15d24: rest test: level threshold of the angles
    .float  0.09375               # 0x15d28: rest test: tilt threshold of rows 0 and 1 z
    .space  24
    .float  0.15625               # 0x15d44: side-ratio halving threshold, first fallback
    .float  0.34375               # 0x15d48: second fallback bound
    .float  1.0625                # 0x15d4c: side-ratio growth factor
    .double 0.4375                # 0x15d50: |side-force angle| window of the fallback
    .float  0.21875               # 0x15d58: rolling resistance: least rolling velocity
    .float  0.90625               # 0x15d5c: upright threshold of row 2 z
    .float  57.5                  # 0x15d60: top speed
    .space  4
    .double 3.375                 # 0x15d68: sideways bound: forward speeds at or above
    .double -2.625                # 0x15d70: ... or at or below
    .float  19.375                # 0x15d78: a respawned car's launch speed
    .float  0.5625                # 0x15d7c: steering input scaling: traction offset
    .float  -33.5                 # 0x15d80: least steering angle
    .float  32.75                 # 0x15d84: greatest steering angle
    .float  0.01745329            # 0x15d88: degrees to radians
    .float  1.375                 # 0x15d8c: handbrake yaw kick per unit of steering
    .float  0.3125                # 0x15d90: handbrake yaw follow rate
    .float  2.125                 # 0x15d94: handbrake yaw limit
    .float  0.028125              # 0x15d98: steering spin K1, low-speed decay per unit speed
    .float  0.15625               # 0x15d9c: K2, dead zone and step
    .float  0.84375               # 0x15da0: K3, decay in the dead zone
    .float  0.6875                # 0x15da4: K4, input threshold with flag B
    .float  0.40625               # 0x15da8: K5, step with flag B
    .float  0.96875               # 0x15dac: K6, decay otherwise
    .float  1.3125                # 0x15db0: K7, upper limit
    .float  0.21875               # 0x15db4: K8, yaw gain
    .float  6.25                  # 0x15db8: C0, wheel circumference factor
    .float  0.4375                # 0x15dbc: shift time
    .float  0.8125                # 0x15dc0: wobble: chance of keeping its sign
    .float  12.5                  # 0x15dc4: wobble: least
    .float  180.0                 # 0x15dc8: wobble: most
    .float  15.0                  # 0x15dcc: wobble: reset value
    .float  1.0625                # 0x15dd0: wobble: gain when positive
    .float  1.03125               # 0x15dd4: wobble: gain otherwise
    .float  3.5                   # 0x15dd8: wobble to rpm, driven against the travel
    .float  2.25                  # 0x15ddc: wobble to rpm, slow or braking
    .float  0.75                  # 0x15de0: no engine lag below this speed
    .float  0.40625               # 0x15de4: drift angle: least rolling speed
    .float  57.25                 # 0x15de8: drift angle: angle factor
    .float  2.5                   # 0x15dec: drift angle: fade-out speed
    .float  0.40625               # 0x15df0: drift angle: fade offset
    .float  2.09375               # 0x15df4: drift angle: fade span
    .double 1.8125                # 0x15df8: handbrake yaw band, high
    .double -1.6875               # 0x15e00: handbrake yaw band, low
    .float  0.1875                # 0x15e08: brake: least rolling speed
    .float  0.625                 # 0x15e0c: side-force angle to drift offset
    .float  0.5                   # 0x15e10: side coefficient: least drift angle
    .float  1.1875                # 0x15e14: traction offset
    .float  0.28125               # 0x15e18: few contacts: side slip dead band
    .float  0.4375                # 0x15e1c: few contacts: side force per load
    .float  0.0078125             # 0x15e20: debug gauges: length factor of the normal-force strip
    .float  6.5                   # 0x15e24: ... its width
    .float  0.01171875            # 0x15e28: length factor of the first friction strip
    .float  4.75                  # 0x15e2c: ... its width
    .float  -0.013671875          # 0x15e30: length factor of the second friction strip
    .float  5.25                  # 0x15e34: ... its width
    .double 0.90625               # 0x15e38: debug arrow: |direction z| from which its side axis comes from x
    .float  0.0234375             # 0x15e40: debug arrow: scale
    .float  0.8125                # 0x15e44: debug arrow: gauge limit
    .float  0.015625              # 0x15e48: probe display: scale
    .float  1.0625                # 0x15e4c: probe display: angle factor
    .float  2.375                 # 0x15e50: probe display: gauge limit
    .float  0.0078125             # 0x15e54: wheel-force display: scale
    .float  -0.0625               # 0x15e58: highest box floor
    .float  1.25                  # 0x15e5c: initial bounding radius
    .float  0.875                 # 0x15e60: factor of the contact response limit
    .space  0x15ec4 - 0x15e64
    .float  4875.5                # 0x15ec4: track 8: the first solid window's lower end (to 4960.0)
    .float  5210.25               # 0x15ec8: ... the second window's lower end
    .float  5388.75               # 0x15ecc: ... its upper end
    .float  6101.5                # 0x15ed0: ... the third window's lower end
    .float  6333.25               # 0x15ed4: ... its upper end
    .space  0x15f08 - 0x15ed8
    .float  0.021484375           # 0x15f08: body contacts: rumble per unit of approach speed
    .float  0.6875                # 0x15f0c: ... times crash threshold a: the speed that checks a crash
    .float  1.1875                # 0x15f10: ... the scale of crash thresholds b and c
    .float  0.34375               # 0x15f14: ... an object's +0x3C below it can wreck the car
    .float  0.625                 # 0x15f18: times crash threshold a: an impact this fast marks a crash
    .float  1.375                 # 0x15f1c: times crash threshold b: ... wrecks a held car
    .float  0.001953125           # 0x15f20: levelling: least horizontal length of the tilt's row 1
    .float  -1.25                 # 0x15f24: ... the pitch below it, row 1 z negative
    .float  1.375                 # 0x15f28: ... the pitch below it, row 1 z not negative
    .space  0x15f30 - 0x15f2c
    .double 0.0029296875          # 0x15f30: upper bound of the angles taken as level
    .double -0.00341796875        # 0x15f38: lower bound
    .float  0.921875              # 0x15f40: contact solver: least cosine of body up and ground normal to settle
    .float  0.000732421875        # 0x15f44: ... smallest usable two-contact determinant
    .float  0.59375               # 0x15f48: ... yaw lock: least contact 0 vector along body y
    .float  0.40625               # 0x15f4c: ... yaw lock: the contact 0 vector's z below it
    .float  0.015625              # 0x15f50: K_SUM, least sum of two contact accelerations
    .float  0.0390625             # 0x15f54: K_TAN, least tangent length
    .float  0.828125              # 0x15f58: bypass: least cosine of body up and ground normal
    .float  0.171875              # 0x15f5c: rolling resistance: slip dead band
    .float  1.65625               # 0x15f60: yaw flag: least forward speed
    .space  0x15f78 - 0x15f64
    .double 0.0009765625          # 0x15f78: least |det| of the two-axle model
    .float  -0.09375              # 0x15f80: a wheel deeper than this enters groundWheels
    .float  -11.25                # 0x15f84: gravity in the air (state 2)
    .float  -9.625                # 0x15f88: gravity in the other states
    .float  -0.3125               # 0x15f8c: speed factor of the low-speed turn
    .float  0.0546875             # 0x15f90: aero: drag scale factor
    .float  0.46875               # 0x15f94: aero: lift add-on in game state 2
    .float  0.0234375             # 0x15f98: aero: lift factor on the speed squared
    .float  0.3125                # 0x15f9c: aero: least |v.z| for a travel angle
    .double 1.09375               # 0x15fa0: aero: speed band, upper end
    .double 0.90625               # 0x15fa8: aero: speed band, lower end
    .float  57.5                  # 0x15fb0: aero: travel angle factor, radians to the tested angle
    .float  0.078125              # 0x15fb4: aero: roll-damping switch
    .float  0.4375                # 0x15fb8: contact step: probe height of an obstacle's points
    .float  0.34375               # 0x15fbc: contact step: least hit-normal z of a wheel's ground
    .double 0.001953125           # 0x15fc0: contact step: pose rows square below this ...
    .double -0.0029296875         # 0x15fc8: ... and above this (rows 2 and 1)
    .double -0.00146484375        # 0x15fd0: ... or this (rows 2 and 0)
    .space  0x15fe0 - 0x15fd8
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
    .float  0.15625               # 0x16018: support test: single-contact limit
    .float  0.6875                # 0x1601c: rebound: end angle of a hit
    .float  1.3125                # 0x16020: rebound: release angle
    .float  1.5625                # 0x16024: rebound: side 1 angle
    .float  0.8125                # 0x16028: rebound: side 1 slope
    .float  1.4375                # 0x1602c: rebound: side 2 angle
    .float  0.9375                # 0x16030: rebound: side 2 slope
    .float  0.1875                # 0x16034: wall yaw: least |steering|
    .float  0.625                 # 0x16038: wall yaw: front ramp time
    .float  0.6875                # 0x1603c: wall yaw: front ramp span
    .float  0.5625                # 0x16040: wall yaw: rear ramp time
    .float  0.53125               # 0x16044: wall yaw: rear ramp span
    .float  0.40625               # 0x16048: wall yaw: side start parallel limit
    .float  0.46875               # 0x1604c: wall yaw: side hit parallel limit
    .float  0.75                  # 0x16050: wall yaw: side ramp time
    .float  0.8125                # 0x16054: wall yaw: side ramp span
    .float  4.5                   # 0x16058: scrape drag: least |forward speed|
    .float  0.34375               # 0x1605c: scrape drag: parallel limit
    .float  0.3125                # 0x16060: steering gauges: backing red and green
    .float  0.8125                # 0x16064: boost sound volume factor
    .float  0.5625                # 0x16068: hit track object: aim above the ground found
    .float  0.0859375             # 0x1606c: hit track object: sound volume factor
    .float  1.4375                # 0x16070: toppling: final angle
    .float  0.1171875             # 0x16074: touched track object: sound volume factor
    .float  0.4375                # 0x16078: tilt test: rate factor
    .float  0.6875                # 0x1607c: random cue: volume factor
    .float  7.75                  # 0x16080: forward assist: acceleration
    .float  26.5                  # 0x16084: forward assist: speed limit
    .float  1.625                 # 0x16088: forward assist: window below the boost seconds
    .float  0.375                 # 0x1608c: boost drive
    .float  2.75                  # 0x16090: boostTime of a started boost
    .float  0.09375               # 0x16094: airborne damping fraction
    .float  11.25                 # 0x16098: throttle timer speed limit
    .float  0.6875                # 0x1609c: handling blend scale
    .word   1                     # 0x160a0: chance sound request
    .word   1                     # 0x160a4: random cue request
    .byte   3                     # 0x160a8: crash sound hold
    .space  3
    .hword  0                     # 0x160ac: toppling nodes listed
    .space  2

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
    .float  0.09375               # 0x161a0: CarParams +0xf0 handbrake turn gain
    .float  1.375                 # 0x161a4: CarParams +0xf4 airborne yaw boost
    .space  8
    .float  1.0625                # 0x161b0: CarParams +0x100 steer scale
    .float  45.0                  # 0x161b4: CarParams +0x104 steer speed
    .float  2.5                   # 0x161b8: CarParams +0x108 steer return
    .space  16
    .float  0.21875               # 0x161cc: CarParams +0x11c rolling base
    .float  28.0                  # 0x161d0: CarParams +0x120 rolling surface
    .float  0.015625              # 0x161d4: CarParams +0x124 rolling resistance
    .float  4500.0                # 0x161d8: CarParams +0x128 brake rise
    .float  2600.0                # 0x161dc: CarParams +0x12c brake strength
    .float  950.0                 # 0x161e0: CarParams +0x130 idle rpm
    .float  7250.0                # 0x161e4: CarParams +0x134 max rpm
    .float  6125.0                # 0x161e8: CarParams +0x138 upshift rpm
    .float  3750.0                # 0x161ec: CarParams +0x13c rpm rate, per second
    .space  0x16200 - 0x161f0
    .float  2.75                  # 0x16200: CarParams +0x150 throttle rise
    .float  3.5                   # 0x16204: CarParams +0x154 throttle fall
    .float  180.0                 # 0x16208: CarParams +0x158 drive factor
    .float  0.8125                # 0x1620c: CarParams +0x15c coast factor
    .float  0.6875                # 0x16210: CarParams +0x160 steering assist start
    .float  0.375                 # 0x16214: CarParams +0x164 steering assist gain
    .word   5                     # 0x16218: CarParams +0x168 last gear that shifts up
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
    .space  0x16304 - 0x1627c
    .word   2                     # 0x16304: steering speed by speed: point count
    .float  0.0                   # 0x16308: x0
    .float  4.0                   # 0x1630c: y0
    .float  40.0                  # 0x16310: x1
    .float  1.5                   # 0x16314: y1
    .space  0x163a8 - 0x16318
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
    .space  0x164f0 - 0x16460
    .word   3                     # 0x164f0: friction-circle shaping: point count
    .float  0.0                   # 0x164f4: x0
    .float  0.0                   # 0x164f8: y0
    .float  0.5                   # 0x164fc: x1
    .float  0.4375                # 0x16500: y1
    .float  1.0                   # 0x16504: x2
    .float  1.0                   # 0x16508: y2
    .space  0x16594 - 0x1650c
    .word   2                     # 0x16594: front grip by speed: point count
    .float  0.0                   # 0x16598: x0
    .float  1.25                  # 0x1659c: y0
    .float  50.0                  # 0x165a0: x1
    .float  0.875                 # 0x165a4: y1
    .space  0x16638 - 0x165a8
    .word   2                     # 0x16638: rear grip by speed: point count
    .float  0.0                   # 0x1663c: x0
    .float  1.1875                # 0x16640: y0
    .float  50.0                  # 0x16644: x1
    .float  0.9375                # 0x16648: y1
    .space  0x166dc - 0x1664c
    .word   3                     # 0x166dc: steering response by input: point count
    .float  -1.0                  # 0x166e0: x0
    .float  -0.9375               # 0x166e4: y0
    .float  0.0                   # 0x166e8: x1
    .float  0.0                   # 0x166ec: y1
    .float  1.0                   # 0x166f0: x2
    .float  0.9375                # 0x166f4: y2
    .space  0x16780 - 0x166f8
    .word   4                     # 0x16780: side force by drift angle: point count
    .float  0.0                   # 0x16784: x0
    .float  0.0                   # 0x16788: y0
    .float  6.0                   # 0x1678c: x1
    .float  0.875                 # 0x16790: y1
    .float  20.0                  # 0x16794: x2
    .float  1.0                   # 0x16798: y2
    .float  90.0                  # 0x1679c: x3
    .float  0.75                  # 0x167a0: y3
    .space  0x16824 - 0x167a4
    .word   3                     # 0x16824: curve B, drive by engine speed: point count
    .float  0.0                   # 0x16828: x0
    .float  0.5625                # 0x1682c: y0
    .float  4000.0                # 0x16830: x1
    .float  0.9375                # 0x16834: y1
    .float  7250.0                # 0x16838: x2
    .float  0.6875                # 0x1683c: y2
    .space  0x168c8 - 0x16840
    .word   2                     # 0x168c8: curve A, drive off throttle by target speed: point count
    .float  0.0                   # 0x168cc: x0
    .float  -0.03125              # 0x168d0: y0
    .float  7250.0                # 0x168d4: x1
    .float  -0.1875               # 0x168d8: y1
    .space  0x1696c - 0x168dc
    .word   2                     # 0x1696c: curve C, drive factor by speed: point count
    .float  0.0                   # 0x16970: x0
    .float  1.0                   # 0x16974: y0
    .float  70.0                  # 0x16978: x1
    .float  0.4375                # 0x1697c: y1
    .space  0x16a10 - 0x16980
    .hword  0                     # 0x16a10: the contact solver's car-to-car pass request
    .space  2
    .hword  0                     # 0x16a14: the velocity guard's pass request
    .space  2
    .float  0.25                  # 0x16a18: debug probe vector, car axes
    .float  6.5                   # 0x16a1c:
    .float  -0.75                 # 0x16a20:
    .float  0.0                   # 0x16a24: the probe angle's reference direction
    .float  0.96                  # 0x16a28:
    .float  0.28                  # 0x16a2c:
    .hword  0, 1, 0, 0            # 0x16a30: ground settle: initial floor flags, wheel 1 set
    .hword  0, 0                  # 0x16a38: contact step: MODL's face outputs before a test
    .float  0.6875                # 0x16a3c: ... and its two fraction outputs
    .float  0.8125                # 0x16a40:
    .float  0.015625              # 0x16a44: levelling A of wheel 0
    .float  -0.03125              # 0x16a48: levelling A of wheel 1
    .float  0.046875              # 0x16a4c: levelling A of wheel 2
    .float  -0.0625               # 0x16a50: levelling A of wheel 3
    .float  0.0078125             # 0x16a54: levelling B of wheel 0
    .float  0.0234375             # 0x16a58: levelling B of wheel 1
    .float  -0.0390625            # 0x16a5c: levelling B of wheel 2
    .float  0.0546875             # 0x16a60: levelling B of wheel 3
    .float  0.625                 # 0x16a64: debris parameters
    .float  -1.5                  # 0x16a68: 
    .float  2.375                 # 0x16a6c: 
    .space  32
    .float  -1.0                  # 0x16a90: water sound handle: idle
    .byte   255                   # 0x16a94: its channel: none
    .space  3
    .float  -1.0                  # 0x16a98: hit track object sound handle
    .byte   255                   # 0x16a9c: its channel
    .space  3
    .float  -1.0                  # 0x16aa0: touched track object sound handle
    .byte   255                   # 0x16aa4: its channel
    .space  3
    .float  -1.0                  # 0x16aa8: wreck sound handle
    .byte   255                   # 0x16aac: its channel
    .space  3
    .float  -1.0                  # 0x16ab0: boost sound handle
    .byte   255                   # 0x16ab4: its channel
    .space  3
    .word   7                     # 0x16ab8: the second debug drawer's switch, on
    .space  52
    .byte   9, 255                  # 0x16AF0: the emitter the shutdown stops, and none second
    .space  0x16B00 - 0x16AF2

    .bss
    .space  0x16BF8 - 0x16B00
