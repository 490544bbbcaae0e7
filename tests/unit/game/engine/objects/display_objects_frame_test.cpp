// The display objects' frame pass and draws: what the terrain's pass is handed per
// object (near, position, draw and the squared distance without the channel factor),
// the objects skipped (suspended, hidden, culled, too far), the matrix pushes and pops
// across part trees with hidden and skipped parts, the object-matrix modes and the
// marked first material, the facing draw's turned root, and the depth-rectangle clear
// decoded and run through the renderer's display-list interpreter.
#include <gtest/gtest.h>

#include <string>

#include "../../support/guest_list_interpreter.h"
#include "registered_functions.h"
#include "display_objects_world.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"

namespace objects_test {
namespace display_objects_frame_test {
namespace {

namespace d = game::engine::display_objects;
namespace sr = synthetic_rom;

using Step = DrawStep;

/// Part k of a level: following joint k, at `depth`, with these flags, one material.
sr::ModelPart part(uint8_t joint, uint8_t depth, uint8_t flags = 0, uint32_t state = 0xFFF) {
    sr::ModelMaterial material;
    material.state = state;
    material.vertices.resize(1);
    material.words = {sr::packed_vertex_load(0, 1, 0)};
    return {joint, depth, flags, {}, 0, {material}};
}

/// A model whose matrices are `count` translations along x by 10 each.
sr::ModelAsset model_of(std::vector<sr::ModelLevel> levels, uint32_t count, uint8_t flags = 0) {
    sr::ModelAsset model;
    model.flags = flags;
    model.radius = 3.0f;
    model.levels = std::move(levels);
    for (uint32_t k = 0; k < count; ++k) {
        model.matrices.push_back(translation(10.0f * static_cast<float>(k), 0, 0));
    }
    return model;
}

namespace id {
constexpr uint32_t two_levels = 0; // level 0 to distance 30, level 1 to 70
constexpr uint32_t near = 1;       // model flag bit 0
constexpr uint32_t chain = 2;      // parts at depths 0, 1, 2
constexpr uint32_t siblings = 3;   // a root and two children at depth 1
constexpr uint32_t facing = 4;     // one facing level, three parts at depths 0, 1, 1
constexpr uint32_t skipping = 5;   // root, a skippable leaf, a sibling leaf
} // namespace id

class DisplayObjectFrame : public DisplayObjectsWorld {
protected:
    void SetUp() override {
        DisplayObjectsWorld::SetUp();
        install({
            sr::write_model_file(model_of({{0, 30.0f, {part(0, 0)}}, {0, 70.0f, {part(0, 0)}}}, 1)),
            sr::write_model_file(model_of({{0, 70.0f, {part(0, 0)}}}, 1, 0x01)),
            sr::write_model_file(
                model_of({{0, 0.0f, {part(0, 0, 0, 0x100), part(1, 1, 0, 0x101), part(2, 2, 0, 0x102)}}}, 3)),
            sr::write_model_file(
                model_of({{0, 0.0f, {part(0, 0, 0, 0x100), part(1, 1, 0, 0x101), part(2, 1, 0, 0x102)}}}, 3)),
            sr::write_model_file(
                model_of({{1, 0.0f, {part(2, 0, 0, 0x100), part(2, 1, 0, 0x101), part(2, 1, 0, 0x102)}}}, 3)),
            sr::write_model_file(
                model_of({{0, 0.0f, {part(0, 0, 0, 0x100), part(1, 1, 0x02, 0x101), part(2, 1, 0, 0x102)}}}, 3)),
        });
        for (uint32_t m = 0; m <= id::skipping; ++m) {
            ASSERT_NE(acquire_asset(model_type, m), 0u);
        }
        dobj_ = acquire_dobj();
        ASSERT_NE(dobj_, 0u);
    }

    uint32_t routine(uint32_t offset) { return image_of(d::module.tag(), dobj_) + offset; }

    /// A drawable object of `model` with its root at `at`.
    uint32_t placed(uint32_t model, std::array<float, 3> at) {
        const uint32_t index = call_dobj(d::slot::alloc);
        call_dobj(d::slot::set_model, {index, model});
        call_dobj(d::slot::set_joint_matrix, {index, 0, new_matrix(translation(at[0], at[1], at[2])), 0});
        return index;
    }

