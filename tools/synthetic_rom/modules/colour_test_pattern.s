# The colour test pattern: 3 export slots, code to 0x510, then the pattern's layout. The
# values are deliberately unusual: band edges and stripe widths with fractions, so that
# every stripe's edges come from truncating a float sum, and gaps between the stripes.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "cbar"
    .popsection
    .include "engine_module.inc"
    engine_module 3, 0x510, 0

    .float  150.75                  # 0x510: the top band's lower edge
    .word   0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A  # not read
    .float  33.5                    # 0x530: top stripe width
    .float  37.25                   # 0x534: top stripe step
    .float  131.5                   # 0x538: the middle band's upper edge
    .word   0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A  # not read
    .float  36.75                   # 0x558: middle stripe width
    .float  39.125                  # 0x55C: middle stripe step
    .float  9.75                    # 0x560: grey patch width and step
