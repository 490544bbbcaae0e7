// UENV's keyed setter and getter, and the copy and blend of environments: colours
// stored as truncated bytes through the module's own scales (the synthetic image's
// differ from the game's and from each other, so a scale written into the code shows),
// the two fog kinds excluding each other, the variable argument lists as a C caller
// lays them out, and copies and blends that leave every record owning what its unload
// frees.
#include <gtest/gtest.h>

#include <vector>

#include "environment_world.h"
#include "game/kit/guest_record.h"
#include "game/engine/render_core/render_state.h"
#include "trelic/abi_convert.h"

namespace engine_test {
namespace environment_properties_test {
namespace {

using game::kit::GuestRecord;
using Prototype = game::kit::ArgumentLayout::Prototype;
namespace set_key = env::set_key;
namespace get_key = env::get_key;

// The synthetic image's scales: the set scale at the start of a list, after a key 2,
// after a key 3, and the get scale.
constexpr double set_scale = 250.0;
// The scale belongs to the position within one list, so the same 0.5 is stored as 125 at the
// start, 100 after a fog key and 50 after a table fog key.
constexpr double set_scale_after_fog = 200.0;
constexpr double set_scale_after_table_fog = 100.0;
// Not the inverse of the set scale: 1.0 is stored as 250 and reads back as 62.5. A quarter is
// exact in binary, so the tests can compare the floats with EXPECT_EQ.
constexpr float get_scale = 0.25f;

/// Environments besides the world's: two plain ones with other colours to copy and blend.
constexpr uint32_t second = environment_id::count;
// Both ids count on from the world's own, so they depend on the order in which asset_types()
// appends the two files.
constexpr uint32_t third = environment_id::count + 1;

// Starts from the plain environment, so what is not set here, such as colour D, keeps the plain
// value. The blend test relies on that when it expects D to come out unchanged.
synthetic_rom::Environment second_environment() {
    synthetic_rom::Environment e = plain_environment();
    e.clear_color = {10, 0, 255};
    e.fog_color = {1, 2, 3};
    e.color_c = {100, 101, 102};
    e.color_e = {40, 41, 42};
    e.fog_enabled = 0;
    e.clear_enabled = 0;
    e.fog_start = 0.25f;
    e.fog_strength = 0.5f;
    e.float_value = 2.0f;
    e.float_color = {0.0f, 10.0f, 20.0f};
    return e;
}

// Built on the second environment and used as B in the blends. The values are picked so that
// halfway results are easy to tell apart: 2.0 and 6.0 give 4.0, and a fog flag of 2 against 0
// gives 1, where a flag of 1 would truncate to 0.
synthetic_rom::Environment third_environment() {
    synthetic_rom::Environment e = second_environment();
    e.clear_color = {200, 255, 0};
    e.fog_color = {3, 2, 1};
    e.color_c = {0, 1, 255};
    e.color_e = {70, 71, 72};
    e.fog_enabled = 2;
    e.clear_enabled = 0;
    e.fog_start = 0.75f;
    e.fog_strength = 1.0f;
    e.float_value = 6.0f;
    e.float_color = {100.0f, 30.0f, 40.0f};
    e.draw_models = 9;
    return e;
}

class EnvironmentProperties : public EnvironmentWorld {
protected:
    // The backdrop refers to both models, so they are made before a test can load it. The module
    // is acquired here too, which puts its own memory inside the free_total() baselines the tests
    // take later.
    void SetUp() override {
        EnvironmentWorld::SetUp();
        make_model(model_id::sky, {{{0, 0, 0, 1, 1, 1}, {0}}});
        make_model(model_id::scenery, {{{0, 0, 0, 1, 1, 1}, {0}}});
        block = acquire(env::module.tag());
    }

    // The files go at the end of the first asset type, so the world's environments keep their ids
    // and the two new ones get the ids that follow.
    std::vector<module_test::AssetFiles> asset_types() const override {
        std::vector<module_test::AssetFiles> types = EnvironmentWorld::asset_types();
        types[0].files.push_back(synthetic_rom::write_environment_file(second_environment()));
        types[0].files.push_back(synthetic_rom::write_environment_file(third_environment()));
        return types;
    }

