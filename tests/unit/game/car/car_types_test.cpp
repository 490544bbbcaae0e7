// Car types: a switch puts the old type's parts back at their rest poses, takes the new
// models before it lets the old ones go (a shared model stays loaded), hides the lamp part
// and billboards and reads the new rest poses; the pending type of the current car and its
// slider's name; the colour names by language; the car table's queries.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "car_world.h"

namespace car_test {
namespace car_types_test {
namespace {

constexpr uint32_t body = 90;

class CarTypes : public CarWorld {
protected:
    // QZMD's loader stands in: each model is an empty record, its loads and frees counted.
    CarTypes() : CarWorld({four_cc("QZMD")}) {}

    std::vector<module_test::AssetFiles> asset_types() const override {
        module_test::AssetFiles models{four_cc("QZMD"), {}};
        models.files.resize(320);
        for (const uint32_t id : {300u, 301u, 302u, 303u, 306u}) {
            models.files[id] = std::vector<uint8_t>(16, static_cast<uint8_t>(id));
        }
        return {models};
    }

    void SetUp() override {
        CarWorld::SetUp();
        spy_behaviours()[{four_cc("QZMD"), 1}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t model = call(qzMemAlloc, {8});
            kit::guest_word(rdram, model) = 0; // no groups
            kit::guest_put_u8(rdram, model + 4, 0);
            events_.push_back("load " + std::to_string(loads_++));
            records_[model] = loads_ - 1;
            kit::return_unsigned(ctx, model);
        };
        spy_behaviours()[{four_cc("QZMD"), 2}] = [this](uint8_t* rdram, trelic_context* ctx) {
            events_.push_back("free " + std::to_string(records_[kit::Arguments(rdram, ctx).word(0)]));
        };
        car_ = create_car(0, body, 0);
    }

    void switch_to(uint32_t type) {
        set(car_, {9, type, 0});
        spy_calls().clear();
        events_.clear();
        slot(cara::slot::apply_look, {car_});
    }

    uint32_t car_ = 0;
    uint32_t loads_ = 0;
    std::map<uint32_t, uint32_t> records_; // model record -> the load that made it
    std::vector<std::string> events_;
};

TEST_F(CarTypes, ASwitchRestoresTheOldRestPosesKeepsTheSharedModelAndReadsTheNewRestPoses) {
    // Type 0 loaded models 300, 301, 302 as loads 0, 1, 2.
    ASSERT_EQ(car(car_).s32(field::loaded_type), 0);
    // Rest poses held in the record, recognisable by their first element.
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t at = k < 3 ? car_ + field::part_rest + 64 * k : car_ + field::body_rest;
        put_floats(at, {10.0f + static_cast<float>(k)});
    }
    parts_[{body, 2}][0] = 20.0f; // where the parts stand when the new type reads them
    switch_to(2);               // models 300 and 306: 300 is shared

    // The old parts back at rest before the model changes, the new rest read after it.
    std::vector<std::pair<uint32_t, float>> writes;
    uint32_t model_changes = 0;
    std::vector<uint32_t> reads_after_change;
    for (const SpyCall& call : spy_calls()) {
        if (call.tag != dobj_tag) {
            continue;
        }
        if (call.slot == cara::dobj_slot::set_model && call.word(0) == body) {
            ++model_changes;
        } else if (call.slot == cara::dobj_slot::set_joint_matrix && model_changes == 0) {
            writes.push_back({call.word(1), float_at(call.word(2))});
        } else if (call.slot == cara::dobj_slot::get_joint_matrix && model_changes == 2) {
            reads_after_change.push_back(call.word(1));
        }
    }
    EXPECT_EQ(writes, (std::vector<std::pair<uint32_t, float>>{{2, 10.0f}, {4, 11.0f}, {5, 12.0f}, {1, 13.0f}}));
    EXPECT_EQ(model_changes, 2u);
    EXPECT_EQ(calls(dobj_tag, cara::dobj_slot::set_model)[0].word(1), 0xFFFFu);
    EXPECT_EQ(calls(dobj_tag, cara::dobj_slot::set_model)[1].word(1), 300u);
    EXPECT_EQ((std::vector<uint32_t>(reads_after_change.begin(), reads_after_change.begin() + 4)),
              (std::vector<uint32_t>{2, 4, 5, 1}));
    EXPECT_EQ(float_at(car_ + field::part_rest), 10.0f) << "read back from the part it was put at";
    // 306 loads before the old models go; 300 is never freed or loaded again.
    EXPECT_EQ(events_, (std::vector<std::string>{"load 3", "free 1", "free 2"}));
    EXPECT_EQ(car(car_).s32(field::loaded_type), 2);
    // The lamp part hidden and the four billboards not drawn, the texture scrolls rebuilt.
    const auto sets = calls(dobj_tag, cara::dobj_slot::set);
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(sets[0].registers(), (std::array<uint32_t, 4>{body, 3, 3, 0}));
    uint32_t billboards_cleared = 0;
    for (const SpyCall& call : calls(dobj_tag, cara::dobj_slot::clear_flags)) {
        billboards_cleared += call.word(0) >= 41 && call.word(0) <= 44 && call.word(1) == 3 ? 1 : 0;
    }
    EXPECT_EQ(billboards_cleared, 4u);
    const auto scrolls = calls(four_cc("TANM"), test::spies::any_slot);
    ASSERT_EQ(scrolls.size(), 2u);
    EXPECT_EQ(scrolls[0].slot, cara::tanm_slot::clear);
    EXPECT_EQ(scrolls[1].slot, cara::tanm_slot::collect);
    EXPECT_EQ(calls(four_cc("GMGR"), cara::gmgr_slot::sync).size(), 1u);