    void pass(uint32_t channel) { caller().word(channel).call(routine(d::qzDobjFrameCallback_offset)); }
    void draw(uint32_t index, uint32_t offset = d::qzDobjDraw_offset) {
        steps.clear();
        caller().word(0).word(object(index).address()).call(routine(offset));
    }

    Step load(uint32_t index, uint32_t joint, uint32_t flags) {
        return {Step::load, joint_matrix(index, joint), flags};
    }
    Step pop() { return {Step::pop, 0, 0}; }
    Step material(uint32_t index, uint32_t part_index, uint32_t state) {
        const uint32_t model = call(qzAssetGet, {model_type, object(index).u16(d::dobj::model)});
        const uint32_t level = record(model).u32(0) + 12 * object(index).u8(d::dobj::level);
        return {Step::material, record(record(level).u32(0) + 44 * part_index).u32(0), state};
    }
};

TEST_F(DisplayObjectFrame, PassQueuesEachDrawableObjectWithItsLevelNearFlagAndDistance) {
    eye = {1.0f, 2.0f, 3.0f};
    const uint32_t close = placed(id::two_levels, {21.0f, 2.0f, 3.0f});  // distance 20
    const uint32_t middle = placed(id::two_levels, {1.0f, 52.0f, 3.0f}); // distance 50
    const uint32_t far = placed(id::two_levels, {1.0f, 2.0f, 103.0f});   // distance 100: no level
    const uint32_t near = placed(id::near, {1.0f, 2.0f, 53.0f});
    pass(2);
    ASSERT_EQ(queued.size(), 3u);
    const uint32_t standard = routine(d::qzDobjDraw_offset);
    EXPECT_EQ(queued[0].channel, 2u);
    EXPECT_EQ(queued[0].object, object(close).address());
    EXPECT_EQ(queued[0].draw, standard);
    EXPECT_EQ(queued[0].x, 21.0f);
    EXPECT_EQ(queued[0].y, 2.0f);
    EXPECT_EQ(queued[0].distance2, 400.0f);
    EXPECT_EQ(object(close).u8(d::dobj::level), 0u);
    EXPECT_EQ(object(close).f32(d::dobj::eye_dx), 20.0f);
    EXPECT_EQ(queued[1].object, object(middle).address());
    EXPECT_EQ(object(middle).u8(d::dobj::level), 1u);
    EXPECT_EQ(object(middle).f32(d::dobj::eye_dy), 50.0f);
    EXPECT_EQ(queued[1].near, 0u); // level 1 is not below the model's near levels (0)
    EXPECT_EQ(queued[2].object, object(near).address());
    EXPECT_EQ(queued[2].near, 1u);
    (void)far;

    // A factor of 0.5 (scale 2) chooses levels at half the distance but queues the true one.
    queued.clear();
    caller().word(2).single(2.0f).call_export(dobj_, d::slot::set_distance_scale);
    pass(2);
    ASSERT_EQ(queued.size(), 4u);
    EXPECT_EQ(queued[2].object, object(far).address());
    EXPECT_EQ(queued[2].distance2, 10000.0f);
    EXPECT_EQ(object(far).u8(d::dobj::level), 1u);
    EXPECT_EQ(object(middle).u8(d::dobj::level), 0u);
}

TEST_F(DisplayObjectFrame, SuspendedHiddenCulledAndModelLessObjectsAreNotQueued) {
    const uint32_t a = placed(id::two_levels, {5, 0, 0});
    const uint32_t b = placed(id::two_levels, {0, 5, 0});
    const uint32_t c = placed(id::two_levels, {0, 0, 5});
    const uint32_t freed = placed(id::two_levels, {1, 1, 1});
    call_dobj(d::slot::free, {freed});
    call_dobj(d::slot::set_flags, {b, d::flag::drawable | d::flag::hidden});
    sphere_visible = [](float x, float, float, float radius) { return x == 0.0f && radius == 3.0f; };
    pass(0);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].object, object(c).address());