    /// A keyed call as a C caller makes it: the id, then the list's words and doubles.
    class KeyList {
    public:
        // The id is the one named argument and goes in first; the words and doubles added later
        // take the argument positions after it, in call order.
        KeyList(EnvironmentProperties& world, uint32_t slot, uint32_t id)
            : world_(world), slot_(slot), call_(world.rdram(), &world.ctx_, Prototype::variadic) {
            call_.word(id);
        }
        // Serves for anything one word wide: keys, integer values for the setter and output
        // addresses for the getter.
        KeyList& key(uint32_t k) {
            call_.word(k);
            return *this;
        }
        // A double takes two words and starts on an even one. With the id in word 0 and a key in
        // word 1, three doubles fill words 2 to 7; the next key is word 8 and a double after it
        // starts at word 10, leaving word 9 unused.
        KeyList& d(double value) {
            call_.double_precision(value);
            return *this;
        }
        // The 0 word is the key that ends the list. The export is called here, so a chain without
        // end() has no effect on the module.
        void end() { call_.word(0).call_export(world_.block, slot_); }

    private:
        EnvironmentProperties& world_;
        uint32_t slot_;
        game::kit::GuestCall call_;
    };
    // The chain works on a temporary that key() and d() return by reference, so it has to be
    // finished with end() in the same statement.
    KeyList set(uint32_t id) { return KeyList(*this, env::slot::set, id); }
    KeyList get(uint32_t id) { return KeyList(*this, env::slot::get, id); }

    std::vector<uint8_t> bytes_at(uint32_t address, uint32_t count) {
        std::vector<uint8_t> out;
        for (uint32_t i = 0; i < count; ++i) {
            out.push_back(ram.read_u8(address + i));
        }
        return out;
    }
    /// The three colour outputs the getter writes for `key`, each times the get scale's inverse.
    std::vector<float> get_three(uint32_t id, uint32_t key) {
        const uint32_t out = alloc(12);
        // The -9 values mark the outputs: a component the getter fails to write comes back as -9,
        // which no stored byte times the scale can give.
        put_floats(out, {-9.0f, -9.0f, -9.0f});
        get(id).key(key).key(out).key(out + 4).key(out + 8).end();
        return floats_at(out, 3);
    }

    void copy(uint32_t dst, uint32_t src) { call_slot(block, env::slot::copy, {dst, src}); }
    // The fraction travels as its raw bits in a word, because after three integer arguments the
    // calling convention passes a float in an integer register.
    void blend(uint32_t dst, uint32_t a, uint32_t b, float t) {
        call_slot(block, env::slot::blend, {dst, a, b, bits(t)});
    }

