# The file reader: 5 export slots, code to 0x4F0, its name tables and extension texts to
# 0x624, and the open file with its 4096-byte buffer cleared to 0x1638. The extensions are
# not in the usual order, one key is named under two extensions, one (extension, key) pair
# twice with different assets (the first counts), one key holds a name's terminating zero,
# and the placement file of the image's course ("places/stad.plc") is raw data asset 1.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "filr"
    .popsection
    .include "engine_module.inc"
    engine_module 5, 0x4F0, 0x1014

    .word   extension_0, extension_1, extension_2   # 0x4F0: the extension texts by index
    # 0x4FC: 23 names: extension index, key (the base name's first four characters), asset id
    .word   1, 0x61726E41, 7        # arnA.scene: an asset the directory lacks
    .word   0, 0x73746164, 5        # stad.tk
    .word   2, 0x73746164, 1        # stad.plc: the course's placement file
    .word   2, 0x73746164, 9        # stad.plc again: never reached
    .word   2, 0x6D703031, 3        # mp01.plc
    .word   1, 0x73633035, 15
    .word   1, 0x73633036, 16
    .word   1, 0x73633037, 17
    .word   1, 0x73633038, 18
    .word   1, 0x73633039, 19
    .word   1, 0x73633130, 20
    .word   1, 0x73633131, 21
    .word   1, 0x73633132, 22
    .word   1, 0x73633133, 23
    .word   1, 0x73633134, 24
    .word   1, 0x73633135, 25
    .word   1, 0x73633136, 26
    .word   1, 0x73633137, 27
    .word   1, 0x73633138, 28
    .word   1, 0x73633139, 29
    .word   1, 0x73633230, 30
    .word   0, 0x2E746B00, 2        # ".tk" with its end: only a read past the name reaches it
    .word   0, 0x6C617374, 2        # last.tk: the last entry
extension_0:
    .asciz  "tk"
extension_1:
    .asciz  "scene"
extension_2:
    .asciz  "plc"
    .space  7                       # to 0x624
