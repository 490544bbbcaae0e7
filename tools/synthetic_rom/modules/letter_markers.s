# The letter marker module: three export slots and code to 0x480, then its initialised
# data to 0x500 (the table of 6 kinds: model id, an unread word, red, green and blue) and
# its state zero-initialised to 0x510 (the record block's address at 0x504). Every kind has
# its own model id and colour, none of them a round value.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "lttr"
    .popsection
    .include "engine_module.inc"
    engine_module 3, 0x480, 0x10
    .org    0x480 - 0x480
    # 0x480: MarkerKind[6]
    .word   3411, 0xc0de0000
    .float  0.203125, 0.96875, 0.0078125   # kind 0
    .word   3422, 0xc0de0001
    .float  0.21875, 0.9375, 0.1953125   # kind 1
    .word   3433, 0xc0de0002
    .float  0.234375, 0.90625, 0.3828125   # kind 2
    .word   3444, 0xc0de0003
    .float  0.25, 0.875, 0.5703125   # kind 3
    .word   3455, 0xc0de0004
    .float  0.265625, 0.84375, 0.7578125   # kind 4
    .word   3466, 0xc0de0005
    .float  0.28125, 0.8125, 0.1328125   # kind 5
    .org    0x500 - 0x480