    // Filled by SetUp(); KeyList reads it when end() makes the call.
    uint32_t block = 0;
};

TEST_F(EnvironmentProperties, ColourComponentsBecomeTruncatedBytesAndComeBackThroughTheGetScale) {
    const GuestRecord e(rdram(), acquire_environment(environment_id::plain));
    struct Case {
        double component;
        uint8_t byte;
    };
    // The products behind the bytes: 0.9999 gives 249.975 and so 249, 1.5 gives 375 or 0x177 and
    // so 0x77, 2.0 gives 500 or 0x1F4 and so 0xF4. A product of -125 becomes 0xFF rather than its
    // low byte 0x83, so negatives take a path of their own.
    const Case cases[] = {
        {1.0, 250},   {0.5, 125},  {0.0, 0}, {0.9999, 249}, // truncated, not rounded
        {-0.5, 0xFF}, {-0.001, 0},                          // a negative integer stores 0xFF; -0.25 truncates to 0
        {1.5, 0x77},  {2.0, 0xF4},                          // 375 and 500 keep their low byte
    };
    // The middle component stays at 0.2, stored as 50 and read back as 12.5, so a value that
    // spills into its neighbour or lands in the wrong place shows up.
    for (const Case& c : cases) {
        set(environment_id::plain).key(set_key::fog_color).d(c.component).d(0.2).d(c.component).end();
        EXPECT_EQ(bytes_at(e.field_address(env_record::fog_color), 3), (std::vector<uint8_t>{c.byte, 50, c.byte}))
            << c.component;
        const float back = static_cast<float>(c.byte) * get_scale;
        EXPECT_EQ(get_three(environment_id::plain, get_key::fog_color), (std::vector<float>{back, 12.5f, back}));
    }
    // Every colour key goes to its own field, and the getter numbers colours E and F as the setter does.
    struct Field {
        uint32_t set_key;
        uint32_t get_key;
        uint32_t offset;
    };
    // Setter and getter have separate key sets, so a row pairs the two keys with the record field
    // both must reach.
    const Field fields[] = {
        {set_key::color_f, get_key::color_f, env_record::color_f},
        {set_key::color_e, get_key::color_e, env_record::color_e},
        {set_key::color_c, get_key::color_c, env_record::color_c},
        {set_key::color_d, get_key::color_d, env_record::color_d},
        {set_key::clear_color, get_key::clear_color, env_record::clear_color},
    };
    // Stepping by 0.2 gives the five fields different first bytes, about 25, 75, 125, 175 and 225,
    // so a key that writes another key's field is caught.
    double component = 0.1;
    for (const Field& f : fields) {
        set(environment_id::plain).key(f.set_key).d(component).d(0.0).d(1.0).end();
        // Repeated addition can leave the product just under a whole number, so the expected byte
        // is truncated from the same double instead of being written out.
        const auto byte = static_cast<uint8_t>(trelic::truncate_to_word(component * set_scale));
        EXPECT_EQ(bytes_at(e.field_address(f.offset), 3), (std::vector<uint8_t>{byte, 0, 250})) << f.set_key;
        EXPECT_EQ(get_three(environment_id::plain, f.get_key),
                  (std::vector<float>{static_cast<float>(byte) * get_scale, 0.0f, 62.5f}));
        component += 0.2;
    }
    // The float colour holds the bytes as floats; the float value is the double as f32.
    set(environment_id::plain).key(set_key::float_color).d(0.5).d(-0.5).d(1.5).key(set_key::float_value).d(0.1).end();
    // The components pass through the byte conversion first: 0.5 becomes 125, -0.5 becomes 255 and
    // 1.5 wraps to 119. The float value takes no scale at all.
    EXPECT_EQ(floats_at(e.field_address(env_record::float_color), 3), (std::vector<float>{125.0f, 255.0f, 119.0f}));
    EXPECT_EQ(float_at(e.field_address(env_record::float_value)), 0.1f);
    // The float colour comes back as stored: 125, not the 31.25 that the get scale would make of
    // it.
    EXPECT_EQ(get_three(environment_id::plain, get_key::float_color), (std::vector<float>{125.0f, 255.0f, 119.0f}));
}

// One list carries the same 0.5 three times, with a fog key and then a table fog key between the
// colours, so the differing bytes can come only from the change of scale.
TEST_F(EnvironmentProperties, AFogKeyChangesTheScaleOfTheColoursAfterIt) {
    const GuestRecord e(rdram(), acquire_environment(environment_id::plain));
    set(environment_id::plain)
        .key(set_key::fog_color)
        .d(0.5)
        .d(0.5)
        .d(0.5)
        .key(set_key::fog)
        .d(0.3)
        .d(0.8)
        .key(set_key::clear_color)
        .d(0.5)
        .d(0.5)
        .d(0.5)
        .key(set_key::table_fog)
        .d(0.5)
        .d(0.5)
        .key(set_key::color_c)
        .d(0.5)
        .d(0.5)
        .d(0.5)
        .end();
    // The three expected bytes are 125, 100 and 50.
    EXPECT_EQ(e.u8(env_record::fog_color), static_cast<uint8_t>(0.5 * set_scale));
    EXPECT_EQ(e.u8(env_record::clear_color), static_cast<uint8_t>(0.5 * set_scale_after_fog));
    EXPECT_EQ(e.u8(env_record::color_c), static_cast<uint8_t>(0.5 * set_scale_after_table_fog));
}

TEST_F(EnvironmentProperties, FogKeysApplyInRangeStartsAndExcludeEachOther) {
    const GuestRecord e(rdram(), acquire_environment(environment_id::plain));
    const uint32_t set_fog = game::engine::render_state::slot::set_fog;
    struct Case {
        uint32_t key;
        double start;
        bool stat_called;
        uint8_t fog_enabled;
        uint8_t table_fog_enabled;
        float stored_start; // fogStart afterwards
    };
    // The rows build on each other, since the record is not reset between them. Starts of 0.0 and
    // 1.0 still reach STAT but leave the fog off and fogStart as it was, while 1.5 and -0.25 do
    // not reach STAT. Table fog makes no STAT call; a start of 0.0 turns it off and keeps the old
    // fogStart.
    const Case cases[] = {
        {set_key::fog, 0.3, true, 1, 0, 0.3f},
        {set_key::fog, 1.0, true, 0, 0, 0.3f},
        {set_key::fog, 1.5, false, 0, 0, 0.3f},
        {set_key::fog, -0.25, false, 0, 0, 0.3f},
        {set_key::table_fog, 0.5, false, 0, 1, 0.5f},
        {set_key::fog, 0.3, true, 1, 0, 0.3f}, // clears the table fog it finds set
        {set_key::table_fog, 0.5, false, 0, 1, 0.5f},
        {set_key::table_fog, 0.0, false, 0, 0, 0.5f},
        {set_key::table_fog, 2.0, false, 0, 0, 0.5f},
        {set_key::fog, 0.0, true, 0, 0, 0.5f},
    };
    for (const Case& c : cases) {
        // Emptied for each row, so the count below belongs to this one key.
        spy_calls().clear();
        set(environment_id::plain).key(c.key).d(c.start).d(0.75).end();
        const std::vector<SpyCall> stat = calls_to(four_cc("STAT"), set_fog);
        // An assertion rather than an expectation, because stat[0] is read next and must exist.
        ASSERT_EQ(stat.size(), c.stat_called ? 1u : 0u) << c.key << " " << c.start;
        if (c.stat_called) {
            // The list holds doubles, but STAT receives singles, so the expected start is narrowed
            // before the comparison.
            EXPECT_EQ(stat[0].f12, static_cast<float>(c.start));
            EXPECT_EQ(stat[0].f14, 0.75f);
        }
        EXPECT_EQ(e.u8(env_record::fog_enabled), c.fog_enabled) << c.key << " " << c.start;
        EXPECT_EQ(e.u8(env_record::table_fog_enabled), c.table_fog_enabled) << c.key << " " << c.start;
        EXPECT_EQ(e.f32(env_record::fog_start), c.stored_start) << c.key << " " << c.start;
    }
}

TEST_F(EnvironmentProperties, TableFogAllocatesOneTableAndBuildsItAgainAtEachKey) {
    const GuestRecord e(rdram(), acquire_environment(environment_id::plain));
    // The plain environment loads without a table, so the one found below was allocated by the
    // key.
    ASSERT_EQ(e.u32(env_record::fog_table), 0u);
    const uint32_t free_before = free_total();
    set(environment_id::plain).key(set_key::table_fog).d(0.5).d(0.25).end();
    const uint32_t table = e.u32(env_record::fog_table);
    ASSERT_NE(table, 0u);
    EXPECT_EQ(table % game::engine::fog_table::alignment, 0u);
    EXPECT_LT(free_total(), free_before);
    const std::vector<uint8_t> first = bytes_at(table, game::engine::fog_table::bytes);
    // The same table, built by UENV's own builder as it builds a loaded environment's.
    set(environment_id::plain).key(set_key::table_fog).d(0.75).d(1.0).end();
    // The second key rebuilds in the same memory; a new address here would mean another allocation
    // that the record has to own.
    EXPECT_EQ(e.u32(env_record::fog_table), table);
    const std::vector<uint8_t> second = bytes_at(table, game::engine::fog_table::bytes);
    // Start and strength differ between the two keys, so equal bytes would mean the table had not
    // been rebuilt.
    EXPECT_NE(first, second);
    // The two leading floats go in float registers, followed by the table and the record as words.
    // The builder runs over the table the key just filled and must leave the same bytes.
    caller().single(0.75f).single(1.0f).word(table).word(e.address()).call_export(block, env::slot::build_fog_table);
    EXPECT_EQ(bytes_at(table, game::engine::fog_table::bytes), second);
    release_environment(environment_id::plain);
}

// An entry read with the wrong width shifts everything after it. In the first list the id, 11 and
// 2 are words 0 to 2, so the first double starts at word 4; had 11 taken a value, the 2 would have
// been swallowed and the fog key lost.
TEST_F(EnvironmentProperties, ListsSkipUnknownAndEmptyKeysWithoutConsumingValues) {
    const GuestRecord e(rdram(), acquire_environment(environment_id::plain));
    // 11 is empty: the 2 after it is the next key, its doubles aligned as a C caller puts them.
    set(environment_id::plain).key(set_key::nothing).key(set_key::fog).d(0.3).d(0.8).end();
    EXPECT_EQ(e.u8(env_record::fog_enabled), 1);
    EXPECT_EQ(e.f32(env_record::fog_strength), 0.8f);
    set(environment_id::plain)
        .key(14)
        .key(0xFFFFFFFFu)
        .key(set_key::draw_models)
        .key(0x1234)
        .key(set_key::clear_enabled)
        .key(0x200)
        .end();
    // These fields are bytes and keep the low byte of the word: 0x1234 leaves 0x34.
    EXPECT_EQ(e.u8(env_record::draw_models), 0x34);
    // 0x200 is not zero as a word, yet its low byte is, so the flag ends up off.
    EXPECT_EQ(e.u8(env_record::clear_enabled), 0);

    const uint32_t out = alloc(16);
    for (uint32_t k = 0; k < 4; ++k) {
        ram.write_u32(out + 4 * k, 0xCAFEu);
    }
    // 13 takes no address; 12 and 14 both give drawModels; 15 and -1 are skipped.
    get(environment_id::plain)
        .key(get_key::nothing)
        .key(get_key::draw_models_2)
        .key(out)
        .key(15)
        .key(0xFFFFFFFFu)
        .key(get_key::draw_models)
        .key(out + 4)
        .end();
    // The stored byte comes back widened to a full word, replacing the whole 0xCAFE marker.
    EXPECT_EQ(ram.read_u32(out), 0x34u);
    EXPECT_EQ(ram.read_u32(out + 4), 0x34u);
    // The third word was not named in the list; its marker shows that the skipped keys did not
    // shift the addresses after them.
    EXPECT_EQ(ram.read_u32(out + 8), 0xCAFEu);
}

TEST_F(EnvironmentProperties, GetterGivesFogOnlyOfTheKindThatIsOnAndTheModelIds) {
    acquire_environment(environment_id::plain);
    acquire_environment(environment_id::backdrop);
    // Room for sixteen words, refilled with a marker before most checks, so that a written zero
    // can be told from an output left alone.
    const uint32_t out = alloc(64);
    auto fill = [&] {
        for (uint32_t k = 0; k < 16; ++k) {
            ram.write_u32(out + 4 * k, 0xCAFEu);
        }
    };
    fill();
    // The plain environment has the render-state fog, the backdrop the table fog.
    get(environment_id::plain)
        .key(get_key::fog)
        .key(out)
        .key(out + 4)
        .key(get_key::table_fog)
        .key(out + 8)
        .key(out + 12)
        .key(get_key::float_value)
        .key(out + 16)
        .end();
    // The kind of fog that is off still has its two outputs written, as 0.0, so a caller does not
    // read stale values.
    EXPECT_EQ(floats_at(out, 5), (std::vector<float>{0.375f, 0.625f, 0.0f, 0.0f, 17.5f}));
    get(environment_id::backdrop)
        .key(get_key::fog)
        .key(out)
        .key(out + 4)
        .key(get_key::table_fog)
        .key(out + 8)
        .key(out + 12)
        .end();
    EXPECT_EQ(floats_at(out, 4), (std::vector<float>{0.0f, 0.0f, 0.5f, 0.25f}));

    fill();
    get(environment_id::backdrop).key(get_key::models).key(out).key(out + 4).end();
    // The first address gets the count and the second is the start of an array of ids, so the
    // caller must provide room for as many ids as the environment has models.
    EXPECT_EQ(ram.read_u32(out), 2u);
    EXPECT_EQ(ram.read_u32(out + 4), model_id::sky);
    EXPECT_EQ(ram.read_u32(out + 8), model_id::scenery);
    EXPECT_EQ(ram.read_u32(out + 12), 0xCAFEu);
    fill();
    get(environment_id::plain).key(get_key::models).key(out).key(out + 4).end();
    // With no models the count is written as 0 and the array is not touched.
    EXPECT_EQ(ram.read_u32(out), 0u);
    EXPECT_EQ(ram.read_u32(out + 4), 0xCAFEu);

    // An environment that is not loaded: nothing written, nothing stored.
    fill();
    get(second).key(get_key::draw_models).key(out).end();
    EXPECT_EQ(ram.read_u32(out), 0xCAFEu);
    set(second).key(set_key::draw_models).key(0).end();
    // Setting a key on an environment that is not loaded does not load it either.
    EXPECT_EQ(environment_refs(second), 0u);
}

TEST_F(EnvironmentProperties, CopyGivesTheDestinationItsOwnTableAndModelsAndUnloadingBothReturnsEverything) {
    // Taken before any environment is loaded, so the last check covers the records, tables, model
    // lists and models together.
    const uint32_t free_before = free_total();
    const GuestRecord dst(rdram(), acquire_environment(second));
    const GuestRecord src(rdram(), acquire_environment(environment_id::backdrop));
    acquire_environment(environment_id::plain);
    // A hook is set on the source first, to show that hooks travel with the copy.
    call_slot(block, env::slot::set_hook, {environment_id::backdrop, env::before_draw_hook, 0x80345678u});
    copy(second, environment_id::backdrop);
    // Compares the record word by word, leaving out the two pointers to memory a record owns. If
    // these were shared, unloading both environments would free the same blocks twice.
    for (uint32_t offset = 0; offset < env_record::bytes; offset += 4) {
        if (offset == env_record::models || offset == env_record::fog_table) {
            continue;
        }
        EXPECT_EQ(ram.read_u32(dst.address() + offset), ram.read_u32(src.address() + offset)) << offset;
    }
    EXPECT_EQ(dst.u32(env_record::before_draw_hook), 0x80345678u);
    ASSERT_NE(dst.u32(env_record::fog_table), 0u);
    EXPECT_NE(dst.u32(env_record::fog_table), src.u32(env_record::fog_table));
    EXPECT_EQ(bytes_at(dst.u32(env_record::fog_table), game::engine::fog_table::bytes),
              bytes_at(src.u32(env_record::fog_table), game::engine::fog_table::bytes));
    ASSERT_NE(dst.u32(env_record::models), 0u);
    EXPECT_NE(dst.u32(env_record::models), src.u32(env_record::models));
    EXPECT_EQ(bytes_at(dst.u32(env_record::models), 8), bytes_at(src.u32(env_record::models), 8));
    // One reference for the source and one for the copy, so either can be unloaded first.
    EXPECT_EQ(model_refs(model_id::sky), 2u);
    EXPECT_EQ(model_refs(model_id::scenery), 2u);

    // Copying a plain environment over it gives back the table and models it had.
    copy(second, environment_id::plain);
    EXPECT_EQ(dst.u32(env_record::fog_table), 0u);
    EXPECT_EQ(dst.u32(env_record::models), 0u);
    EXPECT_EQ(model_refs(model_id::sky), 1u);
    // Puts the backdrop's table and models back, so the three calls that follow would show a
    // wrongly dropped or added reference as a count other than 2.
    copy(second, environment_id::backdrop);
    copy(second, second); // onto itself: nothing changes hands
    copy(second, environment_id::absent);
    copy(environment_id::absent, second);
    EXPECT_EQ(model_refs(model_id::sky), 2u);

    // The source goes first: the copy must hold its own reference to the sky model, which falls
    // from 2 to 1 and not to 0.
    release_environment(environment_id::backdrop);
    EXPECT_EQ(model_refs(model_id::sky), 1u);
    release_environment(environment_id::plain);
    release_environment(second);
    EXPECT_EQ(model_refs(model_id::sky), 0u);
    EXPECT_EQ(model_refs(model_id::scenery), 0u);
    EXPECT_EQ(free_total(), free_before);
}

TEST_F(EnvironmentProperties, BlendMixesColoursFogAndFloatsAndKeepsTheRest) {
    const GuestRecord d(rdram(), acquire_environment(environment_id::plain));
    const GuestRecord a(rdram(), acquire_environment(second));
    const GuestRecord b(rdram(), acquire_environment(third));
    // A snapshot of the destination, needed because a partial blend leaves several of its fields
    // alone.
    const std::vector<uint8_t> d_before = bytes_at(d.address(), env_record::bytes);
    // The mixed value is truncated as a whole: 10 and 200 give 105, 0 and 255 give 127, and so do
    // 255 and 0. In colour C, 102 and 255 make 178.5 and store 178. Colour D is the same in A and
    // B, so it stays 4, 5, 6.
    blend(environment_id::plain, second, third, 0.5f);
    // Bytes: clear (10, 0, 255) and (200, 255, 0), fog, C, D.
    EXPECT_EQ(bytes_at(d.address(), 12), (std::vector<uint8_t>{105, 127, 127, 2, 2, 2, 50, 51, 178, 4, 5, 6}));
    EXPECT_EQ(d.u8(env_record::fog_enabled), 1); // A's 0, B's 2
    EXPECT_EQ(d.u8(env_record::table_fog_enabled), 0);
    EXPECT_EQ(d.u8(env_record::clear_enabled), 0);
    EXPECT_EQ(d.f32(env_record::fog_start), 0.5f);
    EXPECT_EQ(d.f32(env_record::fog_strength), 0.75f);
    EXPECT_EQ(d.f32(env_record::float_value), 4.0f);
    EXPECT_EQ(floats_at(d.field_address(env_record::float_color), 3), (std::vector<float>{50.0f, 20.0f, 30.0f}));
    // Colours E and F, drawModels, the list, the hooks and the table stay D's.
    const std::vector<uint8_t> d_after = bytes_at(d.address(), env_record::bytes);
    for (const uint32_t offset : {env_record::color_e, env_record::color_f}) {
        for (uint32_t c = 0; c < 3; ++c) {
            EXPECT_EQ(d_after[offset + c], d_before[offset + c]);
        }
    }
    // Walks the bytes from the models pointer up to fogStart, so it depends on the record's field
    // order.
    for (uint32_t offset = env_record::models; offset < env_record::fog_start; ++offset) {
        EXPECT_EQ(d_after[offset], d_before[offset]);
    }
    // B has drawModels 9, so a blend that mixed or copied this field would show here.
    EXPECT_EQ(d.u8(env_record::draw_models), d_before[env_record::draw_models]);
    EXPECT_EQ(d.u32(env_record::fog_table), 0u);

    // At 0 and 1 the blend is a copy of A or of B; any missing environment stops it.
    blend(environment_id::plain, second, third, 0.0f);
    // The whole record matches A now, including colours E and F and drawModels, which the halfway
    // blend had left alone.
    EXPECT_EQ(bytes_at(d.address(), env_record::bytes), bytes_at(a.address(), env_record::bytes));
    blend(environment_id::plain, second, third, 1.0f);
    EXPECT_EQ(bytes_at(d.address(), env_record::bytes), bytes_at(b.address(), env_record::bytes));
    blend(environment_id::plain, second, environment_id::absent, 0.5f);
    // The record still equals B from the call before, so the missing source stopped the blend
    // before anything was written.
    EXPECT_EQ(bytes_at(d.address(), env_record::bytes), bytes_at(b.address(), env_record::bytes));
}

TEST_F(EnvironmentProperties, BlendOfAnEnvironmentWithItselfIsSafe) {
    const uint32_t free_before = free_total();
    const GuestRecord e(rdram(), acquire_environment(environment_id::backdrop));
    const std::vector<uint8_t> before = bytes_at(e.address(), env_record::bytes);
    // 0.0 and 1.0 take the copying path onto the record itself and 0.5 the mixing path. The
    // unchanged bytes include the table and models pointers, so the record keeps the memory it
    // owns.
    for (const float t : {0.0f, 0.5f, 1.0f}) {
        blend(environment_id::backdrop, environment_id::backdrop, environment_id::backdrop, t);
        EXPECT_EQ(bytes_at(e.address(), env_record::bytes), before) << t;
    }
    // Into a second record that is also A: B's share mixes into the values read before.
    acquire_environment(second);
    blend(second, second, environment_id::backdrop, 0.5f);
    // A halfway blend does not take over B's models: the one reference is the backdrop's own.
    EXPECT_EQ(model_refs(model_id::sky), 1u);
    release_environment(second);
    release_environment(environment_id::backdrop);
    EXPECT_EQ(model_refs(model_id::sky), 0u);
    // Checks that the self-blends and the blend into A neither leaked nor released anything twice.
    EXPECT_EQ(free_total(), free_before);
}

} // namespace
} // namespace environment_properties_test
} // namespace engine_test
