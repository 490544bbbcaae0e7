// The joint-animation module: loaded at two addresses with its slots answering and its
// five neighbours taken and given back; sampling an animation fixture against a
// double-precision reference (keys found directly and by bisection, the time wrap, the
// last key, equal key frames, neutral values); the grid's two rows; blending by joint id;
// copying and capturing; and poses applied and played into a display object (DOBJ a spy)
// whose joint matrices are held against a reference built from the model's base matrices.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "game/engine/objects/joint_animation.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/module_exports.h"
#include "objects_world.h"
#include "synthetic_rom/animation_asset_builder.h"
#include "synthetic_rom/model_asset_builder.h"
#include "trelic/function_lookup.h"

namespace objects_test {
namespace joint_animation_test {
namespace {

namespace janm = game::engine::joint_animation;
namespace sr = synthetic_rom;

constexpr uint32_t janm_tag = four_cc("JANM");
constexpr uint32_t dobj_tag = four_cc("DOBJ");
constexpr uint32_t fmtx_tag = four_cc("FMTX");

using Quat = std::array<double, 4>;
using Vec = std::array<double, 3>;
using Matrix = std::array<double, 16>;

// The word carries the frame number in its low 12 bits and the flags below in its top four. A
// value whose flag is not set in the word is ignored by the reference, which takes the neutral
// value instead.
sr::AnimationKey key(uint16_t word, std::array<float, 4> rotation = {}, std::array<float, 3> translation = {},
                     std::array<float, 3> scale = {}) {
    return {word, rotation, translation, scale};
}

sr::AnimationTrack track(uint16_t joint, uint8_t flags, std::vector<sr::AnimationKey> keys) {
    sr::AnimationTrack made;
    made.joint = joint;
    made.flags = flags;
    made.keys = std::move(keys);
    return made;
}

// Marks a key whose interpolated rotation is brought to unit length; the flag counts on the
// earlier key of a pair. The three flags after it say which values the key carries, so
// with_translation | 7 is 0x2007: frame 7 with a translation.
constexpr uint16_t normalise = 0x8000;
constexpr uint16_t with_rotation = 0x4000;
constexpr uint16_t with_translation = 0x2000;
constexpr uint16_t with_scale = 0x1000;

/// Nine frames: joint 1 keyed at frames 0, 3, 6 and 8 on every channel (the keys at 0
/// and 3 normalised, the one at 6 without a scale); joint 2 with one translation key
/// per frame; joint 3 with no channel at all; joint 0x105 with rotations keyed at
/// frames 0, 5 and 5.
sr::AnimationAsset sampled_animation() {
    sr::AnimationAsset animation;
    animation.frame_count = 9;
    // Channel bits: 0x01 rotation, 0x02 translation, 0x04 scale. Tracks use the same bits for
    // their own flags.
    animation.channels = 0x07;
    const uint16_t all = with_rotation | with_translation | with_scale;
    animation.tracks.push_back(track(1, 0x07,
                                     {key(normalise | all | 0, {0.2f, 0.1f, -0.3f, 1.5f}, {1, 2, 3}, {1, 2, 0.5f}),
                                      key(normalise | all | 3, {-0.5f, 0.4f, 0.2f, 0.9f}, {-4, 0.5f, 8}, {2, 1, 1.5f}),
                                      key(with_rotation | with_translation | 6, {0.1f, 0.9f, 0.1f, 0.3f}, {0, 0, 16}),
                                      key(all | 8, {0.0f, 0.0f, 0.6f, 0.8f}, {3, 3, 3}, {0.25f, 4, 1})}));
    // Nine keys for nine frames: the key count equals the frame count, which is the case where the
    // key is found by frame number without a search.
    sr::AnimationTrack per_frame = track(2, 0x02, {});
    for (uint16_t f = 0; f < 9; ++f) {
        // Squares make the step between neighbouring keys differ from frame to frame, so picking
        // the wrong pair of keys or swapping the weights changes the result.
        const float x = static_cast<float>(f * f);
        per_frame.keys.push_back(key(with_translation | f, {}, {x, -0.5f * x, 7.0f}));
    }
    animation.tracks.push_back(per_frame);
    animation.tracks.push_back(track(3, 0x00, {key(0)}));
    // The joint number does not fit a byte. Poses store joint ids as bytes, so 0x105 comes out as
    // 5.
    animation.tracks.push_back(track(0x105, 0x01,
                                     {key(with_rotation | 0, {0, 0, 0, 1}), key(with_rotation | 5, {1, 0, 0, 0}),
                                      key(with_rotation | 5, {0, 1, 0, 0})}));
    return animation;
}

/// Forty frames in four blocks of ten: joint 1's translation x is the frame squared.
sr::AnimationAsset grid_animation() {
    sr::AnimationAsset animation;
    animation.frame_count = 40;
    animation.block_count = 4;
    animation.channels = 0x02;
    sr::AnimationTrack ramp = track(1, 0x02, {});
    for (uint16_t f = 0; f < 40; ++f) {
        // The largest value, 39 * 39 = 1521, is exact in a float, so the keys themselves add no
        // rounding error.
        ramp.keys.push_back(key(with_translation | f, {}, {static_cast<float>(f * f), 0, 0}));
    }
    animation.tracks.push_back(ramp);
    return animation;
}

/// A model of four parts whose matrices differ, bounds scale 2.
sr::ModelAsset posed_model() {
    sr::ModelAsset model;
    model.bounds_scale = 2.0f;
    sr::ModelLevel level{0, 0.0f, {}};
    for (uint8_t p = 0; p < 4; ++p) {
        level.parts.push_back({p, p, 0, {}, 0, {}});
        std::array<float, 16> m{};
        m[0] = m[5] = m[10] = m[15] = 1.0f;
        // An off-diagonal value that differs by part shows whether the base rotation was kept or
        // replaced. The translations differ by part too: after division by the bounds scale, part
        // 1 has (1, -3, 5.5).
        m[1] = 0.25f * p;
        m[12] = 2.0f * p;
        m[13] = -6.0f;
        m[14] = 10.0f + p;
        model.matrices.push_back(m);
    }
    model.levels = {level};
    return model;
}

/// The sample of the reference: the same steps in double precision.
struct SampledEntry {
    Quat rotation;
    Vec translation;
    Vec scale;
    uint8_t joint;
};

double wrapped(double t) {
    if (t < 0) {
        t = t + 1 - std::trunc(t);
    }
    if (t > 1) {
        t = t - std::trunc(t);
    }
    return t;
}

std::vector<SampledEntry> reference_sample(const sr::AnimationAsset& animation, double time) {
    // Time 1 must land on the last frame, hence the count minus one: with nine frames, 0.425 gives
    // position 3.4 and 1 gives position 8.
    const double pos = wrapped(time) * (animation.frame_count - 1);
    const auto ipos = static_cast<int>(std::trunc(pos));
    std::vector<SampledEntry> out;
    for (const sr::AnimationTrack& track : animation.tracks) {
        const int keys = static_cast<int>(track.keys.size());
        const auto frame = [&](int k) { return static_cast<int>(track.keys[static_cast<size_t>(k)].word & 0xFFF); };
        // The last pair of keys is the fallback when no interval below contains the frame. At
        // position 8, joint 1 has keys at 0, 3, 6 and 8 and none begins an interval there, so the
        // pair is 6 and 8 and the later key gets the whole weight.
        int k = keys - 2;
        if (keys == animation.frame_count) {
            k = ipos;
        } else {
            for (int m = 0; m + 1 < keys; ++m) {
                // The interval is half open, so a position on a key starts the interval that
                // follows. Two keys on the same frame form an empty interval that is not matched
                // here.
                if (frame(m) <= ipos && ipos < frame(m + 1)) {
                    k = m;
                    break;
                }
            }
        }
        // A track with a single key starts from k = -1; the two clamps make both ends of the pair
        // key 0.
        k = std::max(k, 0);
        const int k2 = std::min(k + 1, keys - 1);
        // Weight of the earlier key. It stays 1 when both keys share a frame, which avoids a
        // division by zero and yields the earlier key. Otherwise it falls as the position nears
        // the later key: at 3.4 between frames 3 and 4 it is 0.6.
        double wa = 1.0;
        if (frame(k) != frame(k2)) {
            wa = (frame(k2) - pos) / (frame(k2) - frame(k));
        }
        const double wb = 1.0 - wa;
        const sr::AnimationKey& a = track.keys[static_cast<size_t>(k)];
        const sr::AnimationKey& b = track.keys[static_cast<size_t>(k2)];
        SampledEntry entry{{0, 0, 0, 1}, {0, 0, 0}, {1, 1, 1}, static_cast<uint8_t>(track.joint)};
        // A key that lacks a value still takes part in the mix, with the neutral value in its
        // place. At position 7, joint 1 mixes a scale of 1 from frame 6 with (0.25, 4, 1) from
        // frame 8 into (0.625, 2.5, 1).
        const auto value = [](const sr::AnimationKey& key, uint16_t bit, auto member, double neutral, size_t i) {
            return (key.word & bit) != 0 ? static_cast<double>((key.*member)[i]) : neutral;
        };
        // The track's flags decide whether a channel is computed at all; with the flag clear, the
        // entry keeps the neutral values it was built with.
        if ((track.flags & 0x01) != 0) {
            double length = 0;
            for (size_t i = 0; i < 4; ++i) {
                const double neutral = i == 3 ? 1.0 : 0.0;
                entry.rotation[i] = wa * value(a, with_rotation, &sr::AnimationKey::rotation, neutral, i) +
                                    wb * value(b, with_rotation, &sr::AnimationKey::rotation, neutral, i);
                length += entry.rotation[i] * entry.rotation[i];
            }
            // Only the earlier key's flag is looked at, so joint 1 is normalised from frame 0 up
            // to frame 6 and left as mixed from there on. A zero quaternion is skipped, since it
            // has no length to divide by.
            if ((a.word & normalise) != 0 && length != 0) {
                for (double& c : entry.rotation) {
                    c /= std::sqrt(length);
                }
            }
        }
        for (size_t i = 0; i < 3; ++i) {
            if ((track.flags & 0x02) != 0) {
                entry.translation[i] = wa * value(a, with_translation, &sr::AnimationKey::translation, 0.0, i) +
                                       wb * value(b, with_translation, &sr::AnimationKey::translation, 0.0, i);
            }
            if ((track.flags & 0x04) != 0) {
                entry.scale[i] = wa * value(a, with_scale, &sr::AnimationKey::scale, 1.0, i) +
                                 wb * value(b, with_scale, &sr::AnimationKey::scale, 1.0, i);
            }
        }
        out.push_back(entry);
    }
    return out;
}

/// The rotation rows of a quaternion (row vectors), each row normalised, as FMTX's
/// qzMtxFromQuat sets them.
template <typename T>
std::array<T, 9> rotation_rows(T x, T y, T z, T w) {
    std::array<T, 9> r = {T(1) - T(2) * (y * y + z * z), T(2) * (x * y + z * w),        T(2) * (x * z - y * w),
                          T(2) * (x * y - z * w),        T(1) - T(2) * (x * x + z * z), T(2) * (y * z + x * w),
                          T(2) * (x * z + y * w),        T(2) * (y * z - x * w),        T(1) - T(2) * (x * x + y * y)};
    for (size_t row = 0; row < 3; ++row) {
        const T length =
            std::sqrt(r[3 * row] * r[3 * row] + r[3 * row + 1] * r[3 * row + 1] + r[3 * row + 2] * r[3 * row + 2]);
        for (size_t c = 0; c < 3; ++c) {
            r[3 * row + c] /= length;
        }
    }
    return r;
}

/// A joint's matrix: the model's base matrix (translation over the bounds scale), its
/// rotation rows from the quaternion, the translation added, the rows scaled.
Matrix reference_joint(const sr::ModelAsset& model, const SampledEntry& entry, uint8_t channels) {
    Matrix m;
    for (size_t k = 0; k < 16; ++k) {
        // at() throws for a joint beyond the model's matrices, so callers check the joint id
        // against their number first.
        m[k] = model.matrices.at(entry.joint)[k];
    }
    for (size_t k = 12; k < 15; ++k) {
        // The division is done in single precision and widened only afterwards.
        m[k] = static_cast<double>(static_cast<float>(m[k]) / model.bounds_scale);
    }
    if ((channels & 0x01) != 0) {
        const auto r = rotation_rows(entry.rotation[0], entry.rotation[1], entry.rotation[2], entry.rotation[3]);
        for (size_t row = 0; row < 3; ++row) {
            for (size_t c = 0; c < 3; ++c) {
                // Replaces the base rotation instead of multiplying with it, and leaves column 3
                // and the translation row alone. Scaling has to come after this step, or its
                // result would be overwritten here.
                m[4 * row + c] = r[3 * row + c];
            }
        }
    }
    if ((channels & 0x02) != 0) {
        for (size_t i = 0; i < 3; ++i) {
            m[12 + i] += entry.translation[i];
        }
    }
    if ((channels & 0x04) != 0) {
        for (size_t row = 0; row < 3; ++row) {
            for (size_t c = 0; c < 4; ++c) {
                // The translation row is outside the loop, so scaling a joint does not move it.
                m[4 * row + c] *= entry.scale[row];
            }
        }
    }
    return m;
}

/// One call of DOBJ's qzDobjSetJointMatrix as the spy saw it.
struct JointWrite {
    uint32_t display_object;
    uint32_t joint;
    std::array<float, 16> matrix;
    // The call's fourth argument word; the playing test expects it to equal the joint id.
    uint32_t fourth;
};

constexpr uint32_t display_object = 17;
// Models and animations are numbered separately, each in the order of the lists given to install,
// so a model and an animation can both have id 0.
constexpr uint32_t posed_model_id = 0;
constexpr uint32_t sampled_id = 0;
constexpr uint32_t grid_id = 1;

// Runs the real joint-animation module with a spy in place of DOBJ. SetUp installs one model and
// two animations and loads them, then the module, so the tests only build poses and call its
// exports. Matrices sent to the display object are collected in joint_writes_.
class JointAnimation : public ObjectsWorld {
protected:
    JointAnimation() : ObjectsWorld({dobj_tag}) {}

