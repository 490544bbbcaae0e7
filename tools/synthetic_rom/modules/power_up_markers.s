# The power-up marker module: three export slots and code to 0x3C0, then its initialised
# data to 0x4D0 (the table of 13 kinds: model id, an unread word, red, green and blue) and
# its state zero-initialised to 0x4E0 (the record block's address at 0x4D4). Every kind has
# its own model id and colour, none of them a round value.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "pwup"
    .popsection
    .include "engine_module.inc"
    engine_module 3, 0x3C0, 0x10
    .org    0x3C0 - 0x3C0
    # 0x3C0: MarkerKind[13]
    .word   3301, 0xc0de0000
    .float  0.109375, 0.96875, 0.0078125   # kind 0
    .word   3308, 0xc0de0001
    .float  0.125, 0.9375, 0.1953125   # kind 1
    .word   3315, 0xc0de0002
    .float  0.140625, 0.90625, 0.3828125   # kind 2
    .word   3322, 0xc0de0003
    .float  0.15625, 0.875, 0.5703125   # kind 3
    .word   3329, 0xc0de0004
    .float  0.171875, 0.84375, 0.7578125   # kind 4
    .word   3336, 0xc0de0005
    .float  0.1875, 0.8125, 0.1328125   # kind 5
    .word   3343, 0xc0de0006
    .float  0.203125, 0.78125, 0.3203125   # kind 6
    .word   3350, 0xc0de0007
    .float  0.21875, 0.75, 0.5078125   # kind 7
    .word   3357, 0xc0de0008
    .float  0.234375, 0.71875, 0.6953125   # kind 8
    .word   3364, 0xc0de0009
    .float  0.25, 0.6875, 0.0703125   # kind 9
    .word   3371, 0xc0de000a
    .float  0.265625, 0.65625, 0.2578125   # kind 10
    .word   3378, 0xc0de000b
    .float  0.28125, 0.625, 0.4453125   # kind 11
    .word   3385, 0xc0de000c
    .float  0.296875, 0.59375, 0.6328125   # kind 12
    .org    0x4D0 - 0x3C0
