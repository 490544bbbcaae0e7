// The letter and power-up marker modules, one design in two sizes, each case run on both:
// the entry's assets and record block and the shutdown giving all of it back, spawning up to
// the pool's size (the next spawn a no-op), kinds outside the table and a display-object
// module without a free object, the kind table, the tint before each draw, and a heap with
// no room for the block.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine_world.h"
#include "game/battle/battle.h"
#include "game/battle/letter_markers.h"
#include "game/battle/marker_modules.h"
#include "game/battle/power_up_markers.h"
#include "game/engine/math/vectors.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/engine_heap.h"

namespace marker_modules_test {
namespace {

using engine_test::bits;
using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
using engine_test::SpyCall;
namespace ms = game::main_segment;
namespace words = game::battle::battle::slot_words;
namespace markers = game::battle::marker_modules;
namespace record = game::battle::marker_modules::marker_record;
namespace kind_entry = game::battle::marker_modules::marker_kind;
namespace lttr = game::battle::letter_markers;
namespace pwup = game::battle::power_up_markers;
namespace dobj_slot = game::engine::display_objects::slot;
namespace fvec_slot = game::engine::vectors::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;

/// What the entry and shutdown asked of the main segment, in order.
std::vector<std::string>& events() {
    static std::vector<std::string> log;
    return log;
}
// Spells a tag's four bytes as characters, highest byte first: 0x515A4D44 gives "QZMD".
std::string tag_text(uint32_t tag) {
    return {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16), static_cast<char>(tag >> 8),
            static_cast<char>(tag)};
}
// The form used both in the log and in the expected lists, such as "QZMD 257".
std::string asset_text(uint32_t type, uint32_t id) {
    return tag_text(type) + " " + std::to_string(id);
}
// Logs the request and answers 0 without going to the asset directory, so no asset data is needed.
void logged_asset_acquire(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    events().push_back("acquire " + asset_text(args.word(0), args.word(1)));
    game::kit::return_unsigned(ctx, 0);
}
void logged_asset_release(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    events().push_back("release " + asset_text(args.word(0), args.word(1)));
}
/// True: the heap has no room for any block asked through qzMemAlloc.
bool& heap_exhausted() {
    static bool exhausted = false;
    return exhausted;
}
// Logs the size before deciding, so a refused request still appears in the order of events. With
// room, the untouched context goes on to the real allocator and the block is real heap memory.
void logged_alloc(uint8_t* rdram, trelic_context* ctx) {
    events().push_back("alloc " + std::to_string(game::kit::Arguments(rdram, ctx).word(0)));
    if (heap_exhausted()) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    qzMemAlloc(rdram, ctx);
}
// Logs the address in decimal and then really frees it, so a null block shows up as "free 0".
void logged_free(uint8_t* rdram, trelic_context* ctx) {
    events().push_back("free " + std::to_string(game::kit::Arguments(rdram, ctx).word(0)));
    qzMemFree(rdram, ctx);
}

/// The display objects DOBJ's create answers, in order; once they run out, fresh indices.
std::deque<uint32_t>& object_answers() {
    static std::deque<uint32_t> answers;
    return answers;
}
/// The next fresh index DOBJ's create answers.
uint32_t& next_object() {
    static uint32_t next = 40;
    return next;
}
/// Where a null block's records would land.
constexpr uint32_t low_memory = 0x80000000u;
/// The matrix each set_joint_matrix call pointed at.
std::vector<std::vector<float>>& placed_matrices() {
    // Each entry is a copy of the 16 floats taken during the call, because the caller's matrix
    // need not outlive it.
    static std::vector<std::vector<float>> matrices;
    return matrices;
}

// An asset as the entry asks for it: the type tag in a0 and its number in a1.
struct AssetId {
    uint32_t type;
    uint32_t id;
};

/// One marker module as the tests see it.
struct MarkerModule {
    // Becomes the last part of the test's name.
    const char* name;
    const game::kit::GuestModule* module;
    // Image offset of the kind table, not an address; kind_address() adds the load address.
    uint32_t kinds;
    // Signed, because the tests also step below zero and past the end with it.
    int32_t kind_count;
    // The pool's size, which is also the largest number of live markers.
    uint32_t records;
    // Image offset of the word that holds the record block's address, null when the heap had no
    // room.
    uint32_t block_word;
    // True when a record keeps its kind as a signed halfword, false when it is a single byte.
    bool half_kind;
    // Record offset of a byte that a spawn sets to 1. It differs between the modules, so it cannot
    // come from the shared record layout.
    uint32_t flag;
    // Whether a spawn copies the position through FVEC's copy. If not, the position must still
    // reach the record, but with no call to see.
    bool copies_with_vectors;
    // Image offset of the routine each marker's display object gets as its callback.
    uint32_t pre_draw_offset;
    // Export slots, since the two modules do not have to export these routines at the same index.
    uint32_t spawn_slot, kind_info_slot, shutdown_slot;
    // In the order the entry acquires them; the shutdown is expected to release them in this same
    // order, not in reverse.
    std::vector<AssetId> assets;
    // Whether the entry acquires its assets before it allocates the record block or after.
    bool assets_before_block;
};

// The letters: 6 kinds, a pool of 20 and eight assets, all taken before the block.
const MarkerModule letter_module{"lttr",
                                 &lttr::module,
                                 lttr::state::kinds,
                                 6,
                                 20,
                                 lttr::state::record_block,
                                 false,
                                 0x09,
                                 true,
                                 lttr::lttr_preDrawCallback_offset,
                                 lttr::slot::spawn,
                                 lttr::slot::get_kind_info,
                                 lttr::slot::shutdown,
                                 {{four_cc("QZMD"), 257},
                                  {four_cc("QZMD"), 258},
                                  {four_cc("QZMD"), 260},
                                  {four_cc("QZMD"), 259},
                                  {four_cc("QZTX"), 1000},
                                  {four_cc("QZTX"), 1001},
                                  {four_cc("QZTX"), 1022},
                                  {four_cc("QZTX"), 1020}},
                                 true};
// The power-ups: 13 kinds, a pool of 30 and one asset, taken after the block. The kind is a
// halfword and the position is copied without FVEC.
const MarkerModule power_up_module{"pwup",
                                   &pwup::module,
                                   pwup::state::kinds,
                                   13,
                                   30,
                                   pwup::state::record_block,
                                   true,
                                   0x0A,
                                   false,
                                   pwup::pwup_preDrawCallback_offset,
                                   pwup::slot::spawn,
                                   pwup::slot::get_kind_info,
                                   pwup::slot::shutdown,
                                   {{four_cc("QZMD"), 52}},
                                   false};

// Runs each test once per module. The parameter is a pointer to one of the two descriptions above,
// which have static storage and so outlive the tests.
class MarkerModules : public engine_test::EngineWorld, public ::testing::WithParamInterface<const MarkerModule*> {
protected:
    // FMTX is not among the spies, so the matrices that a spawn builds hold real numbers the tests
    // can compare.
    MarkerModules() : EngineWorld({four_cc("DOBJ"), four_cc("GMGR"), four_cc("FVEC")}) {
        use_program_float_matrices();
        main_segment_stand_ins_ = {{ms::qzAssetAcquire_address, logged_asset_acquire, true},
                                   {ms::qzAssetRelease_address, logged_asset_release, true},
                                   {ms::qzMemAlloc_address, logged_alloc, true},
                                   {ms::qzMemFree_address, logged_free, true}};
    }
    // The logs and switches are function statics that outlast a fixture, so each test starts by
    // resetting them. The module under test is not loaded here; a test calls load() itself, after
    // setting any condition that its entry should meet.
    void SetUp() override {
        EngineWorld::SetUp();
        events().clear();
        heap_exhausted() = false;
        object_answers().clear();
        next_object() = 40;
        placed_matrices().clear();
        // The marker modules find their neighbours through these words of the main data, so the
        // words must be filled before the module makes its first call.
        for (const auto& [tag, word] :
             {std::pair{four_cc("DOBJ"), words::display_objects}, std::pair{four_cc("FMTX"), words::float_matrices},
              std::pair{four_cc("FVEC"), words::vectors}, std::pair{four_cc("GMGR"), words::graphics_manager}}) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u);
            ram.write_u32(word, handle);
        }
        spy_behaviours()[{four_cc("DOBJ"), dobj_slot::alloc}] = [](uint8_t*, trelic_context* ctx) {
            // The fresh index advances even when a queued answer replaces it: after three queued
            // answers the fourth create gives 43, not 40.
            uint32_t object = next_object()++;
            if (!object_answers().empty()) {
                object = object_answers().front();
                object_answers().pop_front();
            }
            game::kit::return_unsigned(ctx, object);
        };
        spy_behaviours()[{four_cc("DOBJ"), dobj_slot::set_joint_matrix}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t m = game::kit::Arguments(rdram, ctx).word(2);
            std::vector<float> values;
            for (uint32_t i = 0; i < 16; ++i) {
                values.push_back(game::kit::guest_f32(rdram, m + 4 * i));
            }
            placed_matrices().push_back(values);
        };
        // A bare spy would leave the record's position unwritten, so this one really copies the
        // three words from a1 to a0.
        spy_behaviours()[{four_cc("FVEC"), fvec_slot::copy}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            for (uint32_t k = 0; k < 3; ++k) {
                game::kit::guest_word(rdram, args.word(0) + 4 * k) = game::kit::guest_word(rdram, args.word(1) + 4 * k);
            }
        };
    }
    // Resets the switches as well, so that an exhausted heap or unused answers cannot reach
    // whichever test runs next.
    void TearDown() override {
        events().clear();
        heap_exhausted() = false;
        object_answers().clear();
        EngineWorld::TearDown();
    }

    const MarkerModule& m() const { return *GetParam(); }
    // Acquiring the module runs its entry, so the events logged from here include the entry's own.
    // The helpers below need handle_ and image_, and so work only after this call.
    void load() {
        handle_ = acquire(m().module->tag());
        ASSERT_NE(handle_, 0u);
        image_ = image_of(m().module->tag(), handle_);
    }
    // Read from the module's word at every call and not kept, so it shows the module's present
    // state, including 0 for a failed allocation.
    uint32_t block() { return ram.read_u32(image_ + m().block_word); }
    uint32_t record_at(uint32_t i) { return block() + record::bytes * i; }
    uint32_t kind_address(uint32_t kind) const { return image_ + m().kinds + kind_entry::bytes * kind; }
    // Reads the kind at the width this module stores it; the halfword is sign-extended.
    int32_t kind_of(uint32_t i) {
        const uint32_t r = record_at(i);
        return m().half_kind ? static_cast<int16_t>(ram.read_u16(r + record::kind)) : ram.read_u8(r + record::kind);
    }
    /// A position of three floats in the heap, unusual and different for every `n`.
    uint32_t position(uint32_t n) {
        // For n = 0 this gives (-310.5, 0, 4.375) and for n = 2 (-308.5, 174.5, 2.375), values a
        // float holds exactly, so they can be compared for equality.
        const uint32_t p = alloc(12);
        put_floats(p,
                   {-310.5f + static_cast<float>(n), 87.25f * static_cast<float>(n), 4.375f - static_cast<float>(n)});
        return p;
    }
    // The cast keeps the bits, so kind -1 reaches the module as 0xFFFFFFFF.
    void spawn(int32_t kind, uint32_t at) { call_slot(handle_, m().spawn_slot, {static_cast<uint32_t>(kind), at}); }
    // Builds the log lines expected for this module's whole asset list, with "acquire" or
    // "release" in front.
    std::vector<std::string> asset_events(const char* verb) const {
        std::vector<std::string> expected;
        for (const AssetId& asset : m().assets) {
            expected.push_back(std::string(verb) + " " + asset_text(asset.type, asset.id));
        }
        return expected;
    }
    // The display objects given back so far, in the order they were freed.
    std::vector<uint32_t> freed_objects() {
        std::vector<uint32_t> freed;
        for (const SpyCall& call : calls_to(four_cc("DOBJ"), dobj_slot::free)) {
            freed.push_back(call.word(0));
        }
        return freed;
    }

    uint32_t handle_ = 0;
    uint32_t image_ = 0;
};

