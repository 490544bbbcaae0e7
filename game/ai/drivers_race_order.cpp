// The race order: every racer, AI and human, has a node in one list sorted by race
// distance from the last place (the head) to the leader (the tail). A racer's update
// records its finish time the frame it passes the race length (moved back to the moment
// it crossed, by its speed of the frame before), then takes its node out and puts it
// back after the last racer at or behind its distance. Positions count from the leader,
// skipping racers whose car record keeps them out of the counts; the results put the
// finishers in the order of their times.
#include <array>
#include <bit>
#include <cstdint>

#include "game/ai/drivers.h"
#include "game/ai/drivers_calls.h"
#include "game/car/car.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace drivers_race_order_cpp {

using namespace game::ai::drivers;
namespace kit = game::kit;
namespace cara_slot = game::car::car::slot;

namespace {

// Speed that the previous frame's speed must exceed before the finish time is interpolated; at or
// below it the division would give a huge correction, or divide by zero, so the plain race clock
// is kept.
constexpr float least_interpolated_speed = 5.0f;

uint32_t word_of(uint8_t* rdram, uint32_t node, uint32_t field) {
    return kit::guest_word(rdram, node + field);
}

// The node holds the address of a track position, not a copy of its distance, so this reads the
// value as it stands at the call. The node's track_pos must already be set.
float distance_of(uint8_t* rdram, uint32_t node) {
    return kit::guest_f32(rdram, word_of(rdram, node, rank_node::track_pos) + tdta::track_pos::distance);
}

// A time of exactly 0.0 stands for a racer that has not finished yet.
float finish_of(uint8_t* rdram, uint32_t node) {
    return kit::guest_f32(rdram, node + rank_node::finish_time);
}

/// Whether the racer's car record keeps it out of the position counts.
bool uncounted(uint8_t* rdram, uint32_t node) {
    const uint32_t standing = kit::guest_word(rdram, word_of(rdram, node, rank_node::car) + car_record::standing);
    // MENDED: a car record without its standing record was read at address 0; it counts.
    return standing != 0 && kit::guest_u8(rdram, standing + car_record::uncounted) != 0;
}

/// The list from the head (last place) to the tail (the leader).
struct Order {
    std::array<uint32_t, max_racers> nodes{};
    uint32_t count = 0;
};

// Copies the links into an array, stopping at max_racers so that the array cannot be overrun
// however long the chain is.
Order read_order(uint8_t* rdram) {
    Order order;
    for (uint32_t n = module.cells(rdram).u32(state::order_head); n != 0 && order.count < max_racers;
         n = word_of(rdram, n, rank_node::ahead)) {
        order.nodes[order.count++] = n;
    }
    return order;
}

// Rebuilds both links of each node and both list ends from the array alone, so earlier link values
// don't matter. An empty order clears head and tail to 0.
void write_order(uint8_t* rdram, const Order& order) {
    const kit::GuestRecord s = module.cells(rdram);
    for (uint32_t k = 0; k < order.count; ++k) {
        kit::guest_word(rdram, order.nodes[k] + rank_node::behind) = k > 0 ? order.nodes[k - 1] : 0;
        kit::guest_word(rdram, order.nodes[k] + rank_node::ahead) = k + 1 < order.count ? order.nodes[k + 1] : 0;
    }
    s.set_u32(state::order_head, order.count > 0 ? order.nodes[0] : 0);
    s.set_u32(state::order_tail, order.count > 0 ? order.nodes[order.count - 1] : 0);
}

} // namespace

// Takes the next node of a fixed array and lets aimd_updateRacer put it in its place. Returns the
// node's address, or 0 when the array is full.
TRELIC_FUNC void aimd_addRacer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const float speed = args.single(0);
    const uint32_t pos = args.word(1);
    const uint32_t car = args.word(2);
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t taken = s.s32(state::node_count);
    if (taken >= max_racers) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const uint32_t node = module.address_of(state::rank_nodes) + static_cast<uint32_t>(taken) * rank_node::size;
    s.set_s32(state::node_count, taken + 1);
    const kit::GuestRecord n(rdram, node);
    // A zero driver marks a human in aimd_findBestHuman; the set-up of an AI driver writes its own
    // record here after this call returns.
    n.set_u32(rank_node::driver, 0);
    // The links must be zero before the update below, which unlinks first: stale links would make
    // aimd_unlinkRacer write into other nodes.
    n.set_u32(rank_node::behind, 0);
    n.set_u32(rank_node::ahead, 0);
    n.set_u32(rank_node::car, car);
    n.set_f32(rank_node::finish_time, 0.0f);
    // The speed came in as a float argument but aimd_updateRacer reads it as a word, so its bit
    // pattern is passed.
    module.call(rdram, ctx, aimd_updateRacer_offset, {node, bits(speed), pos});
    kit::return_unsigned(ctx, node);
}

