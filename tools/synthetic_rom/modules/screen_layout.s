# The screen layout: 8 export slots (the last two its state's addresses), code to 0x4C0,
# the layout table to 0x6C8, and the cleared state and borders-off word to 0x6EC. The
# layouts are deliberately uneven: no viewport or border has the customary edges.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "scrn"
    .popsection
    .include "engine_module.inc"
    engine_module 8, 0x4C0, 0x24

    # One record a layout: views, borders, whether layout 0's borders come first; four
    # viewports and four borders, each x0, x1, y0, y1.
    # 0x4C0, layout 0: the whole screen but a frame, and a bar top and bottom.
    .half   1, 2, 0      # views, borders, layout 0's borders first
    .half   3, 317, 5, 236, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0  # viewports (x0, x1, y0, y1)
    .half   0, 320, 0, 4, 0, 320, 237, 240, 0, 0, 0, 0, 0, 0, 0, 0  # borders
    # 0x506, layout 1, one player's (the front end's and a one-player race's): a view over the
    # whole screen, under layout 0's bars and two thin side borders. The view reaches the
    # screen's edges because the port drops black fill strips at the scissor's edges: borders
    # alone there would leave what an earlier frame drew (nothing clears what no view covers).
    .half   1, 2, 1      # views, borders, layout 0's borders first
    .half   0, 320, 0, 240, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0  # viewports (x0, x1, y0, y1)
    .half   0, 2, 0, 240, 318, 320, 0, 240, 0, 0, 0, 0, 0, 0, 0, 0  # borders
    # 0x54C, layout 2, two players': two views one above the other, split by a bar, after layout 0's.
    .half   2, 1, 1      # views, borders, layout 0's borders first
    .half   3, 317, 123, 236, 3, 317, 5, 117, 0, 0, 0, 0, 0, 0, 0, 0  # viewports (x0, x1, y0, y1)
    .half   0, 320, 118, 122, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0  # borders
    # 0x592, layout 3: three views, the third across the bottom.
    .half   3, 2, 1      # views, borders, layout 0's borders first
    .half   1, 157, 121, 238, 163, 319, 121, 238, 1, 319, 2, 115, 0, 0, 0, 0  # viewports (x0, x1, y0, y1)
    .half   0, 320, 116, 120, 158, 162, 121, 240, 0, 0, 0, 0, 0, 0, 0, 0  # borders
    # 0x5D8, layout 4: four quarters and four borders.
    .half   4, 4, 0      # views, borders, layout 0's borders first
    .half   1, 157, 121, 238, 163, 319, 121, 238, 1, 157, 2, 115, 163, 319, 2, 115  # viewports (x0, x1, y0, y1)
    .half   0, 320, 116, 120, 158, 162, 0, 240, 0, 320, 0, 1, 0, 320, 239, 240  # borders
    # 0x61E, layout 5: no views, only layout 0's borders.
    .half   0, 0, 1      # views, borders, layout 0's borders first
    .half   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0  # viewports (x0, x1, y0, y1)
    .half   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0  # borders
    # 0x664, layout 6: an inset view boxed by four borders.
    .half   1, 4, 0      # views, borders, layout 0's borders first
    .half   41, 279, 31, 209, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0  # viewports (x0, x1, y0, y1)
    .half   40, 280, 30, 31, 40, 280, 209, 210, 40, 41, 30, 210, 279, 280, 30, 210  # borders
    .space  0x6C8 - 0x6AA           # to the end of the image