// Loads and unloads without a spawn in between, which checks the entry's work and its undoing on
// their own.
TEST_P(MarkerModules, TheEntryTakesTheAssetsAndAFreeBlockAndAnEarlyShutdownGivesThemBack) {
    load();
    const std::string alloc = "alloc " + std::to_string(record::bytes * m().records);
    std::vector<std::string> taken = asset_events("acquire");
    // Puts the one allocation line behind the acquires for the letters and in front of them for
    // the power-ups.
    taken.insert(m().assets_before_block ? taken.end() : taken.begin(), alloc);
    EXPECT_EQ(events(), taken);
    ASSERT_NE(block(), 0u);
    // A free record has a zero in-use byte and object -1. The -1 matters to the shutdown, which
    // frees by object.
    for (uint32_t i = 0; i < m().records; ++i) {
        EXPECT_EQ(ram.read_u8(record_at(i) + record::in_use), 0u) << i;
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(record_at(i) + record::object)), -1) << i;
    }

    // Kept now, because the module's word cannot be relied on once the module is released.
    const uint32_t records = block();
    // Drops the entry's events so that the list below holds the shutdown's alone.
    events().clear();
    spy_calls().clear();
    release(m().module->tag());
    std::vector<std::string> given_back = {"free " + std::to_string(records)};
    for (const std::string& release : asset_events("release")) {
        given_back.push_back(release);
    }
    EXPECT_EQ(events(), given_back) << "the block, then the assets in the order they were taken";
    EXPECT_TRUE(calls_to(four_cc("DOBJ")).empty()) << "no marker, no display object freed";
}

