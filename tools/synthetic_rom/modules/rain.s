# The rain module: 10 export slots (the last a data cell), code to 0x15F0, its constants
# (deliberately unusual) from 0x15F0 to 0x16B0, then the suspend word, the sound handle,
# the zone list's head and the instance table in the zero-initialised data to 0x16E8.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "rain"
    .popsection
    .include "engine_module.inc"
    engine_module 10, 0x15F0, 0x38

    .text
    .float  0.015625                # 0x15F0: unit of a progress zone's key
    .float  3.0                     # 0x15F4: a turn above this ...
    .float  6.25                    # 0x15F8: ... is taken from this
    .float  -3.0                    # 0x15FC: a turn below this ...
    .float  6.25                    # 0x1600: ... gets this added
    .float  0.375                   # 0x1604: depth factor of forward motion
    .float  0.625                   # 0x1608: fall factor of drifting drops
    .float  0.3125                  # 0x160C: vertical velocity factor of drifting drops
    .float  0.1875                  # 0x1610: smallest horizontal step that picks a streak cell
    .float  0.6875                  # 0x1614: grey of streak drops
    .float  0.5625                  # 0x1618: red of drifting drops
    .float  0.8125                  # 0x161C: green of drifting drops
    .float  0.125                   # 0x1620: streak cell 0's slope threshold
    .float  0.375                   # 0x1624: streak cell 1's slope threshold
    .float  0.75                    # 0x1628: streak cell 2's slope threshold
    .float  1.25                    # 0x162C: streak cell 3's slope threshold
    .float  1.875                   # 0x1630: streak cell 4's slope threshold
    .float  2.625                   # 0x1634: streak cell 5's slope threshold
    .float  3.5                     # 0x1638: streak cell 6's slope threshold
    .float  4.5                     # 0x163C: streak cell 7's slope threshold
    .float  5.625                   # 0x1640: streak cell 8's slope threshold
    .float  6.875                   # 0x1644: streak cell 9's slope threshold
    .float  8.25                    # 0x1648: streak cell 10's slope threshold
    .float  9.75                    # 0x164C: streak cell 11's slope threshold
    .float  11.375                  # 0x1650: streak cell 12's slope threshold
    .float  13.125                  # 0x1654: streak cell 13's slope threshold
    .float  15.0                    # 0x1658: streak cell 14's slope threshold
    .float  17.0                    # 0x165C: streak cell 15's slope threshold
    .float  19.125                  # 0x1660: streak cell 16's slope threshold
    .float  21.375                  # 0x1664: streak cell 17's slope threshold
    .float  23.75                   # 0x1668: streak cell 18's slope threshold
    .float  26.25                   # 0x166C: streak cell 19's slope threshold
    .float  28.875                  # 0x1670: streak cell 20's slope threshold
    .float  31.625                  # 0x1674: streak cell 21's slope threshold
    .float  34.5                    # 0x1678: streak cell 22's slope threshold
    .float  37.5                    # 0x167C: streak cell 23's slope threshold
    .float  40.625                  # 0x1680: streak cell 24's slope threshold
    .float  43.875                  # 0x1684: streak cell 25's slope threshold
    .float  47.25                   # 0x1688: streak cell 26's slope threshold
    .float  50.75                   # 0x168C: streak cell 27's slope threshold
    .float  54.375                  # 0x1690: streak cell 28's slope threshold
    .float  58.125                  # 0x1694: streak cell 29's slope threshold
    .float  62.0                    # 0x1698: streak cell 30's slope threshold
    .float  66.0                    # 0x169C: streak cell 31's slope threshold
    .space  0x16B0 - 0x16A0