    call_dobj(d::slot::add_flags, {a, d::flag::never_culled});
    queued.clear();
    pass(0);
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].object, object(a).address());

    // Suspended: nothing queued and the drawn list keeps what it held.
    draw(a);
    cells().set_s32(d::state::suspend, 1);
    queued.clear();
    pass(0);
    EXPECT_TRUE(queued.empty());
    EXPECT_EQ(cells().u16(d::state::drawn_count), 1u);
    cells().set_s32(d::state::suspend, 0);
    pass(0);
    EXPECT_EQ(cells().u16(d::state::drawn_count), 0u);
}

TEST_F(DisplayObjectFrame, PartTreesPushOncePerPartAndPopWhatEachPartCloses) {
    const uint32_t chain = placed(id::chain, {0, 0, 0});
    draw(chain);
    EXPECT_EQ(steps, (std::vector<Step>{load(chain, 0, 3), material(chain, 0, 0x100), load(chain, 1, 1),
                                        material(chain, 1, 0x101), load(chain, 2, 1), material(chain, 2, 0x102), pop(),
                                        pop(), pop()}));

    const uint32_t siblings = placed(id::siblings, {0, 0, 0});
    draw(siblings);
    EXPECT_EQ(steps, (std::vector<Step>{load(siblings, 0, 3), material(siblings, 0, 0x100), load(siblings, 1, 1),
                                        material(siblings, 1, 0x101), pop(), load(siblings, 2, 1),
                                        material(siblings, 2, 0x102), pop(), pop()}));

    // A hidden part with the skip flag adds nothing; a mask hiding every part from 1 on ends the walk.
    const uint32_t skipping = placed(id::skipping, {0, 0, 0});
    call_dobj(d::slot::set, {skipping, d::set_key::hide_part, 1, 0});
    draw(skipping);
    EXPECT_EQ(steps, (std::vector<Step>{load(skipping, 0, 3), material(skipping, 0, 0x100), load(skipping, 2, 1),
                                        material(skipping, 2, 0x102), pop(), pop()}));
    call_dobj(d::slot::set, {chain, d::set_key::part_mask, 0xFFFFFFFEu, 0});
    draw(chain);
    EXPECT_EQ(steps, (std::vector<Step>{load(chain, 0, 3), material(chain, 0, 0x100), pop()}));

    // Absolute matrices load every part whole; the drawn list names each drawn object.
    call_dobj(d::slot::add_flags, {siblings, d::flag::absolute_matrices});
    draw(siblings);
    EXPECT_EQ(steps[2], load(siblings, 1, 3));
    EXPECT_EQ(steps[5], load(siblings, 2, 3));
    const uint32_t word = alloc(4);
    EXPECT_EQ(call_dobj(d::slot::get_drawn_list, {word}), 5u);
    EXPECT_EQ(ram.read_u32(ram.read_u32(word) + 4), siblings);
}

TEST_F(DisplayObjectFrame, UserByteSetsTheObjectMatrixOnceAndTheMarkedMaterialIsRestored) {
    const uint32_t index = placed(id::chain, {0, 0, 0});
    call_dobj(d::slot::set, {index, d::set_key::user_byte, 1, 0});
    call_dobj(d::slot::add_flags, {index, d::flag::mark_first_material});
    draw(index);
    ASSERT_EQ(steps.size(), 10u);
    EXPECT_EQ(steps[1].kind, Step::object_matrix);
    EXPECT_EQ(steps[1].word, 0u);
    EXPECT_EQ(steps[2], material(index, 0, 0x10000100u));
    EXPECT_EQ(steps[4], material(index, 1, 0x101)); // one object-matrix call per draw
    EXPECT_EQ(record(material(index, 0, 0).address).u32(4), 0x100u);
}