TEST_P(MarkerModules, SpawnsTakeRecordsInOrderUpToThePoolAndTheNextIsANoOp) {
    load();
    // Leftovers the spawn must overwrite.
    for (uint32_t i = 0; i < m().records; ++i) {
        // Values unlike the expected 0, 0 and 1, so the checks below pass only if the spawn writes
        // these fields itself.
        ram.write_u32(record_at(i) + record::cleared_first, bits(7.5f));
        ram.write_u32(record_at(i) + record::cleared_second, bits(-3.25f));
        ram.write_u32(record_at(i) + record::alpha, bits(0.125f));
    }
    std::vector<uint32_t> positions;
    for (uint32_t n = 0; n < m().records; ++n) {
        positions.push_back(position(n));
    }
    spy_calls().clear();
    for (uint32_t n = 0; n < m().records; ++n) {
        // The kinds wrap round: the twentieth letter, n = 19, has kind 19 % 6 = 1.
        spawn(static_cast<int32_t>(n % static_cast<uint32_t>(m().kind_count)), positions[n]);
    }
    ASSERT_EQ(calls_to(four_cc("DOBJ"), dobj_slot::alloc).size(), m().records);
    for (uint32_t i = 0; i < m().records; ++i) {
        const uint32_t r = record_at(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(ram.read_u8(r + record::in_use), 1u);
        // Fresh objects count up from 40, so 40 + i in record i proves that the records were
        // filled from the first upwards.
        EXPECT_EQ(ram.read_u32(r + record::object), 40 + i);
        EXPECT_EQ(kind_of(i), static_cast<int32_t>(i % static_cast<uint32_t>(m().kind_count)));
        EXPECT_EQ(ram.read_u8(r + m().flag), 1u);
        EXPECT_EQ(float_at(r + record::cleared_first), 0.0f);
        EXPECT_EQ(floats_at(r + record::position, 3), floats_at(positions[i], 3));
        EXPECT_EQ(float_at(r + record::cleared_second), 0.0f);
        EXPECT_EQ(float_at(r + record::alpha), 1.0f);
    }
    // The power-ups must make no FVEC call, although the positions checked above are equally exact
    // for them.
    EXPECT_EQ(calls_to(four_cc("FVEC"), fvec_slot::copy).size(), m().copies_with_vectors ? m().records : 0u);

    // A byte-for-byte copy of the full pool: the extra spawn must not recycle or touch any live
    // marker.
    const std::vector<uint8_t> before = ram.read_bytes(block(), record::bytes * m().records);
    spy_calls().clear();
    spawn(0, position(99));
    EXPECT_TRUE(spy_calls().empty()) << "a full pool takes no display object";
    EXPECT_EQ(ram.read_bytes(block(), record::bytes * m().records), before);
}

// Checks the second marker, not the first, so that its object 41 and record 1 cannot be confused
// with zeros or defaults, and uses the last kind to reach the end of the table.
TEST_P(MarkerModules, AMarkerIsADrawnObjectOfItsKindsModelAtThePositionWithTheTintCallback) {
    load();
    const uint32_t kind = static_cast<uint32_t>(m().kind_count) - 1;
    const uint32_t at = position(5);
    spawn(0, position(4));
    spy_calls().clear();
    placed_matrices().clear();
    spawn(static_cast<int32_t>(kind), at);
    const uint32_t object = 41;
    const uint32_t r = record_at(1);
    std::vector<std::vector<uint32_t>> dobj;
    for (const SpyCall& call : calls_to(four_cc("DOBJ"))) {
        // The slot goes first, then five argument words. Calls with fewer arguments are compared
        // only on their leading words, as the rest are leftover register contents.
        dobj.push_back({call.slot, call.word(0), call.word(1), call.word(2), call.word(3), call.word(4)});
    }
    const uint32_t model = ram.read_u32(kind_address(kind) + kind_entry::model);
    // The whole conversation with DOBJ, in order: create, model, callback, flag 2 on, flag 1 off,
    // placement.
    ASSERT_EQ(dobj.size(), 6u);
    EXPECT_EQ(dobj[0][0], dobj_slot::alloc);
    EXPECT_EQ(std::vector<uint32_t>(dobj[1].begin(), dobj[1].begin() + 3),
              (std::vector<uint32_t>{dobj_slot::set_model, object, model}));
    // The callback's argument is the record's address, through which it later finds the kind and
    // the alpha.
    EXPECT_EQ(dobj[2], (std::vector<uint32_t>{dobj_slot::set, object, 4, image_ + m().pre_draw_offset, r, 0}));
    EXPECT_EQ(std::vector<uint32_t>(dobj[3].begin(), dobj[3].begin() + 3),
              (std::vector<uint32_t>{dobj_slot::add_flags, object, 2}));
    EXPECT_EQ(std::vector<uint32_t>(dobj[4].begin(), dobj[4].begin() + 3),
              (std::vector<uint32_t>{dobj_slot::clear_flags, object, 1}));
    EXPECT_EQ(std::vector<uint32_t>(dobj[5].begin(), dobj[5].begin() + 3),
              (std::vector<uint32_t>{dobj_slot::set_joint_matrix, object, 0}));
    const std::vector<float> p = floats_at(at, 3);
    ASSERT_EQ(placed_matrices().size(), 1u);
    // An identity whose elements 12 to 14 are the position, unchanged: no rotation, scale or
    // offset.
    EXPECT_EQ(placed_matrices()[0], (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, p[0], p[1], p[2], 1}));
    const std::vector<SpyCall> copies = calls_to(four_cc("FVEC"), fvec_slot::copy);
    if (m().copies_with_vectors) {
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].word(0), r + record::position);
        EXPECT_EQ(copies[0].word(1), at);
    } else {
        EXPECT_TRUE(copies.empty());
    }
}