// Stamps the finish if it is due, stores the new speed and position, then moves the node by
// unlinking it and searching up from the head for its new place.
TRELIC_FUNC void aimd_updateRacer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t node = args.word(0);
    const float speed = std::bit_cast<float>(args.word(1));
    const uint32_t pos = args.word(2);
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord n(rdram, node);
    const float d = kit::guest_f32(rdram, pos + tdta::track_pos::distance);
    const float length = kit::guest_f32(rdram, game_settings::race_length);
    // The zero test makes the stamp happen once: later frames beyond the line leave the recorded
    // time alone. A distance equal to the race length does not count as finished.
    if (n.f32(rank_node::finish_time) == 0.0f && d > length) {
        float finish = kit::guest_f32(rdram, game_settings::race_clock);
        const float previous = n.f32(rank_node::speed);
        if (previous > least_interpolated_speed) {
            // Takes off the time spent beyond the line. With length 1000, distance 1004, previous
            // speed 20 and clock 90.0, the finish is 90.0 - 4 / 20 = 89.8.
            finish = finish - (d - length) / previous;
        }
        n.set_f32(rank_node::finish_time, finish);
    }
    // Stored only after the finish calculation, which needs the speed of the frame before from
    // this same field.
    n.set_f32(rank_node::speed, speed);
    n.set_u32(rank_node::track_pos, pos);
    // The node leaves the list before the search, so it is never compared with itself, and the
    // head is read afterwards because the unlinking may change it.
    module.call(rdram, ctx, aimd_unlinkRacer_offset, {node});
    const uint32_t head = s.u32(state::order_head);
    if (head == 0) {
        module.call(rdram, ctx, aimd_linkRacer_offset, {node, 0, 0});
        return;
    }
    // A tie with the head puts the node behind it, in last place, while a tie further up puts the
    // node ahead of the racer it equals.
    if (d <= distance_of(rdram, head)) {
        module.call(rdram, ctx, aimd_linkRacer_offset, {node, 0, head});
        return;
    }
    uint32_t after = head;
    // Stops at the first racer further on, which relies on the list being sorted. With distances
    // 100, 200, 200, 300 and d = 200, the node goes between the second 200 and the 300.
    for (uint32_t next = word_of(rdram, head, rank_node::ahead); next != 0 && distance_of(rdram, next) <= d;
         next = word_of(rdram, next, rank_node::ahead)) {
        after = next;
    }
    // The ahead link is 0 when the search ran to the tail, which makes the node the new leader.
    module.call(rdram, ctx, aimd_linkRacer_offset, {node, after, word_of(rdram, after, rank_node::ahead)});
}

TRELIC_FUNC void aimd_unlinkRacer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t node = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord n(rdram, node);
    const uint32_t behind = n.u32(rank_node::behind);
    const uint32_t ahead = n.u32(rank_node::ahead);
    // Both links are zero for a node outside the list and also for the sole node in it; the head
    // tells them apart. Without this, unlinking a new node would not be a plain no-op.
    if (behind == 0 && ahead == 0 && s.u32(state::order_head) != node) {
        return;
    }
    if (behind != 0) {
        kit::guest_word(rdram, behind + rank_node::ahead) = ahead;
    }
    if (ahead != 0) {
        kit::guest_word(rdram, ahead + rank_node::behind) = behind;
    }
    // When the node is the sole one, ahead and behind are both 0, so head and tail both become 0
    // and the list is empty.
    if (s.u32(state::order_head) == node) {
        s.set_u32(state::order_head, ahead);
    }
    if (s.u32(state::order_tail) == node) {
        s.set_u32(state::order_tail, behind);
    }
    // Cleared links let a second unlink of the same node return early.
    n.set_u32(rank_node::behind, 0);
    n.set_u32(rank_node::ahead, 0);
}

// Puts the node between two neighbours, where 0 means that there is none on that side and the node
// becomes that end of the list. The neighbours must be adjacent and the node already unlinked,
// since nothing is checked here.
TRELIC_FUNC void aimd_linkRacer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t node = args.word(0);
    const uint32_t behind = args.word(1);
    const uint32_t ahead = args.word(2);
    const kit::GuestRecord s = module.cells(rdram);
    kit::guest_word(rdram, node + rank_node::behind) = behind;
    kit::guest_word(rdram, node + rank_node::ahead) = ahead;
    if (behind != 0) {
        kit::guest_word(rdram, behind + rank_node::ahead) = node;
    } else {
        s.set_u32(state::order_head, node);
    }
    if (ahead != 0) {
        kit::guest_word(rdram, ahead + rank_node::behind) = node;
    } else {
        s.set_u32(state::order_tail, node);
    }
}

