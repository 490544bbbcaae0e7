# The particle effect module: 20 export slots, code to 0x4D40, its constants and the
# clock's first value (deliberately unusual) from 0x4D40 to 0x4FA0, then the table's
# variables, the neighbours' table words and the random direction table in the
# zero-initialised data to 0x5BD8. The constants continue the code section, so that they
# start at 0x4D40 as the module's code expects.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "UPFX"
    .popsection
    .include "engine_module.inc"
    engine_module 20, 0x4D40, 0xC38

    .text
    .float  0.375                   # 0x4D40: the start time of qzUpfxStart
    .float  0.625                   # 0x4D44: the age an emitter must pass to be stolen
    .space  0x4E20 - 0x4D48
    .float  0.0125                  # 0x4E20: turns the width and length factors back
    .space  0x4EF4 - 0x4E24
    .float  1.5                     # 0x4EF4: the random angle scale
    .float  0.75                    # 0x4EF8: path near distance
    .float  0.625                   # 0x4EFC: path fade start
    .float  1.0                     # 0x4F00: current key weight scale
    .float  1.0                     # 0x4F04: next key weight scale
    .float  0.96875                 # 0x4F08: weight when the next key is absent
    .float  0.0000152587890625      # 0x4F0C: path alpha scale (1 / 65536)
    .double 0.001953125             # 0x4F10: upper end of the band without division
    .double -0.001953125            # 0x4F18: its lower end
    .float  1020.0                  # 0x4F20: path screen depth scale
    .float  0.75                    # 0x4F24: trail near distance
    .float  0.6875                  # 0x4F28: trail fade start
    .float  0.0078125               # 0x4F2C: trail width scale with a width table
    .float  0.015625                # 0x4F30: trail width scale without
    .float  0.0234375               # 0x4F34: trail length scale
    .float  1012.0                  # 0x4F38: trail screen depth scale
    .float  0.4375                  # 0x4F3C: the sprite triangle's half base
    .float  2.5                     # 0x4F40: the effect clock's first value
    .space  0x4FA0 - 0x4F44
