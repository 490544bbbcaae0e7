// cara's entry, shutdown and car records on the engine world: the table and the effect
// modules at two load addresses, a new car read back byte for byte with the image's
// defaults, the first car as the current one, the lit flags' reset and a second shutdown.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "car_world.h"

namespace car_test {
namespace car_records_test {
namespace {

// Checks cara's life cycle and its car table against guest memory and the recorded spy calls. The
// tests go from loading, through shutdown and the creation of a first car, to two cars, nine cars
// and a table with a gap. They share the table, the car count and the current car in the module's
// cells, so what one car leaves there decides what the next one gets. Addresses inside cara hold
// for one load only and have to be taken while that load is live.
class CarRecords : public CarWorld {};

uint32_t image_float(float value) {
    return std::bit_cast<uint32_t>(value);
}

TEST_F(CarRecords, TheEntryFillsNineteenSlotsTakesTheEffectModulesAndSavesTheEffectColoursAtEachLoad) {
    std::vector<uint32_t> addresses;
    std::vector<uint32_t> resets;
    for (int load = 0; load < 2; ++load) {
        // The second pass reloads cara with QZTX acquired between release and acquire, and the
        // check after the loop requires that the module then sits at another address. The slot and
        // cell checks are thus repeated at a second base.
        if (load == 1) {
            release(cara_tag);
            acquire(four_cc("QZTX"));
            module_ = acquire(cara_tag);
        }
        addresses.push_back(module_);
        // Taken inside the loop because cell_address follows the current load. After the reload
        // the first load's callback address could no longer be worked out, and it is needed to
        // find its add and remove calls.
        resets.push_back(cell_address(cara::cara_clearLitFlags_offset));
        // Each slot word has to be the image's base plus that export's offset, so the expected
        // values move with the module.
        for (uint32_t s = 0; s < cara::slot::count; ++s) {
            EXPECT_EQ(ram.read_u32(module_ + 4 * s), image_of(cara_tag, module_) + cara::exports[s]) << s;
        }
        EXPECT_EQ(ram.read_u32(cara::module_words::skid_marks), get(four_cc("skid")));
        EXPECT_EQ(ram.read_u32(cara::module_words::spray_ribbons), get(four_cc("spry")));
        EXPECT_EQ(ram.read_u32(cara::module_words::sparks), get(four_cc("spar")));
        // Two zeros would also satisfy the comparison above, since get answers 0 for a module that
        // is not loaded. This rules that out.
        EXPECT_NE(ram.read_u32(cara::module_words::sparks), 0u);
        EXPECT_EQ(cells().u32(cara_state::shadow_module), get(four_cc("shad"))); // the image holds 0x0BAD6B8C
        EXPECT_EQ(cells().s32(cara_state::car_count), 0);
    }
    EXPECT_NE(addresses[0], addresses[1]);
    // The effect colours: for 11, 13, 10 and 14 an instance each, read without a start.
    const auto creates = calls(four_cc("UPFX"), cara::upfx_slot::start);
    // The spy log runs over both loads: four instances per load, times two, is 8. The first four
    // entries give the order within one load.
    ASSERT_EQ(creates.size(), 8u);
    EXPECT_EQ((std::array{creates[0].word(0), creates[1].word(0), creates[2].word(0), creates[3].word(0)}),
              (std::array<uint32_t, 4>{11, 13, 10, 14}));
    const auto gets = calls(four_cc("UPFX"), cara::upfx_slot::get_params);
    // Two reads per instance, for four instances over two loads, make 16. Entry 15 is the second
    // read of the last instance in the second load, so its target is 3 * 32 + 16 = 112 bytes into
    // the saved colours, at the live module's address.
    ASSERT_EQ(gets.size(), 16u);
    EXPECT_EQ(gets[15].word(1), 0x4026u);
    EXPECT_EQ(gets[15].word(2), cell_address(cara_state::saved_colours + 3 * 32 + 16));
    EXPECT_TRUE(calls(four_cc("UPFX"), cara::upfx_slot::restart).empty());
    // The lit flags' reset went into the graphics manager's list 1 and left it at the unload.
    const auto of_the_reset = [&](uint32_t slot_number, uint32_t function) {
        uint32_t n = 0;
        for (const SpyCall& call : calls(four_cc("CBCK"), slot_number)) {
            n += call.word(1) == function ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(of_the_reset(cara::cbck_slot::add, resets[0]), 1u);
    EXPECT_EQ(of_the_reset(cara::cbck_slot::remove, resets[0]), 1u);
    EXPECT_EQ(of_the_reset(cara::cbck_slot::add, resets[1]), 1u);
    // The second load is still in place here, so its reset has been added but not yet removed.
    EXPECT_EQ(of_the_reset(cara::cbck_slot::remove, resets[1]), 0u);
}

TEST_F(CarRecords, ShutdownHandsEachEffectModuleBackOnceAndASecondShutdownFindsTheSlotsEmpty) {
    call_slot(module_, cara::slot::shutdown);
    EXPECT_EQ(ram.read_u32(cara::module_words::skid_marks), 0u);
    EXPECT_EQ(cells().u32(cara_state::shadow_module), 0u);
    EXPECT_EQ(get(four_cc("skid")), 0u);
    EXPECT_EQ(get(four_cc("shad")), 0u);
    // Measured between the two shutdowns: an unchanged free total shows that the second one
    // released no memory.
    const auto modules_before = free_total();
    call_slot(module_, cara::slot::shutdown);
    EXPECT_EQ(free_total(), modules_before);
}

TEST_F(CarRecords, ANewCarReadsBackByteForByteWithTheImagesDefaults) {
    const uint32_t c = create_car(0x80300000u, 90, 0x80300100u);
    ASSERT_NE(c, 0u);
    // Starts as all zeros, so any word not put below is also checked, as zero. Offsets are in
    // bytes and must be multiples of 4, because put divides them by 4 to get the index.
    std::vector<uint32_t> expected(cara::car_record::size / 4, 0);
    const auto put = [&](uint32_t offset, uint32_t value) { expected[offset / 4] = value; };
    const auto identity = [&](uint32_t offset) {
        // The diagonal of a 4x4 float matrix lies 20 bytes apart, at +0, +20, +40 and +60. The
        // other twelve words stay zero.
        for (uint32_t k = 0; k < 4; ++k) {
            put(offset + 20 * k, image_float(1.0f));
        }
    };
    put(field::owner, 0x80300000u);
    put(field::view, 0x80300100u);
    put(field::display_object, 90);
    put(field::shown, 1);
    put(field::shown_in_own_view, 1);
    put(0x244, 0x01010000u); // selfLit, wheelsOn
    put(field::light, 7);
    put(field::glow_time, image_float(3.0f));
    put(field::glow_emitter, 0xFFFFFFFFu);
    put(field::glow_emitter + 4, 0xFFFFFFFFu);
    // The objects come from the DOBJ spy in sequence: 40 for the glow, then 41 to 44 for the four
    // lamps.
    put(field::glow_object, 40);
    identity(field::upright_matrix);
    for (uint32_t w = 0; w < 4; ++w) {
        put(field::surface_effect + 4 * w, 0xFFFFFFFFu);
        put(field::lamp_object + 4 * w, 41 + w);
    }
    for (uint32_t k = 0; k < 3; ++k) {
        put(field::cycle_step + 4 * k, 1);
        put(field::rates_424 + 4 * k, image_float(5.0f));
    }
    identity(field::world_matrix);
    identity(field::body_world_matrix);
    for (uint32_t k = 0; k < 3; ++k) {
        identity(field::part_rest + 64 * k); // read from the parts, which the spy holds at identity
    }
    identity(field::body_rest);
    // Two halfwords of 1 share this word.
    put(field::prev_state, 0x00010001u);
    put(field::colour_index, 0);
    put(field::loaded_type, 0);
    put(field::float_41c, image_float(7.5f));
    put(field::float_420, image_float(10.0f));
    put(field::tilt_gain, image_float(0.5f));
    put(field::tilt_gain + 4, image_float(0.5f));
    put(field::tilt_rate, image_float(3.25f));
    put(field::tilt_rate + 4, image_float(2.75f));
    put(field::tilt_limit, image_float(0.375f));
    put(field::tilt_limit + 4, image_float(0.3125f));
    put(field::float_450, image_float(0.625f));
    put(field::float_454, image_float(0.25f));
    put(field::float_458, image_float(0.5f));
    for (uint32_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(ram.read_u32(c + 4 * k), expected[k]) << "offset 0x" << std::hex << 4 * k;
    }
    EXPECT_EQ(cells().u32(cara_state::current_car), c);
    EXPECT_EQ(cells().u32(cara_state::car_table), c);
    EXPECT_EQ(cells().s32(cara_state::car_count), 1);
    // The body carries the car's draw callbacks, the glow its own, the lamps model 108.
    const auto sets = calls(dobj_tag, cara::dobj_slot::set);
    ASSERT_EQ(sets.size(), 5u); // glow pre-draw, lamp part hidden, body part shown, body pre- and post-draw
    // Index 1, because the glow's callback is set before any call on the body. The words are the
    // object 90, the operation 3 that hides a part, the part 3 and an unused-looking zero that is
    // still compared.
    EXPECT_EQ((std::array{sets[1].word(0), sets[1].word(1), sets[1].word(2), sets[1].word(3)}),
              (std::array{90u, 3u, 3u, 0u}));
    // Operation 4 sets the pre-draw callback and 5 the post-draw one. The last word is the car
    // record, which ties the callback to this car.
    EXPECT_EQ((std::array{sets[0].word(0), sets[0].word(1), sets[0].word(2), sets[0].word(3)}),
              (std::array{40u, 4u, cell_address(cara::cara_glowPreDraw_offset), c}));
    EXPECT_EQ((std::array{sets[4].word(0), sets[4].word(1), sets[4].word(2), sets[4].word(3)}),
              (std::array{90u, 5u, cell_address(cara::cara_bodyPostDraw_offset), c}));
    EXPECT_EQ(models_[41], 108u);
    EXPECT_EQ(models_[40], 94u);
    EXPECT_EQ(models_[90], 300u); // type 0's first model
}

TEST_F(CarRecords, WithTheColourCyclingTheNewCarKeepsNoColourAndOnlyTheFirstCarIsCurrent) {
    // Set before the first car is created, because the option decides the colour index at
    // creation: -1 here, against 0 in the default record.
    ram.write_u8(cara::colour_cycle_option, 1);
    const uint32_t first = create_car();
    const uint32_t second = create_car(0, 91);
    EXPECT_EQ(car(first).s32(field::colour_index), -1);
    EXPECT_EQ(cells().u32(cara_state::current_car), first);
    EXPECT_EQ(cells().u32(cara_state::car_table + 4), second);
    EXPECT_EQ(car(second).s32(field::table_slot), 1);
    EXPECT_EQ(slot(cara::slot::car_count), 2u);
}

TEST_F(CarRecords, ANinthCarIsCountedButStoredNowhereAndTheQueriesStayInsideTheTable) {
    std::vector<uint32_t> cars;
    for (uint32_t k = 0; k < 9; ++k) {
        cars.push_back(create_car(0, 90 + k));
    }
    // The slot number comes from the count and is not capped: the ninth car gets 8, one past the
    // last table entry, 7.
    EXPECT_EQ(car(cars[8]).s32(field::table_slot), 8);
    EXPECT_EQ(slot(cara::slot::car_count), 9u);
    const uint32_t list = alloc(40);
    // A marker in the ninth word of the list. It survives only if the copy stops after eight cars,
    // at bytes 0 to 31.
    ram.write_u32(list + 32, 0xFEEDu);
    EXPECT_EQ(slot(cara::slot::list_cars, {list}), 8u);
    EXPECT_EQ(ram.read_u32(list + 28), cars[7]);
    EXPECT_EQ(ram.read_u32(list + 32), 0xFEEDu);
    // Object 98 belongs to the ninth car, which is not in the table, so the search gives -1
    // although the count is 9. Object 93 is 90 + 3 and is found at index 3.
    EXPECT_EQ(static_cast<int32_t>(slot(cara::slot::find_car_by_object, {98})), -1);
    EXPECT_EQ(static_cast<int32_t>(slot(cara::slot::find_car_by_object, {93})), 3);
}

TEST_F(CarRecords, TheLitFlagsResetStopsAtTheFirstEmptyEntry) {
    const uint32_t a = create_car();
    const uint32_t b = create_car(0, 91);
    for (const uint32_t c : {a, b}) {
        ram.write_u8(c + field::lit_this_frame, 1);
    }
    cells().set_u32(cara_state::car_table + 12, b); // past the gap at entry 2: left alone
    // A plain block of record size, not made by create_car, so entry 3 can be filled while entry 2
    // stays empty.
    const uint32_t stray = alloc(cara::car_record::size);
    cells().set_u32(cara_state::car_table + 12, stray);
    ram.write_u8(stray + field::lit_this_frame, 1);
    routine(cara::cara_clearLitFlags_offset);
    EXPECT_EQ(ram.read_u8(a + field::lit_this_frame), 0);
    EXPECT_EQ(ram.read_u8(b + field::lit_this_frame), 0);
    // The flag is still 1, which shows that the walk ended at the gap and did not skip over it.
    EXPECT_EQ(ram.read_u8(stray + field::lit_this_frame), 1);
}

} // namespace
} // namespace car_records_test
} // namespace car_test
