# The texture viewer's module in the shape of the game's: 4 export slots, code to 0xC10,
# its texts to 0xC90 (the id's format, the window's title, the panel's name and the rows'
# labels), then the zero-initialised variables to 0xCD0, which the entry sets.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "txtv"
    .popsection
    .include "engine_module.inc"
    engine_module 4, 0xC10, 0x40

data_start:
    .asciz  "#%d"                   # 0xC10: the texture id
    .org    data_start + (0xC14 - 0xC10)
    .asciz  "TEXTURE VIEW"          # 0xC14: the window's title
    .org    data_start + (0xC24 - 0xC10)
    .asciz  "PICTURE"               # 0xC24: the panel's name
    .org    data_start + (0xC34 - 0xC10)
    .asciz  "TEXTURE"               # 0xC34: the texture row
    .org    data_start + (0xC40 - 0xC10)
    .asciz  "ID?"                   # 0xC40: the texture slider's first label
    .org    data_start + (0xC44 - 0xC10)
    .asciz  "S SCALE"               # 0xC44: the value rows
    .org    data_start + (0xC54 - 0xC10)
    .asciz  "T SCALE"
    .org    data_start + (0xC64 - 0xC10)
    .asciz  "RED"
    .org    data_start + (0xC68 - 0xC10)
    .asciz  "GREEN"
    .org    data_start + (0xC70 - 0xC10)
    .asciz  "BLUE"
    .org    data_start + (0xC78 - 0xC10)
    .asciz  "ALPHA"
    .org    data_start + (0xC90 - 0xC10)