// Walks from the leader back and returns the 1-based position, or 0 when the node is not in the
// list.
TRELIC_FUNC void aimd_racePosition(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t node = kit::Arguments(rdram, ctx).word(0);
    int32_t position = 1;
    for (uint32_t n = module.cells(rdram).u32(state::order_tail); n != 0; n = word_of(rdram, n, rank_node::behind)) {
        // The match comes before the count test, so an uncounted racer still gets a position,
        // shared with the next counted one. If the leader is uncounted, it and the racer behind it
        // both get 1.
        if (n == node) {
            kit::return_signed(ctx, position);
            return;
        }
        if (!uncounted(rdram, n)) {
            ++position;
        }
    }
    kit::return_signed(ctx, 0);
}

TRELIC_FUNC void aimd_sortFinishers(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t table = kit::Arguments(rdram, ctx).word(0);
    // Sorting works on this copy, and the guest's links stay unchanged until write_order.
    Order order = read_order(rdram);
    // From the leader back: p's place takes the earliest finisher of p and the unbroken
    // run of finished racers behind it (the nearest to p among equal times).
    for (int32_t p = static_cast<int32_t>(order.count) - 1; p > 0 && finish_of(rdram, order.nodes[p - 1]) != 0.0f;
         --p) {
        int32_t best = p;
        for (int32_t k = p - 1; k >= 0 && finish_of(rdram, order.nodes[k]) != 0.0f; --k) {
            if (finish_of(rdram, order.nodes[k]) < finish_of(rdram, order.nodes[best])) {
                best = k;
            }
        }
        std::swap(order.nodes[best], order.nodes[p]);
    }
    // From here on positions follow the finish times, until a racer's next update places it by
    // distance again.
    write_order(rdram, order);

    int32_t finished = 0;
    uint32_t entry = table;
    // Entries are written from the leader to the last place, one for each listed node, so the
    // caller's table needs room for them.
    for (int32_t k = static_cast<int32_t>(order.count) - 1; k >= 0; --k, entry += result_entry::size) {
        const uint32_t node = order.nodes[k];
        const uint32_t d = word_of(rdram, node, rank_node::driver);
        const uint32_t car = word_of(rdram, node, rank_node::car);
        const float finish = finish_of(rdram, node);
        kit::guest_put_f32(rdram, entry + result_entry::finish_time, finish);
        // A distance is reported just for an AI racer still on its way; finishers and racers
        // without a driver record get 0.
        kit::guest_put_f32(rdram, entry + result_entry::distance,
                           finish != 0.0f || d == 0 ? 0.0f : distance_of(rdram, node));
        kit::guest_put_u16(rdram, entry + result_entry::racer,
                           static_cast<uint16_t>(kit::guest_word(rdram, car + car_record::identifier)));
        uint32_t value = 0;
        if (d != 0) {
            value = neighbours
                        .call(rdram, ctx, state::car_module, cara_slot::get_colour_name,
                              {kit::guest_word(rdram, car + car_record::profile_number)})
                        .v0;
        }
        kit::guest_word(rdram, entry + result_entry::profile_value) = value;
        if (finish > 0.0f) {
            ++finished;
        }
    }
    kit::return_signed(ctx, finished);
}

TRELIC_FUNC void aimd_leaderNode(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_unsigned(ctx, module.cells(rdram).u32(state::order_tail));
}

// Stores the foremost racer without a driver record and returns its position. Unlike
// aimd_racePosition, this count includes uncounted racers.
TRELIC_FUNC void aimd_findBestHuman(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    int32_t position = 1;
    for (uint32_t n = s.u32(state::order_tail); n != 0; n = word_of(rdram, n, rank_node::behind), ++position) {
        if (word_of(rdram, n, rank_node::driver) == 0) {
            s.set_u32(state::best_human, n);
            kit::return_signed(ctx, position);
            return;
        }
    }
    // With no human in the list the result is also 1, so best_human being 0 is what tells this
    // case from a leading human.
    s.set_u32(state::best_human, 0);
    kit::return_signed(ctx, 1);
}

// Counts the nodes behind the given one, itself left out and uncounted racers included: 3 for the
// leader of four, 0 for the last place.
TRELIC_FUNC void aimd_countRacers(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t node = kit::Arguments(rdram, ctx).word(0);
    int32_t behind = 0;
    for (uint32_t n = word_of(rdram, node, rank_node::behind); n != 0; n = word_of(rdram, n, rank_node::behind)) {
        ++behind;
    }
    kit::return_signed(ctx, behind);
}

} // namespace drivers_race_order_cpp
