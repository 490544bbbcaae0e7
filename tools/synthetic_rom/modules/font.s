# The font module: 11 export slots, code to 0x980, then its initialised data: the sprite
# template every text is drawn with (its bitmap list pointer relocated to the list at
# the start of the zero-initialised data), the colour bytes (deliberately odd) and the
# scales, the queue's words; the bitmap list, the text queue, the drawn total and the
# neighbours' tables in the zero-initialised data to 0x2570.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "FONT"
    .popsection
    .include "engine_module.inc"
    engine_module 11, 0x980, 0x1B70

    .half   0, 0                    # 0x980: x, y
    .half   0, 0                    # 0x984: width, height
    .float  1.0, 1.0                # 0x988: scales
    .half   0, 0                    # 0x990: spacing
    .half   0x0010                  # 0x994: attributes: scaled
    .half   0x0123                  # 0x996: depth
    .byte   0xFF, 0xFF, 0xFF, 0xFF  # 0x998: colour
    .half   0, 0                    # 0x99C: palette start and count
    .word   0                       # 0x9A0: palette
    .half   0, 1                    # 0x9A4: attached
    .half   0                       # 0x9A8: bitmap count
    .half   50                      # 0x9AA: list size
    .half   14, 14                  # 0x9AC: row height, load height: the image's tallest glyphs (the HUD's numbers)
    .byte   0, 0                    # 0x9B0: texel format and size
    .half   0
    .word   module_state            # 0x9B4: the bitmap list at 0xA00
    .word   0, 0                    # 0x9B8: display list start and next
    .half   0, 0                    # 0x9C0: fractions
    .byte   0xC8, 0, 0, 0           # 0x9C4: red
    .byte   0x64, 0, 0, 0           # 0x9C8: green
    .byte   0x32, 0, 0, 0           # 0x9CC: blue
    .byte   0xE6, 0, 0, 0           # 0x9D0: alpha
    .word   0, 0                    # 0x9D4
    # The scales a text is measured and drawn at until a caller sets its own: 1 by 1, as the
    # game's pages expect; the menu centres its first item (and the attract demo its prompt)
    # before anything has set a scale.
    .float  1.0                     # 0x9DC: scale x
    .float  1.0                     # 0x9E0: scale y
    .word   0                       # 0x9E4: default advance
    .word   0                       # 0x9E8: queued count
    .word   0                       # 0x9EC: current font
    .word   -1                      # 0x9F0: frame toggle
    .word   0, 0, 0                 # 0x9F4
