// Entry points of the console library's controller and rumble routines.
#include "pallix/entry_arguments.h"
#include "pallix/controller.h"
#include "pallix/libultra_entry_points.h"

// The connection bits are gathered in a host byte, since cont_init takes a host pointer, and
// stored at the guest address afterwards. The status records are already written by then.
TRELIC_FUNC void osContInit_trelic(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t mq = pallix::entry::word(rdram, ctx, 0);
    const uint32_t bit_pattern_address = pallix::entry::word(rdram, ctx, 1);
    const uint32_t status = pallix::entry::word(rdram, ctx, 2);
    uint8_t bit_pattern = 0;
    const int32_t result = pallix::cont_init(rdram, mq, &bit_pattern, status);
    trelic::mem_bu(rdram, bit_pattern_address) = bit_pattern;
    pallix::entry::return_signed(ctx, result);
}

// The SI message is posted before this returns, so the game may wait on its queue straight away.
TRELIC_FUNC void osContStartQuery_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::entry::return_signed(ctx, pallix::cont_start_query(rdram, pallix::entry::word(rdram, ctx, 0)));
}

// Sets no return value; the outcome for each port is in the error byte of its status record.
TRELIC_FUNC void osContGetQuery_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::cont_get_query(rdram, pallix::entry::word(rdram, ctx, 0));
}

// The result is always 0. Whether a port delivered input shows only when the data is fetched with
// osContGetReadData_trelic.
TRELIC_FUNC void osContStartReadData_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::entry::return_signed(ctx, pallix::cont_start_read_data(rdram, pallix::entry::word(rdram, ctx, 0)));
}

TRELIC_FUNC void osContGetReadData_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::write_cont_read_data(rdram, pallix::entry::word(rdram, ctx, 0));
}

// The argument goes on as a full word; cont_set_ch does the narrowing and capping.
TRELIC_FUNC void osContSetCh_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::entry::return_signed(ctx, pallix::cont_set_ch(pallix::entry::word(rdram, ctx, 0)));
}

// The third argument is read as signed, unlike the first two, to match what motor_init is given
// here.
TRELIC_FUNC void osMotorInit_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::entry::return_signed(ctx, pallix::motor_init(rdram, pallix::entry::word(rdram, ctx, 0),
                                                         pallix::entry::word(rdram, ctx, 1),
                                                         pallix::entry::signed_word(rdram, ctx, 2)));
}

TRELIC_FUNC void __osMotorAccess_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::entry::return_signed(ctx, pallix::motor_access(rdram, pallix::entry::word(rdram, ctx, 0),
                                                           pallix::entry::word(rdram, ctx, 1)));
}

// Start and stop take just one guest address, so the motor to act on must be found from it.
TRELIC_FUNC void osMotorStart_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::entry::return_signed(ctx, pallix::motor_start(rdram, pallix::entry::word(rdram, ctx, 0)));
}

TRELIC_FUNC void osMotorStop_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::entry::return_signed(ctx, pallix::motor_stop(rdram, pallix::entry::word(rdram, ctx, 0)));
}
