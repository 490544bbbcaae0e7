// STAT: the state-word diffing to the fewest commands with the render-mode table,
// the setters and the word stack, z-buffer, culling and fog, pipe syncs, the frame
// start and the per-frame statistics; calls to TEXT, LGHT and IMTX reach the spies
// in their export slots.
#include <gtest/gtest.h>

#include <bit>

#include "game/engine/render_core/callback_lists.h"
#include "graphics_world.h"
#include "game/engine/render_core/render_state.h"

namespace graphics_test {
namespace render_state_test {
namespace {

namespace st = game::engine::render_state;
namespace gm = game::engine::graphics_manager;

// Each record a test builds is written to this one address, so a new one replaces the last.
constexpr uint32_t record_address = 0x80620000u;

// Runs the real STAT and GMGR while TEXT, LGHT and IMTX are spies. A test usually plants the
// current word in STAT's image, calls a slot, and compares the commands added to GMGR's list with
// the word and counters left in the cells.
class RenderState : public GraphicsWorld {
protected:
    void SetUp() override {
        GraphicsWorld::SetUp();
        handle_ = acquire(st::module.tag());
        ASSERT_NE(handle_, 0u);
        image_ = image_of(four_cc("STAT"), handle_);
        graphics_ = acquire(gm::module.tag());
        graphics_image_ = image_of(four_cc("GMGR"), graphics_);
        // Loading the modules may call the spies, so the log is emptied for the tests that count
        // calls.
        spy_calls().clear();
    }

    uint32_t cursor() const { return ram.read_u32(graphics_image_ + gm::state::list_pointer); }
    uint32_t cell(uint32_t offset) const { return ram.read_u32(image_ + offset); }
    // Writes the cell behind the module's back: no command is appended and no spy is called, which
    // lets a test choose its starting state.
    void set_cell(uint32_t offset, uint32_t value) { ram.write_u32(image_ + offset, value); }
    uint32_t current() const { return cell(st::state::current_word); }

    game::kit::CallResult slot(uint32_t s, std::initializer_list<uint32_t> args = {}) {
        return call_slot(handle_, s, args);
    }

    Commands appended_by(const std::function<void()>& action) {
        const uint32_t start = cursor();
        action();
        return commands_between(ram, start, cursor());
    }

    /// A record with a state word, list, light set and counts.
    uint32_t record(uint32_t word, uint32_t list = 0, int16_t light_set = 3, std::array<int16_t, 4> counts = {}) {
        // The light set defaults to 3, a value the light test recognises in the spy's log, and the
        // counts to 0, so that records built for their word alone add nothing to those statistics.
        test::RecordWriter(ram, record_address)
            .u32(st::record::word, word)
            .u32(st::record::list, list)
            .u16(st::record::light_set, static_cast<uint16_t>(light_set))
            .u16(st::record::count_argument, static_cast<uint16_t>(counts[0]))
            .u16(st::record::vertices, static_cast<uint16_t>(counts[1]))
            .u16(st::record::triangles, static_cast<uint16_t>(counts[2]))
            .u16(st::record::fourth_count, static_cast<uint16_t>(counts[3]));
        return record_address;
    }

    Commands apply(uint32_t from, uint32_t word, uint32_t list = 0) {
        // Setting the starting word here makes each call independent of the word left by the one
        // before. The texture attributes aren't reset and carry over.
        set_cell(st::state::current_word, from);
        return appended_by([&] { slot(st::slot::apply, {record(word, list)}); });
    }

    // Reads the finished frame's counters, so counts made in the current frame show up after the
    // next begin frame.
    int32_t statistic(uint32_t selector) { return static_cast<int32_t>(slot(st::slot::statistic, {selector}).v0); }

