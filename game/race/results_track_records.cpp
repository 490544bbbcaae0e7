// The current track's five best times: entering a time (the entries behind it move down,
// the fifth is lost, the player's name goes with it) and the place a time would take.
#include "game/kit/guest_arguments.h"
#include "game/race/results_calls.h"
#include "qev/translated_function.h"

namespace results_track_records_cpp {

using namespace game::race::results;
using game::kit::guest_f32;

uint32_t time_at(uint32_t record, uint32_t place) { return record + track_record::times + 4 * place; }
uint32_t name_at(uint32_t record, uint32_t place) { return record + track_record::names + track_record::name_bytes * place; }

/// The place `time` takes: behind every time it does not beat, so a tie goes behind.
int32_t place_of(uint8_t* rdram, uint32_t record, float time) {
    int32_t place = no_place;
    for (int32_t i = track_record::places - 1; i >= 0; --i) {
        if (time < guest_f32(rdram, time_at(record, u(i)))) {
            place = i;
        }
    }
    return place;
}

TRELIC_FUNC void resu_insertTrackRecord(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float time = game::kit::Arguments(rdram, ctx).single(0);
    const uint32_t record = current_track_record(rdram, ctx);
    const int32_t place = place_of(rdram, record, time);
    for (int32_t j = track_record::places - 2; j >= place; --j) {
        game::kit::guest_put_f32(rdram, time_at(record, u(j + 1)), guest_f32(rdram, time_at(record, u(j))));
        game::kit::copy_guest_bytes(rdram, name_at(record, u(j + 1)), name_at(record, u(j)), track_record::name_bytes);
    }
    if (place < no_place) {
        game::kit::guest_put_f32(rdram, time_at(record, u(place)), time);
        game::kit::copy_guest_bytes(rdram, name_at(record, u(place)), globals::player_name, track_record::name_bytes);
    }
    game::kit::return_signed(ctx, place);
}

TRELIC_FUNC void resu_rankTrackRecord(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float time = game::kit::Arguments(rdram, ctx).single(0);
    const int32_t place = place_of(rdram, current_track_record(rdram, ctx), time);
    game::kit::return_signed(ctx, place < no_place ? place + 1 : 0);
}

} // namespace results_track_records_cpp