    switch_to(2);
    EXPECT_TRUE(events_.empty()) << "the same type again loads nothing";
    switch_to(0);
    EXPECT_EQ(events_, (std::vector<std::string>{"load 4", "load 5", "free 3"}));
}

TEST_F(CarTypes, ThePendingTypeOfTheCurrentCarLoadsAndNamesItsSlider) {
    routine(cara::cara_applyPendingType_offset, {0x7700});
    EXPECT_TRUE(calls(four_cc("ugui"), cara::ugui_slot::set_slider_name).empty()) << "nothing pending";
    set(car_, {9, 3, 0});
    routine(cara::cara_applyPendingType_offset, {0x7700});
    EXPECT_EQ(car(car_).s32(field::loaded_type), 3);
    const auto named = calls(four_cc("ugui"), cara::ugui_slot::set_slider_name);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].word(0), 0x7700u);
    EXPECT_EQ(ram.read_string(named[0].word(1)), "T03");
    set(car_, {9, 4, 0});
    routine(cara::cara_applyPendingType_offset, {0});
    EXPECT_EQ(car(car_).s32(field::loaded_type), 4);
    EXPECT_EQ(calls(four_cc("ugui"), cara::ugui_slot::set_slider_name).size(), 1u);
}

TEST_F(CarTypes, ColourNamesComeFromTheLanguagesRowAndAnyOtherIndexNamesTheDefault) {
    ram.write_u32(game::front_end::menu::language, 1);
    const std::pair<int32_t, const char*> cases[] = {{0, "B00"}, {20, "B20"}, {-1, "NONE"}, {21, "NONE"}};
    for (const auto& [index, name] : cases) {
        EXPECT_EQ(ram.read_string(slot(cara::slot::get_colour_name, {static_cast<uint32_t>(index)})), name) << index;
    }
    ram.write_u32(game::front_end::menu::language, 2);
    EXPECT_EQ(ram.read_string(slot(cara::slot::get_colour_name, {7})), "C07");
}

TEST_F(CarTypes, TheQueriesFindTheLowerCarOfAnObjectAndCopyOnlyWhatIsCounted) {
    const uint32_t second = create_car(0, body, 0);
    const uint32_t third = create_car(0, 95, 0);
    EXPECT_EQ(static_cast<int32_t>(slot(cara::slot::find_car_by_object, {body})), 0);
    EXPECT_EQ(static_cast<int32_t>(slot(cara::slot::find_car_by_object, {95})), 2);
    EXPECT_EQ(static_cast<int32_t>(slot(cara::slot::find_car_by_object, {96})), -1);
    const uint32_t list = alloc(16);
    ram.write_u32(list + 12, 0xFEEDu);
    EXPECT_EQ(slot(cara::slot::list_cars, {list}), 3u);
    EXPECT_EQ((std::array{ram.read_u32(list), ram.read_u32(list + 4), ram.read_u32(list + 8), ram.read_u32(list + 12)}),
              (std::array<uint32_t, 4>{car_, second, third, 0xFEEDu}));
    cells().set_s32(cara_state::car_count, 0);
    ram.write_u32(list, 0xBEEFu);
    EXPECT_EQ(slot(cara::slot::list_cars, {list}), 0u);
    EXPECT_EQ(ram.read_u32(list), 0xBEEFu);
    EXPECT_EQ(static_cast<int32_t>(slot(cara::slot::find_car_by_object, {body})), -1);
    cells().set_s32(cara_state::car_count, -3);
    EXPECT_EQ(static_cast<int32_t>(slot(cara::slot::find_car_by_object, {body})), -1);
    EXPECT_EQ(static_cast<int32_t>(slot(cara::slot::car_count)), -3);
}

} // namespace
} // namespace car_types_test
} // namespace car_test