// Covers both sides of the table, its first invalid index and the extremes of the type. A signed
// test of the upper bound alone would let -1 and INT_MIN through.
TEST_P(MarkerModules, KindsOutsideTheTableSpawnNothing) {
    load();
    for (const int32_t kind : {-1, m().kind_count, m().kind_count + 7, INT_MIN, INT_MAX}) {
        spy_calls().clear();
        spawn(kind, position(1));
        // No call at all means the kind is refused before a display object is taken, so none can
        // leak.
        EXPECT_TRUE(spy_calls().empty()) << kind;
        EXPECT_EQ(ram.read_u8(record_at(0) + record::in_use), 0u) << kind;
    }
}

TEST_P(MarkerModules, WithoutAFreeDisplayObjectTheRecordStaysFreeForTheNextSpawn) {
    load();
    // Two forms of failure: 0xFFFF is -1 only in its low 16 bits, and 0x80000000 is negative only
    // as a full word. The module must take both as no object; 17 is then a valid one.
    object_answers() = {0xFFFFu, 0x80000000u, 17u};
    for (uint32_t n = 0; n < 2; ++n) {
        spy_calls().clear();
        spawn(1, position(n));
        ASSERT_EQ(spy_calls().size(), 1u) << "only the create";
        EXPECT_EQ(ram.read_u8(record_at(0) + record::in_use), 0u);
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(record_at(0) + record::object)), -1);
    }
    // The third spawn lands in record 0, so the two failures used up no place in the pool.
    spawn(1, position(3));
    EXPECT_EQ(ram.read_u8(record_at(0) + record::in_use), 1u);
    EXPECT_EQ(ram.read_u32(record_at(0) + record::object), 17u);
    EXPECT_EQ(ram.read_u8(record_at(1) + record::in_use), 0u);
}