TEST_F(DisplayObjectFrame, FacingDrawTurnsTheRootToTheEyeWhileDrawingAndRestoresIt) {
    const uint32_t index = placed(id::facing, {0, 0, 0});
    const std::array<float, 16> root = matrix_at(joint_matrix(index, 0));
    struct Case {
        float dx, dy;
        std::array<float, 4> turned; // m[0], m[1], m[4], m[5]
    };
    const Case cases[] = {
        {10.0f, 0.0f, {-0.0f, 1.0f, -1.0f, -0.0f}},
        {0.0f, 0.0f, {-0.0f, 0.0f, -0.0f, -0.0f}}, // at the eye: h is 1
        {0.0f, 0.5f, {-0.5f, 0.0f, -0.0f, -0.5f}}, // below 1: h is 1
        {-3.0f, 4.0f, {-0.8f, -0.6f, 0.6f, -0.8f}},
    };
    for (const Case& c : cases) {
        object(index).set_f32(d::dobj::eye_dx, c.dx);
        object(index).set_f32(d::dobj::eye_dy, c.dy);
        std::array<float, 4> seen{};
        engine_test::spy_behaviours()[{render_state_tag, d::stat_slot::apply}] = [&](uint8_t*,
                                                                                             trelic_context*) {
            const uint32_t m = joint_matrix(index, 0);
            seen = {float_at(m), float_at(m + 4), float_at(m + 16), float_at(m + 20)};
        };
        draw(index, d::qzDobjDrawFacing_offset);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(std::bit_cast<uint32_t>(seen[k]), std::bit_cast<uint32_t>(c.turned[k])) << c.dx << " " << k;
        }
        EXPECT_EQ(matrix_at(joint_matrix(index, 0)), root);
    }
    // Part i follows joint i whatever its joint byte; only part 0 is loaded whole.
    EXPECT_EQ(steps, (std::vector<Step>{load(index, 0, 3), load(index, 1, 1), pop(), load(index, 2, 1), pop(), pop()}));
}

/// The draw callbacks' calls: (which, first argument, second argument, steps drawn before it).
struct CallbackCall {
    char which;
    uint32_t argument;
    uint32_t object;
    size_t steps_before;
    bool operator==(const CallbackCall&) const = default;
};
std::vector<CallbackCall> callback_calls;
const std::vector<DrawStep>* drawn_steps = nullptr;

template <char Which>
void draw_callback(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    callback_calls.push_back({Which, args.word(0), args.word(1), drawn_steps->size()});
}

TEST_F(DisplayObjectFrame, DrawCallbacksRunBeforeAndAfterAndANonDrawableObjectStopsAfterThePreDraw) {
    constexpr uint32_t pre = 0x80700000u;
    constexpr uint32_t post = 0x80700100u;
    test::RegisteredFunctions functions;
    functions.add(pre, draw_callback<'<'>);
    functions.add(post, draw_callback<'>'>);
    callback_calls.clear();
    drawn_steps = &steps;
    const uint32_t index = placed(id::siblings, {0, 0, 0});
    call_dobj(d::slot::set, {index, d::set_key::pre_draw, pre, 0x11, d::set_key::post_draw, post, 0x22, 0});
    const uint32_t address = object(index).address();
    draw(index);
    EXPECT_EQ(callback_calls, (std::vector<CallbackCall>{{'<', 0x11, address, 0}, {'>', 0x22, address, 9}}));

    // The object's light response is the default for its materials: none, then its own.
    call_dobj(d::slot::set_light_colours, {index, 1, 2, 3});
    draw(index);
    const auto defaults = calls_to(light_tag, d::lght_slot::set_default_response);
    ASSERT_EQ(defaults.size(), 2u);
    EXPECT_EQ(defaults[0].word(0), 0xFFFFFFFFu);
    EXPECT_EQ(defaults[1].word(0), static_cast<uint32_t>(first_response));

    callback_calls.clear();
    draw(index, d::qzDobjDrawFacing_offset);
    ASSERT_EQ(callback_calls.size(), 2u);
    EXPECT_EQ(callback_calls[0], (CallbackCall{'<', 0x11, address, 0}));
    EXPECT_EQ(callback_calls[1].which, '>');
    EXPECT_EQ(callback_calls[1].argument, 0x22u);
    EXPECT_EQ(callback_calls[1].steps_before, steps.size());

    callback_calls.clear();
    call_dobj(d::slot::clear_flags, {index, d::flag::drawable});
    draw(index);
    EXPECT_EQ(callback_calls, (std::vector<CallbackCall>{{'<', 0x11, address, 0}}));
    EXPECT_TRUE(steps.empty());
    drawn_steps = nullptr;
}