    void SetUp() override {
        ObjectsWorld::SetUp();
        install({sr::write_model_file(posed_model())},
                {sr::write_animation_file(sampled_animation()), sr::write_animation_file(grid_animation())});
        auto& behaviours = engine_test::spy_behaviours();
        // Gives the same model for every display object, so playing always starts from the base
        // matrices of posed_model.
        behaviours[{dobj_tag, janm::dobj_slot::get_model}] = [](uint8_t*, trelic_context* ctx) {
            ctx->r2 = posed_model_id;
        };
        behaviours[{dobj_tag, janm::dobj_slot::set_joint_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            JointWrite write{args.word(0), args.word(1), {}, args.word(3)};
            for (uint32_t k = 0; k < 16; ++k) {
                // The matrix is copied out of guest memory during the call, because the argument
                // is only an address and its contents may have changed by the time a test looks.
                write.matrix[k] = game::kit::guest_f32(rdram, args.word(2) + 4 * k);
            }
            joint_writes_.push_back(write);
        };
        behaviours[{fmtx_tag, janm::fmtx_slot::from_quat}] = [](uint8_t* rdram, trelic_context* ctx) {
            game::kit::ArgumentList args(rdram, ctx);
            const uint32_t m = args.word();
            // Each single() takes the next argument, so the order of reading matters; declarators
            // separated by commas are evaluated from left to right, which gives x, y, z, w.
            const float x = args.single(), y = args.single(), z = args.single(), w = args.single();
            const auto r = rotation_rows(x, y, z, w);
            for (uint32_t row = 0; row < 3; ++row) {
                for (uint32_t c = 0; c < 3; ++c) {
                    // Writes three columns of three rows. The matrix in guest memory is 4 by 4, so
                    // the index steps by four words per row and the fourth column keeps what it
                    // held.
                    game::kit::guest_put_f32(rdram, m + 4 * (4 * row + c), r[3 * row + c]);
                }
            }
        };
        behaviours[{fmtx_tag, janm::fmtx_slot::scale}] = [](uint8_t* rdram, trelic_context* ctx) {
            game::kit::ArgumentList args(rdram, ctx);
            const uint32_t m = args.word();
            // A braced list is evaluated from left to right, so the factors are read in the order
            // x, y, z.
            const float s[3] = {args.single(), args.single(), args.single()};
            for (uint32_t row = 0; row < 3; ++row) {
                for (uint32_t c = 0; c < 4; ++c) {
                    const uint32_t at = m + 4 * (4 * row + c);
                    game::kit::guest_put_f32(rdram, at, game::kit::guest_f32(rdram, at) * s[row]);
                }
            }
        };
        // Assets are loaded by hand because sampling an animation that is not loaded does nothing.
        // A failed ASSERT leaves SetUp at once, before the module is acquired.
        ASSERT_NE(acquire_asset(model_type, posed_model_id), 0u);
        ASSERT_NE(acquire_asset(animation_type, sampled_id), 0u);
        ASSERT_NE(acquire_asset(animation_type, grid_id), 0u);
        janm_ = acquire(janm_tag);
        ASSERT_NE(janm_, 0u);
    }

    /// A pose of `capacity` entries with the arrays named by `arrays` (0x01 rotations,
    /// 0x02 translations, 0x04 scales; the joint ids always).
    uint32_t pose(uint16_t capacity, uint8_t arrays = 0x07) {
        // Four addresses of 4 bytes, two single bytes for count and channels, and a 2-byte
        // capacity make 20 bytes.
        const uint32_t record = alloc(20);
        // Room for at least one entry, so that a pose of capacity 0 still asks for real arrays. A
        // zero address means that the array is absent, and that case is kept apart from having no
        // capacity.
        const uint32_t n = capacity == 0 ? 1u : capacity;
        ram.write_u32(record + janm::pose::rotations, (arrays & 0x01) != 0 ? alloc(16 * n) : 0);
        ram.write_u32(record + janm::pose::translations, (arrays & 0x02) != 0 ? alloc(12 * n) : 0);
        ram.write_u32(record + janm::pose::scales, (arrays & 0x04) != 0 ? alloc(12 * n) : 0);
        ram.write_u32(record + janm::pose::joints, alloc(n));
        ram.write_u8(record + janm::pose::count, 0);
        ram.write_u8(record + janm::pose::channels, 0);
        ram.write_u16(record + janm::pose::capacity, capacity);
        return record;
    }
    uint32_t count_of(uint32_t p) { return ram.read_u8(p + janm::pose::count); }
    uint8_t channels_of(uint32_t p) { return ram.read_u8(p + janm::pose::channels); }
    uint8_t joint_of(uint32_t p, uint32_t i) { return ram.read_u8(ram.read_u32(p + janm::pose::joints) + i); }
    // The field's offset also selects the stride: rotations take four floats, the other arrays
    // three. Entry 1 thus starts 16 bytes into the rotations but 12 bytes into the translations.
    // The array must exist, since an address of 0 is not checked for.
    std::vector<float> entry_of(uint32_t p, uint32_t field, uint32_t i) {
        const uint32_t n = field == janm::pose::rotations ? 4 : 3;
        return floats_at(ram.read_u32(p + field) + 4 * n * i, n);
    }
    void set_entry(uint32_t p, uint32_t field, uint32_t i, std::initializer_list<float> values) {
        // The stride comes from the number of values given, so rotations need exactly four and
        // translations and scales exactly three; another number would write to the wrong entry.
        put_floats(ram.read_u32(p + field) + 4 * static_cast<uint32_t>(values.size()) * i, values);
    }
    // Sets the ids, the count and the channel flags together but no values, and does not compare
    // the number of ids with the capacity, so the pose must have been made large enough.
    void set_joints(uint32_t p, std::initializer_list<uint8_t> joints, uint8_t channels) {
        uint32_t i = 0;
        for (const uint8_t j : joints) {
            ram.write_u8(ram.read_u32(p + janm::pose::joints) + i++, j);
        }
        ram.write_u8(p + janm::pose::count, static_cast<uint8_t>(joints.size()));
        ram.write_u8(p + janm::pose::channels, channels);
    }

    void sample(uint32_t p, uint32_t id, float time) {
        caller().word(p).word(id).single(time).call_export(janm_, janm::slot::sample);
    }

    /// The pose's entries held against the reference's.
    void expect_sampled(uint32_t p, const std::vector<SampledEntry>& expected) {
        ASSERT_EQ(count_of(p), expected.size());
        for (uint32_t e = 0; e < expected.size(); ++e) {
            SCOPED_TRACE(e);
            EXPECT_EQ(joint_of(p, e), expected[e].joint);
            const std::vector<float> q = entry_of(p, janm::pose::rotations, e);
            const std::vector<float> t = entry_of(p, janm::pose::translations, e);
            const std::vector<float> s = entry_of(p, janm::pose::scales, e);
            for (uint32_t i = 0; i < 4; ++i) {
                EXPECT_NEAR(q[i], expected[e].rotation[i], 1e-6) << "rotation " << i;
            }
            for (uint32_t i = 0; i < 3; ++i) {
                EXPECT_NEAR(t[i], expected[e].translation[i], 1e-5 * (1 + std::fabs(expected[e].translation[i])))
                    << "translation " << i;
                EXPECT_NEAR(s[i], expected[e].scale[i], 1e-6) << "scale " << i;
            }
        }
    }

    void expect_joint_write(const JointWrite& write, const Matrix& expected) {
        EXPECT_EQ(write.display_object, display_object);
        for (uint32_t k = 0; k < 16; ++k) {
            EXPECT_NEAR(write.matrix[k], expected[k], 1e-5 * (1 + std::fabs(expected[k]))) << k;
        }
    }

    // The address acquire returned for the loaded module; the tests make their calls through it.
    uint32_t janm_ = 0;
    std::vector<JointWrite> joint_writes_;
};

TEST_F(JointAnimation, TheModuleLoadsAtTwoAddressesAndTakesItsFiveNeighbours) {
    // The module's cells lie in its loaded image, not at the address that acquire returns, so
    // their offsets are added to the image's start.
    const uint32_t cells_at = image_of(janm_tag, janm_);
    const std::pair<uint32_t, uint32_t> neighbours[] = {
        {janm::state::math_module, four_cc("MATH")},       {janm::state::model_module, four_cc("MODL")},
        {janm::state::display_module, dobj_tag},           {janm::state::matrix_module, fmtx_tag},
        {janm::state::quaternion_module, four_cc("QUAT")},
    };
    for (const auto& [cell, tag] : neighbours) {
        EXPECT_EQ(ram.read_u32(cells_at + cell), get(tag)) << std::hex << tag;
        EXPECT_NE(get(tag), 0u) << std::hex << tag;
    }
    // Checks a loaded copy of the module against its tables. Each exported slot must hold the
    // image's start plus the routine's offset, and each routine must be found by lookup at that
    // address. Since the start is worked out from the block passed in, the same check serves both
    // loads.
    const auto expect_slots = [&](uint32_t block) {
        const uint32_t start = image_of(janm_tag, block);
        ASSERT_EQ(janm::module.exports().size(), file_of(janm_tag).export_slots);
        for (uint32_t slot = 0; slot < janm::module.exports().size(); ++slot) {
            EXPECT_EQ(game::kit::export_slot(rdram(), block, slot), start + janm::module.exports()[slot]) << slot;
        }
        for (const game::kit::Routine& routine : janm::module.routines()) {
            EXPECT_EQ(LOOKUP_FUNC(start + routine.position), routine.function) << std::hex << routine.position;
        }
    };
    expect_slots(janm_);

    // The shutdown gives every neighbour back: DOBJ and MODL had no other user.
    release(janm_tag);
    EXPECT_EQ(get(dobj_tag), 0u);
    EXPECT_EQ(get(four_cc("MODL")), 0u);
    ASSERT_NE(alloc(janm::state::bss_end), 0u); // the old place taken: the reload lies elsewhere
    const uint32_t second = acquire(janm_tag);
    EXPECT_NE(second, janm_);
    expect_slots(second);
    // The second copy has its own cells, which must have been filled again with the address DOBJ
    // has now.
    EXPECT_EQ(ram.read_u32(image_of(janm_tag, second) + janm::state::display_module), get(dobj_tag));
    janm_ = second;

    // It answers from its new place.
    const uint32_t p = pose(8);
    sample(p, sampled_id, 0.0f);
    EXPECT_EQ(count_of(p), 4u);
}

TEST_F(JointAnimation, SamplingMatchesTheDoublePrecisionReference) {
    const sr::AnimationAsset animation = sampled_animation();
    // Between keys and on them, the wrap of negative times and of times past 1, the last
    // frame, and pos 3.4 (time 3.4 / 8) where joint 2's keys 3 and 4 mix 0.6 and 0.4.
    const float times[] = {0.0f, 0.125f, 0.3f, 0.425f, 0.5f, 0.7f, 0.99f, 1.0f, 2.0f, 2.25f, -0.25f, -1.0f, -1.5f};
    for (const float time : times) {
        SCOPED_TRACE(time);
        const uint32_t p = pose(8);
        // Flags that the animation does not have are set beforehand; the 0x07 expected below shows
        // that sampling replaces the flags and does not add to them.
        ram.write_u8(p + janm::pose::channels, 0xF0);
        sample(p, sampled_id, time);
        EXPECT_EQ(channels_of(p), 0x07);
        expect_sampled(p, reference_sample(animation, time));
    }

    const uint32_t p = pose(8);
    sample(p, sampled_id, 3.4f / 8.0f);
    // Entry 1 is joint 2, because entries follow the order of the tracks; the expected x is 5.4 +
    // 6.4 = 11.8.
    EXPECT_NEAR(entry_of(p, janm::pose::translations, 1)[0], 0.6f * 9.0f + 0.4f * 16.0f, 1e-5f);
    // Time 1 samples the last frame; on joint 0x105 (id 5) the equal key frames 5 and 5
    // give the earlier key; joint 3 has neutral values.
    sample(p, sampled_id, 1.0f);
    // An exact comparison is possible here, since one of the two keys has weight 1 and the other
    // weight 0.
    EXPECT_EQ(entry_of(p, janm::pose::translations, 0), (std::vector<float>{3, 3, 3}));
    EXPECT_EQ(entry_of(p, janm::pose::scales, 0), (std::vector<float>{0.25f, 4, 1}));
    EXPECT_EQ(entry_of(p, janm::pose::rotations, 3), (std::vector<float>{1, 0, 0, 0}));
    EXPECT_EQ(joint_of(p, 3), 5u);
    EXPECT_EQ(entry_of(p, janm::pose::rotations, 2), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(entry_of(p, janm::pose::translations, 2), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(entry_of(p, janm::pose::scales, 2), (std::vector<float>{1, 1, 1}));
    // Time 2 samples frame 0, time -0.25 the position 0.75.
    const uint32_t other = pose(8);
    sample(p, sampled_id, 2.0f);
    sample(other, sampled_id, 0.0f);
    EXPECT_EQ(entry_of(p, janm::pose::translations, 1), entry_of(other, janm::pose::translations, 1));
    sample(p, sampled_id, -0.25f);
    sample(other, sampled_id, 0.75f);
    EXPECT_EQ(entry_of(p, janm::pose::rotations, 0), entry_of(other, janm::pose::rotations, 0));

    // A pose without translations and scales gets rotations only; an animation that is not
    // loaded leaves the pose as it was.
    const uint32_t rotations_only = pose(8, 0x01);
    // At position 2.4, joint 1 mixes its keys at 0 and 3 with weights 0.2 and 0.8, so w is 1.02
    // before the rotation is normalised.
    sample(rotations_only, sampled_id, 0.3f);
    EXPECT_EQ(count_of(rotations_only), 4u);
    const auto expected = reference_sample(animation, 0.3f);
    EXPECT_NEAR(entry_of(rotations_only, janm::pose::rotations, 0)[3], expected[0].rotation[3], 1e-6);
    const uint32_t untouched = pose(8);
    ram.write_u8(untouched + janm::pose::channels, 0x05);
    // Only ids 0 and 1 are installed. The flags 0x05 and the count 0 must survive the call.
    sample(untouched, 3, 0.5f);
    EXPECT_EQ(count_of(untouched), 0u);
    EXPECT_EQ(channels_of(untouched), 0x05);
}

TEST_F(JointAnimation, TheGridBlendsTwoRowsOfBlocks) {
    // Phase 0.5 and block position 0.5 in four blocks of ten: frame positions 14.5 and
    // 24.5 mixed half and half (x = frame squared, interpolated between frames).
    const auto x_at = [](double pos) {
        const double f = std::floor(pos);
        return (f + 1 - pos) * f * f + (pos - f) * (f + 1) * (f + 1);
    };
    struct Case {
        float phase;
        float block;
        double x;
    };
    // Phase runs over the nine steps inside a block and the block position over the three steps
    // between blocks. So 0.5 and 0.5 mean 4.5 frames into blocks 1 and 2, at equal weight. A block
    // position of -0.5 wraps to 0.5.
    const Case cases[] = {
        {0.5f, 0.5f, 0.5 * x_at(14.5) + 0.5 * x_at(24.5)},
        {0.0f, 0.0f, x_at(0)},
        {1.0f, 1.0f, x_at(39)}, // the last row blends with itself
        {0.5f, -0.5f, 0.5 * x_at(14.5) + 0.5 * x_at(24.5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.phase << " " << c.block);
        const uint32_t p = pose(4);
        caller().word(p).word(grid_id).single(c.phase).single(c.block).call_export(janm_, janm::slot::sample_grid);
        ASSERT_EQ(count_of(p), 1u);
        EXPECT_EQ(channels_of(p), 0x02);
        EXPECT_NEAR(entry_of(p, janm::pose::translations, 0)[0], c.x, 1e-3);
    }
}

TEST_F(JointAnimation, BlendingMergesJointsInOrderAndWeighsThem) {
    // A has joints 1, 2, 4 and B has 2, 3, on translations and rotations.
    const uint32_t a = pose(4);
    const uint32_t b = pose(4);
    // Joint ids are listed in ascending order, and the merged result is expected in that order
    // too.
    set_joints(a, {1, 2, 4}, 0x03);
    set_joints(b, {2, 3}, 0x03);
    set_entry(a, janm::pose::translations, 0, {1, 1, 1});
    set_entry(a, janm::pose::translations, 1, {2, 4, 6});
    set_entry(a, janm::pose::translations, 2, {4, 4, 4});
    set_entry(b, janm::pose::translations, 0, {10, 20, 30});
    set_entry(b, janm::pose::translations, 1, {3, 3, 3});
    set_entry(a, janm::pose::rotations, 0, {0, 0, 0, 1});
    set_entry(a, janm::pose::rotations, 1, {0, 0, 0, 1});
    set_entry(a, janm::pose::rotations, 2, {1, 0, 0, 0});
    set_entry(b, janm::pose::rotations, 0, {0, 0, 1, 0});
    set_entry(b, janm::pose::rotations, 1, {0, 1, 0, 0});

    const auto blend = [&](uint32_t dst, float t) {
        caller().word(dst).word(a).word(b).single(t).call_export(janm_, janm::slot::pose_blend);
    };
    uint32_t dst = pose(8);
    // Joints 1, 3 and 4 occur in one pose only and are expected with their values unchanged, not
    // faded by the weight. Joint 2 occurs in both and is averaged: (2 + 10) / 2 = 6, (4 + 20) / 2
    // = 12 and (6 + 30) / 2 = 18.
    blend(dst, 0.5f);
    ASSERT_EQ(count_of(dst), 4u);
    EXPECT_EQ(channels_of(dst), 0x03);
    const uint8_t joints[] = {1, 2, 3, 4};
    const std::vector<float> translations[] = {{1, 1, 1}, {6, 12, 18}, {3, 3, 3}, {4, 4, 4}};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(joint_of(dst, i), joints[i]);
        EXPECT_EQ(entry_of(dst, janm::pose::translations, i), translations[i]) << i;
    }
    // Joint 2's rotation is the normalised halfway of (0, 0, 0, 1) and (0, 0, 1, 0).
    const std::vector<float> half = entry_of(dst, janm::pose::rotations, 1);
    EXPECT_NEAR(half[2], std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(half[3], std::sqrt(0.5), 1e-6);
    EXPECT_EQ(entry_of(dst, janm::pose::rotations, 2), (std::vector<float>{0, 1, 0, 0}));

    // Weight 0 keeps only A's joints (2 as A has it); 1, and 1.5 as 1, only B's.
    const std::pair<float, std::vector<uint8_t>> weights[] = {{0.0f, {1, 2, 4}}, {1.0f, {2, 3}}, {1.5f, {2, 3}}};
    for (const auto& [t, expected] : weights) {
        SCOPED_TRACE(t);
        // A new pose for each weight, so entries of an earlier, longer result cannot pass for new
        // ones.
        dst = pose(8);
        blend(dst, t);
        ASSERT_EQ(count_of(dst), expected.size());
        for (uint32_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(joint_of(dst, i), expected[i]);
        }
        // Looks at joint 2, the one both poses have: it is entry 1 when only A's joints remain and
        // entry 0 when only B's do.
        EXPECT_EQ(entry_of(dst, janm::pose::translations, t == 0.0f ? 1 : 0),
                  (t == 0.0f ? std::vector<float>{2, 4, 6} : std::vector<float>{10, 20, 30}));
    }

    // A channel runs only where dst, A and B have its array and A and B its flag; dst's
    // capacity bounds every channel.
    ram.write_u8(b + janm::pose::channels, 0x02);
    // With B's rotation flag now clear, only translations are blended even though dst has a
    // rotation array. Room for two entries cuts the merged list 1, 2, 3, 4 down to 1, 2.
    dst = pose(2, 0x03);
    blend(dst, 0.5f);
    EXPECT_EQ(channels_of(dst), 0x02);
    ASSERT_EQ(count_of(dst), 2u);
    EXPECT_EQ(joint_of(dst, 1), 2u);
    EXPECT_EQ(entry_of(dst, janm::pose::translations, 1), (std::vector<float>{6, 12, 18}));
    dst = pose(0);
    blend(dst, 0.5f);
    EXPECT_EQ(count_of(dst), 0u);
}

TEST_F(JointAnimation, CopyingNeedsTheRoomAndCaptureTakesTheDisplayObjectsRotations) {
    const uint32_t src = pose(4);
    set_joints(src, {3, 7}, 0x05);
    set_entry(src, janm::pose::rotations, 1, {0.5f, 0.5f, 0.5f, 0.5f});
    set_entry(src, janm::pose::translations, 1, {9, 9, 9});
    set_entry(src, janm::pose::scales, 1, {2, 3, 4});
    // Room for one entry against two in the source: the copy is refused as a whole, so count and
    // flags stay 0 and the first entry is not copied alone.
    const uint32_t small = pose(1);
    caller().word(small).word(src).call_export(janm_, janm::slot::pose_copy);
    EXPECT_EQ(count_of(small), 0u);
    EXPECT_EQ(channels_of(small), 0u);

    const uint32_t dst = pose(2);
    // Marks the translations of dst. The source holds (9, 9, 9) there but its flags 0x05 leave
    // translations out, so the mark must still stand after the copy.
    set_entry(dst, janm::pose::translations, 1, {-1, -1, -1});
    caller().word(dst).word(src).call_export(janm_, janm::slot::pose_copy);
    EXPECT_EQ(count_of(dst), 2u);
    EXPECT_EQ(channels_of(dst), 0x05);
    EXPECT_EQ(joint_of(dst, 1), 7u);
    EXPECT_EQ(entry_of(dst, janm::pose::rotations, 1), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(entry_of(dst, janm::pose::scales, 1), (std::vector<float>{2, 3, 4}));
    EXPECT_EQ(entry_of(dst, janm::pose::translations, 1), (std::vector<float>{-1, -1, -1}))
        << "the translation flag is clear: not copied";

    engine_test::spy_behaviours()[{dobj_tag, janm::dobj_slot::get_joint_rotations}] = [](uint8_t* rdram,
                                                                                         trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        game::kit::guest_put_f32(rdram, args.word(1) + 12, 0.75f);
        game::kit::guest_put_u8(rdram, args.word(2), 1);
        game::kit::guest_put_u8(rdram, args.word(2) + 1, 2);
        ctx->r2 = 2;
    };
    caller().word(display_object).word(dst).call_export(janm_, janm::slot::pose_capture);
    EXPECT_EQ(count_of(dst), 2u);
    EXPECT_EQ(channels_of(dst), 0x05) << "the flags stay";
    EXPECT_EQ(joint_of(dst, 1), 2u);
    EXPECT_EQ(entry_of(dst, janm::pose::rotations, 0)[3], 0.75f);
    const auto captures = calls_to(dobj_tag, janm::dobj_slot::get_joint_rotations);
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].word(0), display_object);
    // DOBJ is given the addresses of the pose's own arrays and so writes into them directly.
    EXPECT_EQ(captures[0].word(1), ram.read_u32(dst + janm::pose::rotations));
    EXPECT_EQ(captures[0].word(2), ram.read_u32(dst + janm::pose::joints));
}

TEST_F(JointAnimation, PlayingWritesJointMatricesOverTheModelsBaseMatrices) {
    const sr::ModelAsset model = posed_model();
    const sr::AnimationAsset animation = sampled_animation();
    for (const float time : {0.3f, 0.425f, 1.0f}) {
        SCOPED_TRACE(time);
        // Emptied for each time, so the number of writes can be compared with the number of
        // tracks.
        joint_writes_.clear();
        caller().word(display_object).word(sampled_id).single(time).call_export(janm_, janm::slot::play);
        const std::vector<SampledEntry> expected = reference_sample(animation, time);
        // Joint 5 lies past the model's four parts: its base is the identity.
        ASSERT_EQ(joint_writes_.size(), expected.size());
        for (size_t e = 0; e < expected.size(); ++e) {
            SCOPED_TRACE(e);
            EXPECT_EQ(joint_writes_[e].joint, expected[e].joint);
            EXPECT_EQ(joint_writes_[e].fourth, expected[e].joint);
            // Joint 5 has no matrix in the model and reference_joint would throw for it, so its
            // matrix is checked separately below.
            if (expected[e].joint < model.matrices.size()) {
                expect_joint_write(joint_writes_[e], reference_joint(model, expected[e], 0x07));
            }
        }
        // Entry 3 is joint 5. With an identity base and neutral translation, its matrix holds just
        // the rotation, so element 12 is 0 and element 15 is 1. At the times used here the
        // rotation is about x alone, so element 0 is 1.
        const Quat& q = expected[3].rotation;
        const auto rows = rotation_rows(q[0], q[1], q[2], q[3]);
        EXPECT_NEAR(joint_writes_[3].matrix[0], rows[0], 1e-6);
        EXPECT_EQ(joint_writes_[3].matrix[12], 0.0f);
        EXPECT_EQ(joint_writes_[3].matrix[15], 1.0f);
    }

    // A pose whose channel flags leave out rotations and scales only moves the base.
    const uint32_t p = pose(4);
    sample(p, sampled_id, 0.3f);
    // The rotations and scales are still in the pose's arrays; clearing their flags alone must
    // keep them out of the matrices. Four writes are still expected, one per entry.
    ram.write_u8(p + janm::pose::channels, 0x02);
    joint_writes_.clear();
    caller().word(display_object).word(p).call_export(janm_, janm::slot::pose_apply);
    ASSERT_EQ(joint_writes_.size(), 4u);
    expect_joint_write(joint_writes_[0], reference_joint(model, reference_sample(animation, 0.3f)[0], 0x02));
    const auto models_asked = calls_to(dobj_tag, janm::dobj_slot::get_model);
    ASSERT_FALSE(models_asked.empty());
    // The log also holds the calls made while playing above, so the last one is checked.
    EXPECT_EQ(models_asked.back().word(0), display_object);

    // The grid form plays the blended rows.
    joint_writes_.clear();
    caller().word(display_object).word(grid_id).single(0.5f).single(0.5f).call_export(janm_, janm::slot::play_grid);
    ASSERT_EQ(joint_writes_.size(), 1u);
    // The 1 is the base x of joint 1, 2 divided by the bounds scale 2; the blended rows add 405.5,
    // which makes 406.5.
    EXPECT_NEAR(joint_writes_[0].matrix[12], 1.0f + 0.5 * (210.5 + 600.5), 1e-3);

    // No animation, nothing played.
    joint_writes_.clear();
    caller().word(display_object).word(3).single(0.5f).call_export(janm_, janm::slot::play);
    EXPECT_TRUE(joint_writes_.empty());
}

} // namespace
} // namespace joint_animation_test
} // namespace objects_test
