# The ground shadow module: 6 export slots, code to 0xB00, its constants and tables
# (deliberately unusual) from 0xB00 to 0xB80, then the pool's address in the
# zero-initialised data to 0xB88.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "shad"
    .popsection
    .include "engine_module.inc"
    engine_module 6, 0xB00, 0x8

    .text
    .float  0.125                   # 0xB00: least up component of a casting light
    .float  0.375                   # 0xB04: the tint's weight
    .float  2.5                     # 0xB08: the lift before the ground probe
    .float  0.3125                  # 0xB0C: the least axis scale
    .float  0.0625                  # 0xB10: the pull towards the camera
    .float  0.015625                # 0xB14: the frame's size factor (vertex units to world)
    .float  0.046875                # 0xB18: the least drawn opacity
    .space  0xB20 - 0xB1C
    # 0xB20: the quad's corners (x, y, z)
    .float  -192.0, -384.0, 3.0
    .float  192.0, -384.0, 3.0
    .float  192.0, 384.0, 3.0
    .float  -192.0, 384.0, 3.0
    # 0xB50: their texture coordinates (s, t)
    .float  0.0, 0.0
    .float  1008.0, 0.0
    .float  1008.0, 2016.0
    .float  0.0, 2016.0
    .space  0xB80 - 0xB70
