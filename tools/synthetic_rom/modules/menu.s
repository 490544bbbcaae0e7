# The menu module: 17 export slots, code to 0x1660, then its stick thresholds, the
# pulsing text's level and direction and the value stepper's countdown. The values are
# deliberately unusual: thresholds that differ in size on every side, a pulse that
# starts at 195 going down, and a countdown that is still running at load.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "menu"
    .popsection
    .include "engine_module.inc"
    engine_module 17, 0x1660, 0

    .float  0.3125                  # 0x1660: stick y above it is up
    .float  -0.4375                 # 0x1664: stick y below it is down
    .float  -0.5625                 # 0x1668: stick x below it is left
    .float  0.6875                  # 0x166C: stick x above it is right
    .half   195, 0                  # 0x1670: pulse level
    .half   0, 0                    # 0x1674: pulse direction, falling
    .byte   2, 0, 0, 0              # 0x1678: repeat countdown