/// The fields of the commands the depth-rectangle clear appends.
struct Decoded {
    uint8_t opcode;
    uint32_t a; // render mode, cycle type, fill colour, image width, rectangle corner lr
    uint32_t b; // image address, rectangle corner ul
    bool operator==(const Decoded&) const = default;
};

std::vector<Decoded> decode(test::EmulatedRam& ram, uint32_t from, uint32_t to) {
    std::vector<Decoded> out;
    for (uint32_t at = from; at < to; at += 8) {
        const uint32_t w0 = ram.read_u32(at);
        const uint32_t w1 = ram.read_u32(at + 4);
        const auto opcode = static_cast<uint8_t>(w0 >> 24);
        switch (opcode) {
        case 0xE2: out.push_back({opcode, w1, (w0 >> 8) & 0xFF}); break; // othermode low: bits, shift
        case 0xE3: out.push_back({opcode, w1, (w0 >> 8) & 0xFF}); break; // othermode high
        case 0xF7: out.push_back({opcode, w1, 0}); break;
        case 0xFF: out.push_back({opcode, (w0 & 0xFFF) + 1, w1 | ((w0 >> 19) & 3) << 29}); break;
        case 0xF6:
            out.push_back(
                {opcode, (w0 >> 14 & 0x3FF) << 16 | (w0 >> 2 & 0x3FF), (w1 >> 14 & 0x3FF) << 16 | (w1 >> 2 & 0x3FF)});
            break;
        default: out.push_back({opcode, w0, w1}); break;
        }
    }
    return out;
}

TEST_F(DisplayObjectFrame, DepthRectangleClearFillsTheLowerScreensDepthAndRestoresTheFrame) {
    depth_buffer = alloc(320 * 240 * 2 + 64) | 0x80000000u;
    frame_buffer = alloc(320 * 240 * 2 + 64) | 0x80000000u;
    const uint32_t index = placed(id::chain, {0, 0, 0});
    call_dobj(d::slot::add_flags, {index, d::flag::clear_depth});
    draw(index);
    const uint32_t end = ram.read_u32(list_cursor);
    ASSERT_EQ(end - list_start, 7u * 8u);
    EXPECT_EQ(ram.read_u32(list_start), 0xE200001Cu);
    EXPECT_EQ(ram.read_u32(list_start + 4), 0x0F0A4000u);
    const uint32_t size_16 = 2u << 29;
    EXPECT_EQ(decode(ram, list_start, end),
              (std::vector<Decoded>{{0xE2, 0x0F0A4000u, 0x00},
                                    {0xE3, 0x00300000u, 0x0A},
                                    {0xF7, 0, 0},
                                    {0xFF, 320, (depth_buffer & 0x1FFFFFFFu) | size_16},
                                    {0xF6, 310u << 16 | 235u, 2u << 16 | 120u},
                                    {0xE3, 0x00100000u, 0x0A},
                                    {0xFF, 320, (frame_buffer & 0x1FFFFFFFu) | size_16}}));
    // A pipe sync is asked for before each command and after the last.
    std::vector<uint32_t> expected_syncs;
    for (uint32_t k = 0; k <= 7; ++k) {
        expected_syncs.push_back(list_start + 8 * k);
    }
    EXPECT_EQ(pipe_syncs, expected_syncs);

    // Run by the interpreter after the frame's own images: it accepts every command.
    test::DisplayListEncoder appended(rdram(), test::GuestListInterpreter::physical(end));
    appended.end();
    const uint32_t frame = alloc(0x100);
    test::DisplayListEncoder list(rdram(), test::GuestListInterpreter::physical(frame));
    test::GuestListInterpreter::put_images(list, frame_buffer, depth_buffer);
    list.call(test::GuestListInterpreter::physical(list_start));
    list.end();
    test::GuestListInterpreter guest(rdram());
    EXPECT_EQ(guest.run(frame), "");
}

} // namespace
} // namespace display_objects_frame_test
} // namespace objects_test