    uint32_t handle_ = 0, image_ = 0, graphics_ = 0, graphics_image_ = 0;
};

TEST_F(RenderState, LoadingAcquiresItsNeighboursAndPutsItsFrameCallbackOnTheBeginList) {
    for (const uint32_t tag : {four_cc("TEXT"), four_cc("LGHT"), four_cc("GEOM"), four_cc("IMTX"), four_cc("FMTX"),
                               four_cc("MATH")}) {
        EXPECT_NE(call(qzModuleGet, {tag}), 0u) << std::hex << tag;
    }
    const uint32_t list = call_slot(graphics_, gm::slot::get_callback_list, {1}).v0;
    // Callback list 1 holds its first function at offset 4, and that must be the frame callback
    // inside STAT's loaded image.
    EXPECT_EQ(ram.read_u32(list + 4), image_ + st::qzStateFrameCallback_offset);
    EXPECT_EQ(cell(st::state::look_at_capacity), 30u);
    EXPECT_EQ(cell(st::state::hilite_capacity), 1u);
    EXPECT_NE(cell(st::state::look_at_buffers), 0u);
    // The second pointer of the pair is checked as well, since frames alternate between the two
    // buffers.
    EXPECT_NE(cell(st::state::hilite_buffers + 4), 0u);
    release(st::module.tag());
    EXPECT_EQ(ram.read_u32(list + 4), 0u) << "the shutdown takes its callback off";
}

TEST_F(RenderState, AWordEqualToTheCurrentOneOnlyCallsTheListAndCounts) {
    set_cell(st::state::current_word, 0x00200FFF);
    // Counts 1, 2, 3 and 4 differ so that a swapped counter would show.
    EXPECT_EQ(appended_by([&] {
                  slot(st::slot::apply, {record(0x00200FFF, 0x80123400u, 3, {1, 2, 3, 4})});
              }),
              (Commands{{0xDE000000u, 0x80123400u}}));
    EXPECT_TRUE(spy_calls().empty());
    // Counters come in pairs, one for each frame parity; this is the byte offset of the current
    // frame's half.
    const uint32_t p = 4 * cell(st::state::frame_parity);
    EXPECT_EQ(cell(st::state::count_arguments + p), 1u);
    EXPECT_EQ(cell(st::state::vertices + p), 2u);
    EXPECT_EQ(cell(st::state::triangles + p), 3u);
    EXPECT_EQ(cell(st::state::fourth_count + p), 4u);
    EXPECT_EQ(cell(st::state::records_drawn + p), 1u);
    EXPECT_EQ(cell(st::state::pipe_syncs + p), 0u);
}

TEST_F(RenderState, ChangedWordsWriteOnlyTheCommandsThatDiffer) {
    struct Case {
        const char* name;
        uint32_t from, to;
        Commands commands;
    };
    // The geometry command holds the bits to keep in its first word and the bits to set in its
    // second. 0xD9F9F9FE clears 0x060601: texture generation 0x40000, lighting 0x20000, both culls
    // 0x600 and the z-buffer 0x1. In the second case all of these are set, so no clear command is
    // needed. In the third, 0xD9FFF9FE clears 0x601 and 0x60000 is then set.
    const Case cases[] = {
        {"bit 31 only: geometry from the other bits", 0x00000FFF, 0x80000FFF, {{0xE7000000u, 0}, {0xD9F9F9FEu, 0}}},
        {"lighting, culling, z-buffer and texture generation: one set command",
         0x00000FFF,
         0x083C0FFF,
         {{0xE7000000u, 0}, {0xE200001Cu, 0x0C080000u | 0x00112230u}, {0xD9FFFFFFu, 0x00060601u}}},
        {"texture generation alone turns lighting on",
         0x00000FFF,
         0x08000FFF,
         {{0xE7000000u, 0}, {0xD9FFF9FEu, 0}, {0xD9FFFFFFu, 0x00060000u}}},
        {"an unbuffered opaque surface",
         0x00200FFF,
         0x00000FFF,
         {{0xE7000000u, 0}, {0xE200001Cu, 0x0C080000u | 0x03024000u}, {0xD9F9F9FEu, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The render mode is written just in the cases that change the z-buffer bit, while the
        // sync leads in all of them.
        EXPECT_EQ(apply(c.from, c.to), c.commands);
        EXPECT_EQ(current(), c.to);
    }
    // Bit 18 calls the lights module with the record's light set, even for an equal word.
    spy_calls().clear();
    // Equal words, so the light call can't come from a difference; its argument is the default
    // light set of record().
    apply(0x00040FFF, 0x00040FFF);
    ASSERT_EQ(calls_to(four_cc("LGHT"), 1).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("LGHT"), 1)[0].word(0), 3u);
}

TEST_F(RenderState, EachCullBitAloneCullsItsOwnFaces) {
    // Bit 19 sets 0x200, front, and bit 20 sets 0x400, back. The clear command spares the bit
    // about to be set: 0xF9FBFE clears 0x060401 and 0xF9FDFE clears 0x060201.
    const struct {
        const char* name;
        uint32_t word;
        Commands commands;
    } cases[] = {
        {"front", 0x00080FFF, {{0xE7000000u, 0}, {0xD9F9FBFEu, 0}, {0xD9FFFFFFu, 0x200}}},
        {"back", 0x00100FFF, {{0xE7000000u, 0}, {0xD9F9FDFEu, 0}, {0xD9FFFFFFu, 0x400}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(apply(0x00000FFF, c.word), c.commands);
    }
}

TEST_F(RenderState, ATextureChangeLoadsItAndAlwaysReselectsTheRenderMode) {
    // Stands in for the texture load, whose return value STAT stores as the attributes of the
    // texture in force.
    spy_behaviours()[{four_cc("TEXT"), 4}] = [](uint8_t*, trelic_context* ctx) { ctx->r2 = 0x10000; };
    // Z-buffered translucent: the texture's attribute bit 16 picks the mode.
    EXPECT_EQ(apply(0x00A00001, 0x00A00002), (Commands{{0xE7000000u, 0}, {0xE200001Cu, 0x0C080000u | 0x00105278u}}));
    ASSERT_EQ(calls_to(four_cc("TEXT"), 4).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("TEXT"), 4)[0].word(0), 0x00A00002u);
    EXPECT_EQ(cell(st::state::texture_attributes), 0x10000u);
}

TEST_F(RenderState, TheRenderModeTableFollowsTheWordAndTheTexturesAttributes) {
    struct Case {
        uint32_t word;
        uint32_t attributes;
        uint32_t mode;
    };
    constexpr uint32_t decal = 1u << 24, translucent = 1u << 23, aa = 1u << 22, z = 1u << 21, keep = 1u << 26;
    // A low part of 5 means textured and 0xFFF untextured. Attributes matter for translucent
    // textured surfaces: with z and aa, 0x10000 gives 0x00105278 for index 5, but index 0xFFF
    // gives 0x001045D8 in spite of the same attribute. With aa alone, the attribute 0x4000 and the
    // word's own keep bit lead to the same mode.
    const Case cases[] = {
        {decal | 5, 0, 0x00112E10},
        {decal | aa | 5, 0, 0x00112D58},
        {decal | translucent | 5, 0, 0x00104E50},
        {decal | translucent | aa | 5, 0, 0x00104DD8},
        {5, 0, 0x03024000},
        {z | 5, 0, 0x00112230},
        {aa | 5, 0, 0x00102048},
        {z | aa | 5, 0, 0x00102078},
        {translucent | 0xFFF, 0, 0x00104340},
        {translucent | 5, 0, 0x00104240},
        {translucent | z | 0xFFF, 0, 0x00104B50},
        {translucent | z | 5, 0x10000, 0x00105278},
        {translucent | z | 5, 0x8000, 0x00104A50},
        {translucent | aa | 0xFFF, 0, 0x001041C8},
        {translucent | aa | 5, 0x4000, 0x001041C8},
        {translucent | aa | keep | 5, 0, 0x001041C8},
        {translucent | aa | 5, 0, 0x00103048},
        {translucent | z | aa | 0xFFF, 0x10000, 0x001045D8},
        {translucent | z | aa | 5, 0x10000, 0x00105278},
        {translucent | z | aa | 5, 0x8000, 0x001049D8},
        {translucent | z | aa | 5, 0, 0x00103078},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        set_cell(st::state::texture_attributes, c.attributes);
        // The same texture as before, so the attribute word in force is the one used.
        const Commands commands = apply(c.word ^ decal, c.word);
        ASSERT_GE(commands.size(), 2u);
        // Index 0 is the sync, so the render mode is the second command.
        EXPECT_EQ(commands[1], (std::pair{0xE200001Cu, 0x0C080000u | c.mode}));
    }
}

TEST_F(RenderState, SettersWriteNothingWhenTheWordStaysSaveTheLightCall) {
    // Bits 21 and 18 with texture 5: the three calls below ask for what already holds. Bit 18 is
    // there so that an apply of an unchanged word shows up as a call to LGHT.
    set_cell(st::state::current_word, 0x00240005);
    EXPECT_TRUE(appended_by([&] { slot(st::slot::set_flags, {0x00200000}); }).empty());
    EXPECT_TRUE(appended_by([&] { slot(st::slot::clear_flags, {0x00800000}); }).empty());
    EXPECT_TRUE(appended_by([&] { slot(st::slot::set_texture_index, {5}); }).empty());
    ASSERT_EQ(calls_to(four_cc("LGHT"), 1).size(), 1u) << "only the texture setter applies an unchanged word";
    // The setter has no record to take a light set from and passes -1.
    EXPECT_EQ(calls_to(four_cc("LGHT"), 1)[0].word(0), 0xFFFFFFFFu);
    EXPECT_FALSE(appended_by([&] { slot(st::slot::clear_flags, {0x00200000}); }).empty());
    EXPECT_EQ(current(), 0x00040005u);

    // The rec_ slots edit the word inside a record, at offset 4, and leave the drawing for a later
    // apply. Setting bit 23 in 0x123 gives 0x00800123.
    slot(st::slot::rec_set_flags, {record(0x00000123), 0x00800000});
    // The index to replace, 0x124, isn't the record's 0x123, so the word must stay as it is; with
    // the matching 0x123 below, the index changes and the flag survives.
    slot(st::slot::rec_replace_texture_index, {record_address, 0x124, 0x456});
    EXPECT_EQ(ram.read_u32(record_address + 4), 0x00800123u);
    slot(st::slot::rec_replace_texture_index, {record_address, 0x123, 0x456});
    EXPECT_EQ(ram.read_u32(record_address + 4), 0x00800456u);
    EXPECT_EQ(slot(st::slot::rec_has_texture_index, {record_address, 0x456}).v0, 1u);
    slot(st::slot::rec_clear_flags, {record_address, 0x00800000});
    slot(st::slot::rec_set_texture_index, {record_address, 0x7});
    EXPECT_EQ(ram.read_u32(record_address + 4), 0x00000007u);
}

TEST_F(RenderState, TheStackHoldsThirtyOneWordsAndPopsApplyThemInReverse) {
    // One push more than fits. The last word, 0x11F, is dropped, and the depth stays at 31.
    for (uint32_t i = 0; i < 32; ++i) {
        set_cell(st::state::current_word, 0x00000100u + i);
        slot(st::slot::push);
    }
    EXPECT_EQ(ram.read_u8(image_ + st::state::stack_depth), 31);
    set_cell(st::state::current_word, 0x00000FFF);
    // The index runs from 30 down to 0, so the first pop must give 0x100 + 30 = 0x11E, the last
    // word that was stored.
    for (uint32_t i = 31; i-- > 0;) {
        slot(st::slot::pop);
        EXPECT_EQ(current(), 0x00000100u + i);
    }
    // A pop from the empty stack appends nothing and keeps the current word, here the first one
    // pushed.
    EXPECT_TRUE(appended_by([&] { slot(st::slot::pop); }).empty());
    EXPECT_EQ(current(), 0x00000100u);
}

TEST_F(RenderState, ZBufferCullingAndDitherWriteTheirCommandsAndBits) {
    set_cell(st::state::current_word, 0x00000FFF);
    EXPECT_EQ(appended_by([&] { slot(st::slot::set_z_buffer, {1}); }),
              (Commands{{0xE200001Cu, 0x0C182078u}, {0xD9FFFFFFu, 1}}));
    EXPECT_EQ(current(), 0x00200FFFu);
    EXPECT_EQ(appended_by([&] { slot(st::slot::set_z_buffer, {0}); }),
              (Commands{{0xE200001Cu, 0x0C182048u}, {0xD9FFFFFEu, 0}}));
    // Each argument writes its own command, a set or a clear: front on sets 0x200, back off clears
    // 0x400. Bits 19 and 20 of the state word follow.
    EXPECT_EQ(appended_by([&] {
                  slot(st::slot::set_culling, {1, 0});
              }),
              (Commands{{0xD9FFFFFFu, 0x200}, {0xD9FFFBFFu, 0}}));
    EXPECT_EQ(current(), 0x00080FFFu);
    EXPECT_EQ(appended_by([&] {
                  // A flag counts as on when it isn't zero, so 7 acts as 1.
                  slot(st::slot::set_culling, {0, 7});
              }),
              (Commands{{0xD9FFFDFFu, 0}, {0xD9FFFFFFu, 0x400}}));
    EXPECT_EQ(current(), 0x00100FFFu);
    EXPECT_EQ(appended_by([&] { slot(st::slot::set_color_dither, {0xC0}); }),
              (Commands{{0xE7000000u, 0}, {0xE3001801u, 0xC0}}));
}

TEST_F(RenderState, FogIsClampedAndItsFactorBoundedByTheModulesMultipliers) {
    // The floats go through GuestCall, which passes them as singles, and each call's commands are
    // captured separately.
    const auto fog = [&](float p0, float p1) {
        return appended_by(
            [&] { GuestCall(rdram(), &ctx_).single(p0).single(p1).call_export(handle_, st::slot::set_fog); });
    };
    const auto stored = [&] {
        return std::pair{ram.read_f32(image_ + st::state::fog_start), ram.read_f32(image_ + st::state::fog_amount)};
    };
    // The amount 3 is clamped to 1. A start of 0 turns fog off: one command clears 0x10000 and no
    // factor is written.
    EXPECT_EQ(fog(0.0f, 3.0f), (Commands{{0xD9FEFFFFu, 0}}));
    EXPECT_EQ(stored(), (std::pair{0.0f, 1.0f}));
    // The largest multiplier of the module's data (1987.5): a = 127.5, a - m = -1860.
    EXPECT_EQ(fog(2.0f, 0.5f), (Commands{{0xD9FFFFFFu, 0x10000}, {0xDB080000u, (1987u << 16) | 0xF8BCu}}));
    EXPECT_EQ(stored(), (std::pair{1.0f, 0.5f}));
    // Within the limits, a = 255 x 0.5 = 127.5 and m = 127.5 / (1 - 0.5) = 255. The offset a - m =
    // -127.5 is cut to -127, which is 0xFF81.
    EXPECT_EQ(fog(0.5f, 0.5f), (Commands{{0xD9FFFFFFu, 0x10000}, {0xDB080000u, (255u << 16) | 0xFF81u}}));
    // Below the smallest multiplier (23.25).
    EXPECT_EQ(fog(0.1f, 0.01f), (Commands{{0xD9FFFFFFu, 0x10000}, {0xDB080000u, (23u << 16) | 0xFFECu}}));
    // Fog that starts at the far end with no amount takes the largest multiplier, not 0 / 0.
    EXPECT_EQ(fog(1.0f, -1.0f), (Commands{{0xD9FFFFFFu, 0x10000}, {0xDB080000u, (1987u << 16) | 0xF83Du}}));

    GuestCall(rdram(), &ctx_).word(0x80630000u).word(0x80630004u).call_export(handle_, st::slot::get_fog);
    // The getter returns the clamped values of the last call: its amount of -1 was stored as 0.
    EXPECT_EQ(ram.read_f32(0x80630000u), 1.0f);
    EXPECT_EQ(ram.read_f32(0x80630004u), 0.0f);
}

TEST_F(RenderState, TheFrameCallbackFlipsParityStartsTheFrameAndStatisticsReadTheLastOne) {
    // Answers with 100 plus its argument, so statistics 2 and 3 show which argument each one
    // passed: 0 and 1.
    spy_behaviours()[{four_cc("IMTX"), 10}] = [](uint8_t*, trelic_context* ctx) { ctx->r2 = 100 + ctx->r4; };
    spy_behaviours()[{four_cc("TEXT"), 6}] = [](uint8_t*, trelic_context* ctx) { ctx->r2 = 77; };
    const uint32_t parity = cell(st::state::frame_parity);
    // The graphics manager's begin frame runs the callback: the frame-start state follows
    // its opening commands, with the module file's fog start (0.375) turning fog on.
    const Commands opening = appended_by([&] { call_slot(graphics_, gm::slot::begin_frame); });
    EXPECT_EQ(cell(st::state::frame_parity), parity ^ 1);
    ASSERT_GE(opening.size(), 9u);
    // The first five commands are left unchecked; STAT's part starts with the geometry bits, then
    // its own start list, and then the fog bit 0x10000.
    EXPECT_EQ(opening[5], (std::pair{0xD9FFFFFFu, 0x00210405u}));
    EXPECT_EQ(opening[6], (std::pair{0xDE000000u, image_ + st::state::frame_start_list}));
    EXPECT_EQ(opening[7], (std::pair{0xD9FFFFFFu, 0x00010000u}));
    EXPECT_EQ(current(), 0x00500FFFu);
    EXPECT_EQ(calls_to(four_cc("TEXT"), 5).size(), 1u);

    // One volume and three records: five lists.
    set_cell(st::state::current_word, 0x00500FFF);
    for (int i = 0; i < 3; ++i) {
        slot(st::slot::apply, {record(0x00500FFF, 0x80123400u, -1, {1, 10, 20, 2})});
    }
    // A volume draws its list twice, so its counts go in twice: 3 + 2 = 5 lists, and 3 x 10 + 2 x
    // 4 = 38 for statistic 0.
    slot(st::slot::draw_volume, {record(0, 0x80123500u, -1, {3, 4, 5, 6})});
    slot(st::slot::pipe_sync);
    // Mode 2 silences the exported sync, which then isn't counted either. The sync that apply
    // writes for itself ignores the mode and stays out of statistic 8; its null list adds nothing
    // to the five.
    set_cell(st::state::sync_mode, 2);
    EXPECT_TRUE(appended_by([&] { slot(st::slot::pipe_sync); }).empty()) << "sync mode 2";
    EXPECT_EQ(apply(0x00000FFF, 0x80000FFF).front(), (std::pair{0xE7000000u, 0u})) << "apply's own sync stays";
    set_cell(st::state::sync_mode, 0);

    // Calling the slot directly starts the frame state without flipping the parity, so the
    // statistics still read the earlier, empty frame. The graphics manager's begin frame runs the
    // callback, whose flip turns the counts above into those of the last frame.
    slot(st::slot::begin_frame); // not the callback: the counters stay
    EXPECT_EQ(statistic(5), 0);
    call_slot(graphics_, gm::slot::begin_frame);
    EXPECT_EQ(statistic(5), 5);
    EXPECT_EQ(statistic(0), 3 * 10 + 2 * 4);
    EXPECT_EQ(statistic(1), 3 * 20 + 2 * 5);
    EXPECT_EQ(statistic(6), 3 * 2 + 2 * 6);
    EXPECT_EQ(statistic(7), 3 * 1 + 2 * 3);
    EXPECT_EQ(statistic(8), 4) << "three in the volume, one by the export";
    EXPECT_EQ(statistic(2), 100);
    EXPECT_EQ(statistic(3), 101);
    EXPECT_EQ(statistic(4), 77);
    // Selectors past the last statistic, and -1, give 0.
    EXPECT_EQ(statistic(9), 0);
    EXPECT_EQ(statistic(0xFFFFFFFF), 0);
}

TEST_F(RenderState, UserWordsAndTheirClear) {
    slot(st::slot::set_user_word_b, {0x1111});
    slot(st::slot::set_user_word_a, {0x2222});
    slot(st::slot::set_user_pair, {0x3333, 0x4444});
    EXPECT_EQ(cell(st::state::user_word_a), 0x2222u);
    EXPECT_EQ(cell(st::state::user_word_b), 0x1111u);
    EXPECT_EQ(cell(st::state::user_pair_a), 0x3333u);
    EXPECT_EQ(cell(st::state::user_pair_b), 0x4444u);
    // The value -1 isn't stored: it clears word a, and word b along with it.
    slot(st::slot::set_user_word_a, {0xFFFFFFFF});
    EXPECT_EQ(cell(st::state::user_word_a), 0u);
    EXPECT_EQ(cell(st::state::user_word_b), 0u);
}

} // namespace
} // namespace render_state_test
} // namespace graphics_test