// The answer is an address inside the table for every input, so a caller can read an entry without
// checking for null.
TEST_P(MarkerModules, KindInfoAnswersTheKindsEntryAndEntryZeroOutsideTheTable) {
    load();
    const int32_t count = m().kind_count;
    const std::vector<std::pair<int32_t, uint32_t>> cases = {
        {0, 0}, {1, 1}, {count - 1, static_cast<uint32_t>(count) - 1}, {-1, 0}, {count, 0}, {INT_MIN, 0}, {0x10000, 0}};
    for (const auto& [kind, entry] : cases) {
        EXPECT_EQ(call_slot(handle_, m().kind_info_slot, {static_cast<uint32_t>(kind)}).v0, kind_address(entry))
            << kind;
    }
    // The addresses alone would not show that the table was loaded, so the last entry's model is
    // compared with the image file.
    EXPECT_EQ(ram.read_u32(kind_address(static_cast<uint32_t>(count) - 1) + kind_entry::model),
              image_word(m().module->tag(), m().kinds + kind_entry::bytes * (static_cast<uint32_t>(count) - 1)))
        << "the image's table";
}

// The second to last kind, 4 for the letters and 11 for the power-ups, tells an indexed entry from
// the first one.
TEST_P(MarkerModules, BeforeEachDrawTheMarkerSetsItsKindsColourWithItsAlpha) {
    load();
    const uint32_t kind = static_cast<uint32_t>(m().kind_count) - 2;
    spawn(static_cast<int32_t>(kind), position(2));
    const std::vector<SpyCall> set = calls_to(four_cc("DOBJ"), dobj_slot::set);
    ASSERT_EQ(set.size(), 1u);
    // Callback and argument come from the spawn's own DOBJ call, so what runs here is exactly what
    // the display object was given.
    const uint32_t callback = set[0].word(2), argument = set[0].word(3);
    const float red = float_at(kind_address(kind) + kind_entry::red);
    const float green = float_at(kind_address(kind) + kind_entry::green);
    const float blue = float_at(kind_address(kind) + kind_entry::blue);
    // 1.0 is what a spawn leaves. The second value is 23/64, exact in a float, and shows that the
    // alpha is read from the record at each draw and not fixed at the spawn.
    for (const float alpha : {1.0f, 0.359375f}) {
        ram.write_u32(argument + record::alpha, bits(alpha));
        spy_calls().clear();
        game::kit::GuestCall::call_with_words(rdram(), &ctx_, callback, {argument});
        ASSERT_EQ(spy_calls().size(), 1u) << "a colour and no drawing";
        const SpyCall& colour = spy_calls()[0];
        EXPECT_EQ(colour.tag, four_cc("GMGR"));
        EXPECT_EQ(colour.slot, gmgr_slot::set_prim_fill_color_f);
        // Under o32 the first two float arguments go in f12 and f14 and the next two in integer
        // registers, so blue and alpha are read from words 2 and 3.
        EXPECT_EQ(colour.f12, red);
        EXPECT_EQ(colour.f14, green);
        EXPECT_EQ(colour.single_word(2), blue);
        EXPECT_EQ(colour.single_word(3), alpha);
    }
}

