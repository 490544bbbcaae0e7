# The screen layout: 8 export slots (the last two its state's addresses), code to 0x4C0,
# the layout table to 0x6C8, and the cleared state and borders-off word to 0x6EC. The
# layouts' borders are deliberately uneven: none has the customary edges.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "scrn"
    .popsection
    .include "engine_module.inc"
    engine_module 8, 0x4C0, 0x24

    # One record a layout: views, borders, whether layout 0's borders come first; four
    # viewports and four borders, each x0, x1, y0, y1.
    # A viewport is x0 <= x < x1, y0 <= y < y1 (rows up from the bottom); a border fills x0..x1,
    # y0..y1 with both ends in. Every layout's views and borders cover the whole screen, and
    # never by a black border alone at an edge: the port drops those as overscan strips, and
    # nothing else clears what no view covers (boot memory's fill would show there).
    # 0x4C0, layout 0: the whole screen under a bar top and bottom.
    .half   1, 2, 0      # views, borders, layout 0's borders first
    .half   0, 320, 0, 240, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0  # viewports (x0, x1, y0, y1)
    .half   0, 320, 0, 4, 0, 320, 237, 240, 0, 0, 0, 0, 0, 0, 0, 0  # borders
    # 0x506, layout 1, one player's (the front end's and a one-player race's): a view over the
    # whole screen, under layout 0's bars and two thin side borders.
    .half   1, 2, 1      # views, borders, layout 0's borders first
    .half   0, 320, 0, 240, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0  # viewports (x0, x1, y0, y1)
    .half   0, 2, 0, 240, 318, 320, 0, 240, 0, 0, 0, 0, 0, 0, 0, 0  # borders
    # 0x54C, layout 2, two players': two views one above the other, split by a bar, after layout 0's.
    .half   2, 1, 1      # views, borders, layout 0's borders first
    .half   0, 320, 123, 240, 0, 320, 0, 118, 0, 0, 0, 0, 0, 0, 0, 0  # viewports (x0, x1, y0, y1)
    .half   0, 320, 118, 122, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0  # borders
    # 0x592, layout 3: three views, the third across the bottom.
    .half   3, 2, 1      # views, borders, layout 0's borders first
    .half   0, 158, 121, 240, 163, 320, 121, 240, 0, 320, 0, 116, 0, 0, 0, 0  # viewports (x0, x1, y0, y1)
    .half   0, 320, 116, 120, 158, 162, 121, 240, 0, 0, 0, 0, 0, 0, 0, 0  # borders
    # 0x5D8, layout 4: four quarters and four borders.
    .half   4, 4, 0      # views, borders, layout 0's borders first
    .half   0, 158, 121, 240, 163, 320, 121, 240, 0, 158, 0, 116, 163, 320, 0, 116  # viewports (x0, x1, y0, y1)
    .half   0, 320, 116, 120, 158, 162, 0, 240, 0, 320, 0, 1, 0, 320, 239, 240  # borders
    # 0x61E, layout 5: no views, only layout 0's borders.
    .half   0, 0, 1      # views, borders, layout 0's borders first
    .half   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0  # viewports (x0, x1, y0, y1)
    .half   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0  # borders
    # 0x664, layout 6 (the attract intro's): an inset view in a surround of four borders over
    # the rest of the screen, each wider than the strips the port drops.
    .half   1, 4, 0      # views, borders, layout 0's borders first
    .half   41, 279, 31, 209, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0  # viewports (x0, x1, y0, y1)
    .half   0, 320, 0, 30, 0, 320, 209, 240, 0, 40, 31, 208, 279, 320, 31, 208  # borders
    .space  0x6C8 - 0x6AA           # to the end of the image