TEST_P(MarkerModules, TheShutdownFreesEveryRecordsObjectWhateverItsInUseByte) {
    load();
    // Four spawns fill three records: 61 goes to record 0, the second fails, then 62 goes to
    // record 1 and 63 to record 2.
    object_answers() = {61u, 0xFFFFu, 62u, 63u};
    for (uint32_t n = 0; n < 4; ++n) {
        spawn(0, position(n));
    }
    // Marks record 1 free while it still holds object 62. The shutdown must go by the object
    // field, or 62 would be lost; the untouched records hold -1 and are passed over.
    ram.write_u8(record_at(1) + record::in_use, 0);
    const uint32_t records = block();
    events().clear();
    spy_calls().clear();
    release(m().module->tag());
    EXPECT_EQ(freed_objects(), (std::vector<uint32_t>{61, 62, 63}));
    std::vector<std::string> given_back = {"free " + std::to_string(records)};
    for (const std::string& release : asset_events("release")) {
        given_back.push_back(release);
    }
    EXPECT_EQ(events(), given_back);
}

// The heap refuses the entry's request, which must leave the module loaded but inert: spawns do
// nothing and the shutdown still balances the assets.
TEST_P(MarkerModules, WithoutRoomForTheBlockNothingIsWrittenAndTheAssetsStillGoBack) {
    heap_exhausted() = true;
    const uint32_t low_bytes = record::bytes * m().records;
    // Taken before the load, because the entry too could write its cleared records through the
    // null block.
    const std::vector<uint8_t> low_before = ram.read_bytes(low_memory, low_bytes);
    load();
    EXPECT_EQ(block(), 0u);
    spy_calls().clear();
    spawn(0, position(0));
    EXPECT_TRUE(spy_calls().empty());
    EXPECT_EQ(ram.read_bytes(low_memory, low_bytes), low_before) << "no record written through the null block";
    events().clear();
    release(m().module->tag());
    EXPECT_TRUE(calls_to(four_cc("DOBJ")).empty());
    // The shutdown frees the null block without testing it first, so the free is logged with
    // address 0.
    std::vector<std::string> given_back = {"free 0"};
    for (const std::string& release : asset_events("release")) {
        given_back.push_back(release);
    }
    EXPECT_EQ(events(), given_back);
}

INSTANTIATE_TEST_SUITE_P(BothModules, MarkerModules, ::testing::Values(&letter_module, &power_up_module),
                         [](const ::testing::TestParamInfo<const MarkerModule*>& info) {
                             // Names the two runs lttr and pwup in place of the default indices.
                             return std::string(info.param->name);
                         });

} // namespace
} // namespace marker_modules_test
