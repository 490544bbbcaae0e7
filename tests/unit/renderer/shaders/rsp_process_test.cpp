// The vertex stage (rspProcess) on lavapipe over a few dozen vertices, compared with a
// CPU reference of its formulas: transformation with velocity correction, fog, both
// texture-coordinate generation modes, directional and point lights (with the
// attenuation wrap), the zero-w guard and the viewport mapping. Some vertices are also
// checked against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "compute_fixture.h"
#include "renderer/shaders/descriptor_sets.h"
#include "renderer/shaders/rsp_compute_blocks.h"
#include "rsp_vertex_math.h"

namespace rsp_process_test {
namespace {

using namespace Vexo;
using namespace Vexo::shader_test;
using namespace Vexo::rsp_math;

// Relative tolerance of float outputs: the GPU's transcendental functions and division
// are not correctly rounded.
constexpr float tolerance = 2e-4f;

// Applied after the divide by w as screen x scale + translate. The reference picks it with the
// view-projection's index, so the two lists must stay parallel.
struct Viewport {
    Vec3 scale;
    Vec3 translate;
};
// Turns depth into alpha on a 0 to 255 scale: z / w x mul + offset, then divided by 255 and
// clamped to 0..1.
struct Fog {
    float mul;
    float offset;
};
// One entry serves three roles. With kc 0 posDir is a direction, with any other kc it is a
// world-space position, and the last entry of a vertex's run counts as ambient, of which the
// reference reads just col. The reference never reads colc, but its 12 bytes keep kc at byte 36.
struct Light {
    Vec3 posDir;
    Vec3 col;
    Vec3 colc;
    float kc, kl, kq; // the attenuation bytes as floats, as the interpreter writes them
};
struct LookAt {
    Vec3 x;
    Vec3 y;
};
// The arrays are uploaded as raw bytes and run() passes these sizes as literal strides, so padding
// or a new field would shift every element after the first. A change here has to reach those
// literals too.
static_assert(sizeof(Viewport) == 24 && sizeof(Fog) == 8 && sizeof(Light) == 48 && sizeof(LookAt) == 24);

// Per-vertex data lies in parallel arrays, as the pass reads it: vertex v owns 3 floats of pos and
// vel, 2 of tc and tcVel, 4 bytes of colNorm and one entry of each index list. The remaining
// vectors are shared tables those indices point into.
struct Scene {
    std::vector<float> pos, vel, tc, tcVel;
    std::vector<uint8_t> colNorm;
    // The encodings differ. A fog index is one-based, with 0 for no fog. A look-at index carries
    // flags: bit 0 turns generation on, bit 1 selects the arc cosine mode, and the bits above give
    // the pair, so 7 means pair 1 with both flags set.
    std::vector<uint16_t> viewProjIndices, worldIndices, fogIndices, lightIndices, lookAtIndices;
    std::vector<uint8_t> lightCounts;
    std::vector<Viewport> viewports;
    std::vector<Fog> fogs;
    std::vector<Light> lights;
    std::vector<LookAt> lookAts;
    std::vector<Mat4> viewProj, world;

    // The defaults give the plainest vertex: first matrices, no fog, no lights, no generated
    // texture coordinates.
    struct Vertex {
        Vec3 pos{}, vel{};
        float tc[2]{}, tcVel[2]{};
        uint8_t colNorm[4]{};
        uint16_t viewProj = 0, world = 0, fog = 0, light = 0, lookAt = 0;
        uint8_t lightCount = 0;
    };

    // Every per-vertex array has to grow here by exactly one vertex. A field added to Vertex but
    // not appended would leave the later vertices reading their neighbours' values.
    uint32_t add(const Vertex& v) {
        pos.insert(pos.end(), v.pos.begin(), v.pos.end());
        vel.insert(vel.end(), v.vel.begin(), v.vel.end());
        tc.insert(tc.end(), v.tc, v.tc + 2);
        tcVel.insert(tcVel.end(), v.tcVel, v.tcVel + 2);
        colNorm.insert(colNorm.end(), v.colNorm, v.colNorm + 4);
        viewProjIndices.push_back(v.viewProj);
        worldIndices.push_back(v.world);
        fogIndices.push_back(v.fog);
        lightIndices.push_back(v.light);
        lightCounts.push_back(v.lightCount);
        lookAtIndices.push_back(v.lookAt);
        return uint32_t(viewProjIndices.size() - 1);
    }
    uint32_t vertexCount() const { return uint32_t(viewProjIndices.size()); }
};

struct Output {
    Vec4 pos;
    float tc[2];
    Vec4 col;
};

// The vertex stage's formulas, one vertex.
Output reference(const Scene& s, uint32_t v, float curFrameWeight) {
    // Share of the frame's velocity still to be taken back. At weight 0.25 it is 0.75, so vertex 0
    // with x 1 and velocity 0.4 is drawn at 1 - 0.4 x 0.75 = 0.7; at weight 1 nothing is
    // corrected.
    const float lag = 1.0f - curFrameWeight;
    const Mat4& vp = s.viewProj[s.viewProjIndices[v]];
    const Mat4& w = s.world[s.worldIndices[v]];
    Vec3 n{};
    for (int i = 0; i < 3; i++) {
        // The colour bytes are reread as signed: 127 gives 1.0, while -128 gives about -1.008,
        // slightly beyond -1. The normal is not normalized.
        n[i] = float(int8_t(s.colNorm[4 * v + i])) / 127.0f;
    }
    const Vec3 position{s.pos[3 * v], s.pos[3 * v + 1], s.pos[3 * v + 2]};
    const Vec4 p{position[0] - s.vel[3 * v] * lag, position[1] - s.vel[3 * v + 1] * lag,
                 position[2] - s.vel[3 * v + 2] * lag, 1.0f};
    // Row vectors apply from left to right, so the world matrix comes first and the
    // view-projection second.
    const Vec4 clip = rowTimes(rowTimes(p, w), vp);

    Output out{};
    const uint16_t f = s.fogIndices[v];
    if (f > 0) {
        const Fog& fog = s.fogs[f - 1];
        // Depth is cut at 0 before the divide. Vertex 1 at weight 0.25 has z 3.1915 and w 5.15, so
        // 0.62 x 3000 - 500 is about 1359, which over 255 is clamped to an alpha of 1.
        out.col[3] = std::clamp((std::max(clip[2], 0.0f) / clip[3] * fog.mul + fog.offset) / 255.0f, 0.0f, 1.0f);
    } else {
        out.col[3] = s.colNorm[4 * v + 3] / 255.0f;
    }

    const uint16_t l = s.lookAtIndices[v];
    out.tc[0] = s.tc[2 * v];
    out.tc[1] = s.tc[2 * v + 1];
    if ((l & 1) == 0) {
        // Plain coordinates lag like positions do: vertex 0 at weight 0.25 goes from 32 to 32 - 8
        // x 0.75 = 26. The generated branch leaves the texture velocity out.
        out.tc[0] -= s.tcVel[2 * v] * lag;
        out.tc[1] -= s.tcVel[2 * v + 1] * lag;
    } else {
        const LookAt& a = s.lookAts[l >> 2];
        // The look-at direction is multiplied as a column, which for a pure rotation is the
        // inverse turn. It thus lands in the normal's own space and the normal needs no
        // transformation.
        const Vec3 dx = normalizedIfLong(matrixTimesDirection(w, a.x));
        const Vec3 dy = normalizedIfLong(matrixTimesDirection(w, a.y));
        // Bytes of -128 or normals longer than 1 can push the dot product out of range, where acos
        // would return NaN.
        float g[2] = {std::clamp(dot(n, dx), -1.0f, 1.0f), std::clamp(dot(n, dy), -1.0f, 1.0f)};
        for (float& gi : g) {
            // Both modes map -1..1 onto 0..1024 and agree at the ends and the middle: a dot
            // product of 1 gives pi x 325.9493 = 1024 or 2 x 512 = 1024, and 0 gives 512 in each.
            gi = (l & 2) ? std::acos(-gi) * 325.9493f : (gi + 1.0f) * 512.0f;
        }
        // Here the input coordinate is a scale in units of 1/65536: 32768 means 0.5, so a
        // generated 1024 becomes 512.
        out.tc[0] = out.tc[0] / 65536.0f * g[0];
        out.tc[1] = out.tc[1] / 65536.0f * g[1];
    }

    const uint8_t c = s.lightCounts[v];
    // The light count decides what the first three colNorm bytes mean: colour without lights,
    // normal with them.
    if (c == 0) {
        for (int i = 0; i < 3; i++) {
            out.col[i] = s.colNorm[4 * v + i] / 255.0f;
        }
    } else {
        const uint16_t first = s.lightIndices[v];
        // The last of the c lights is the ambient one and starts the sum. With a count of 1 the
        // loop below has nothing to do.
        Vec3 acc = s.lights[first + c - 1].col;
        for (uint32_t li = first; li + 1 < uint32_t(first + c); li++) {
            const Light& light = s.lights[li];
            float k = 0;
            float attenuation = 1;
            if (light.kc == 0.0f) {
                k = std::max(dot(n, normalizedIfLong(matrixTimesDirection(w, light.posDir))), 0.0f);
            } else {
                // Lighting uses the position before velocity correction, unlike the clip position
                // above.
                const Vec4 q = rowTimes({position[0], position[1], position[2], 1.0f}, w);
                Vec3 d{light.posDir[0] - q[0], light.posDir[1] - q[1], light.posDir[2] - q[2]};
                // The z difference counts twice, so d is shorter than 1 after the divide whenever
                // z differs: a difference of (0, 0, 1) gives a distance of about 1.414 and d = (0,
                // 0, 0.707).
                const float dist = std::sqrt(d[0] * d[0] + d[1] * d[1] + 2 * d[2] * d[2]);
                // A light exactly at the vertex keeps d at zero, so k becomes 0 rather than NaN.
                if (dist > 0) {
                    d = {d[0] / dist, d[1] / dist, d[2] / dist};
                }
                // The factor 4 saturates early: any dot product from 0.25 up gives full intensity.
                k = std::clamp(4 * dot(n, matrixTimesDirection(w, d)), 0.0f, 1.0f);
                const float denominator =
                    light.kc / 16.0f + 0.5f + light.kl / 32768.0f * dist + light.kq / 524288.0f * dist * dist;
                // The modulus lies just above 1, so an attenuation of exactly 1 survives while
                // larger values wrap. With kl and kq 0, kc 1 gives 1 / (0.0625 + 0.5) = 1.777...,
                // which leaves about 0.777; kc 8 gives 1 / (0.5 + 0.5) = 1 and passes.
                attenuation = std::fmod(1.0f / denominator, 1.0000009536743164f);
            }
            for (int i = 0; i < 3; i++) {
                acc[i] += light.col[i] * k * attenuation;
            }
        }
        for (int i = 0; i < 3; i++) {
            out.col[i] = std::min(acc[i], 1.0f);
        }
    }

    // The replacement serves both the divide and the stored w. Vertex 6 at weight 0.25 has clip x
    // 0.7, so screen x is 700000 and, through the second viewport, about 700000 x 2 + 10 =
    // 1400010.
    const float cw = clip[3] == 0 ? 1e-6f : clip[3];
    const Viewport& vpt = s.viewports[s.viewProjIndices[v]];
    // Dividing y by -cw flips it, since clip y points up and screen y down.
    const float screen[3] = {clip[0] / cw, clip[1] / -cw, clip[2] / cw};
    for (int i = 0; i < 3; i++) {
        out.pos[i] = screen[i] * vpt.scale[i] + vpt.translate[i];
    }
    out.pos[3] = cw;
    return out;
}

bool near(float actual, float expected) {
    return std::abs(actual - expected) <= tolerance * std::max(1.0f, std::abs(expected));
}

class RSPProcess : public ::testing::Test {
protected:
    void SetUp() override {
        device = testDevice();
        // A fatal failure in SetUp makes googletest skip the test body, so run() is not reached
        // with a null device.
        ASSERT_NE(device, nullptr);
        library = &sharedShaderLibrary();
    }

    // Runs the pass over vertices [start, start + count) of the scene; every output
    // starts as a sentinel so untouched entries show.
    std::vector<Output> run(const Scene& s, uint32_t start, uint32_t count, float prevWeight, float curWeight) {
        // Descriptors are set from raw pointers, so these lists own the buffers and views until
        // run() returns, after the results are read back.
        std::vector<std::unique_ptr<RenderBuffer>> buffers;
        std::vector<std::unique_ptr<RenderBufferFormattedView>> views;
        // The set's descriptors follow its bindings, 1 to 21.
        RSPProcessDescriptorSet layout(device);
        RenderDescriptorSet* set = layout.descriptorSet.get();
        // Advanced by each setBuffer call, so the order of the calls below is the binding order:
        // descriptor 0 is binding 1 and the last output is descriptor 20. Moving one call shifts
        // all that follow.
        uint32_t index = 0;
        auto formatted = [&](const void* data, size_t bytes, RenderFormat format) {
            buffers.push_back(uploadBuffer(*device, RenderBufferFlag::FORMATTED, data, bytes));
            views.push_back(buffers.back()->createBufferFormattedView(format));
            set->setBuffer(index++, buffers.back().get(), 0, nullptr, views.back().get());
        };
        auto structured = [&](const void* data, size_t bytes, uint32_t stride) {
            buffers.push_back(uploadBuffer(*device, RenderBufferFlag::STORAGE, data, bytes));
            const RenderBufferStructuredView view{stride, 0};
            set->setBuffer(index++, buffers.back().get(), 0, &view, nullptr);
        };
        formatted(s.pos.data(), s.pos.size() * 4, RenderFormat::R32_FLOAT);
        formatted(s.vel.data(), s.vel.size() * 4, RenderFormat::R32_FLOAT);
        formatted(s.tc.data(), s.tc.size() * 4, RenderFormat::R32_FLOAT);
        formatted(s.tcVel.data(), s.tcVel.size() * 4, RenderFormat::R32_FLOAT);
        // Colours and normals: one buffer read through an unsigned and a signed view.
        buffers.push_back(uploadVector(*device, RenderBufferFlag::FORMATTED, s.colNorm));
        // Two descriptors share this buffer, so the formatted helper, which uploads a buffer per
        // call, does not fit here.
        RenderBuffer* colNorm = buffers.back().get();
        views.push_back(colNorm->createBufferFormattedView(RenderFormat::R8_UINT));
        set->setBuffer(index++, colNorm, 0, nullptr, views.back().get());
        views.push_back(colNorm->createBufferFormattedView(RenderFormat::R8_SINT));
        set->setBuffer(index++, colNorm, 0, nullptr, views.back().get());
        formatted(s.viewProjIndices.data(), s.viewProjIndices.size() * 2, RenderFormat::R16_UINT);
        formatted(s.worldIndices.data(), s.worldIndices.size() * 2, RenderFormat::R16_UINT);
        formatted(s.fogIndices.data(), s.fogIndices.size() * 2, RenderFormat::R16_UINT);
        formatted(s.lightIndices.data(), s.lightIndices.size() * 2, RenderFormat::R16_UINT);
        formatted(s.lightCounts.data(), s.lightCounts.size(), RenderFormat::R8_UINT);
        formatted(s.lookAtIndices.data(), s.lookAtIndices.size() * 2, RenderFormat::R16_UINT);
        structured(s.viewports.data(), s.viewports.size() * 24, 24);
        structured(s.fogs.data(), s.fogs.size() * 8, 8);
        structured(s.lights.data(), s.lights.size() * 48, 48);
        structured(s.lookAts.data(), s.lookAts.size() * 24, 24);
        structured(s.viewProj.data(), s.viewProj.size() * 64, 64);
        structured(s.world.data(), s.world.size() * 64, 64);

        // The outputs cover the whole scene, not just count, so that entries outside the
        // dispatched range can be checked as well.
        const uint32_t n = s.vertexCount();
        std::unique_ptr<RenderBuffer> dstPos = readbackVector(*device, std::vector<float>(4 * n, -7.0f));
        std::unique_ptr<RenderBuffer> dstTc = readbackVector(*device, std::vector<float>(2 * n, -7.0f));
        std::unique_ptr<RenderBuffer> dstCol = readbackVector(*device, std::vector<float>(4 * n, -7.0f));
        const RenderBufferStructuredView view16{16, 0};
        const RenderBufferStructuredView view8{8, 0};
        set->setBuffer(index++, dstPos.get(), 0, &view16, nullptr);
        set->setBuffer(index++, dstTc.get(), 0, &view8, nullptr);
        set->setBuffer(index++, dstCol.get(), 0, &view16, nullptr);

        // Both tests pass 0 as prevWeight, and the reference takes no previous weight.
        const RSPProcessCB cb{start, count, prevWeight, curWeight};
        Commands commands(*device);
        commands.run([&](RenderCommandList& list) {
            const RenderBufferBarrier writable[] = {{dstPos.get(), RenderBufferAccess::WRITE},
                                                    {dstTc.get(), RenderBufferAccess::WRITE},
                                                    {dstCol.get(), RenderBufferAccess::WRITE}};
            list.barriers(RenderBarrierStage::COMPUTE, writable, 3, nullptr, 0);
            list.setPipeline(library->rspProcess.pipeline.get());
            list.setComputePipelineLayout(library->rspProcess.pipelineLayout.get());
            list.setComputePushConstants(0, &cb, 0, sizeof(cb));
            list.setComputeDescriptorSet(set, 0);
            // Rounds up to groups of 64 vertices: 64 take one group, while 65 and the full scene
            // of 70 take two.
            list.dispatch((count + 63) / 64, 1, 1);
            const RenderBufferBarrier readable[] = {{dstPos.get(), RenderBufferAccess::READ},
                                                    {dstTc.get(), RenderBufferAccess::READ},
                                                    {dstCol.get(), RenderBufferAccess::READ}};
            list.barriers(RenderBarrierStage::COPY, readable, 3, nullptr, 0);
        });
        const std::vector<float> pos = readBack<float>(*dstPos, 4 * n);
        const std::vector<float> tc = readBack<float>(*dstTc, 2 * n);
        const std::vector<float> col = readBack<float>(*dstCol, 4 * n);
        std::vector<Output> outputs(n);
        // Positions and colours are packed 4 floats a vertex and texture coordinates 2, so each is
        // copied from its own stride into the combined struct.
        for (uint32_t v = 0; v < n; v++) {
            std::memcpy(outputs[v].pos.data(), &pos[4 * v], 16);
            std::memcpy(outputs[v].tc, &tc[2 * v], 8);
            std::memcpy(outputs[v].col.data(), &col[4 * v], 16);
        }
        return outputs;
    }

    RenderDevice* device = nullptr;
    const ShaderLibrary* library = nullptr;
};

// With row vectors the move sits in the last row, elements 12 to 14.
Mat4 translation(float x, float y, float z) {
    Mat4 m = identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

// A point at z -5 gets w 5 and z' = 5.05 - 2.01 = 3.04.
Mat4 perspective() {
    // Row-vector projection: w = -z, z' = z * a + b.
    return {1.2f, 0, 0, 0, 0, 1.6f, 0, 0, 0, 0, -1.01f, -1.0f, 0, 0, -2.01f, 0};
}

// A turn about z, then a move away from the eye so that w stays well above 0.
Mat4 rotationZ(float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    // Random z reaches 3 and the velocity correction at weight 0.25 adds at most 0.225, so w = 4 -
    // z stays at or above about 0.775.
    return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, -4, 1};
}

// Two view-projections (the second maps every w to 0), two worlds, a fog, lights and
// look-ats, and vertices: hand-made ones first, then random ones.
Scene makeScene() {
    Scene s;
    s.viewProj = {perspective(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}};
    s.world = {translation(0, 0, -5), rotationZ(0.5f)};
    // One viewport for each view-projection, in the same order.
    s.viewports = {{{160, 120, 511}, {160, 120, 511}}, {{2, 3, 4}, {10, 20, 30}}};
    s.fogs = {{3000.0f, -500.0f}};
    // 0: directional along +x, 1: ambient; 2: point kc 1, 3: ambient 0; 4: point kc 8,
    // 5: ambient 0; 6: point with kl and kq, 7: directional, 8: ambient.
    s.lights = {{{1, 0, 0}, {0.5f, 0.25f, 0.1f}, {}, 0, 0, 0},   {{}, {1.5f, 0.3f, 0.4f}, {}, 0, 0, 0},
                {{1, 0, -5}, {0.5f, 0.25f, 0.1f}, {}, 1, 0, 0}, {{}, {0, 0, 0}, {}, 0, 0, 0},
                {{1, 0, -5}, {0.5f, 0.25f, 0.1f}, {}, 8, 0, 0}, {{}, {0, 0, 0}, {}, 0, 0, 0},
                {{3, 2, 1}, {0.7f, 0.6f, 0.5f}, {}, 4, 900, 5000}, {{0, 1, 0}, {0.3f, 0.3f, 0.3f}, {}, 0, 0, 0},
                {{}, {0.1f, 0.1f, 0.1f}, {}, 0, 0, 0}};
    // The last direction is deliberately not of unit length, so a stage that skipped the
    // normalization would give different coordinates.
    s.lookAts = {{{1, 0, 0}, {0, 1, 0}}, {{0, 0.6f, 0.8f}, {0.3f, 0, 0}}};

    Scene::Vertex unlit; // 0: vertex colour and alpha, velocity and tc velocity corrected
    unlit.pos = {1, 2, 0};
    unlit.vel = {0.4f, -0.8f, 0.2f};
    unlit.tc[0] = 32;
    unlit.tc[1] = 64;
    unlit.tcVel[0] = 8;
    unlit.tcVel[1] = -4;
    const uint8_t rgba[4] = {10, 20, 30, 40};
    std::memcpy(unlit.colNorm, rgba, 4);
    s.add(unlit);

    Scene::Vertex ambientOnly = unlit; // 1: one light, the ambient one; fogged alpha
    ambientOnly.lightCount = 1;
    ambientOnly.light = 1;
    ambientOnly.fog = 1;
    s.add(ambientOnly);

    Scene::Vertex facing; // 2, 3: normal along +x facing look-at x; texgen both modes
    facing.pos = {0, 0, 0};
    facing.colNorm[0] = 127;
    facing.tc[0] = 32768; // scale 0.5
    facing.tc[1] = 65536;
    facing.lookAt = 1;
    s.add(facing);
    facing.lookAt = 3;
    s.add(facing);

    // The copy still has look-at 3, hence the reset. In world 0 the vertex sits at (0, 0, -5) and
    // lights 2 and 4 at (1, 0, -5), so distance and dot product are both 1 and attenuation alone
    // decides the colour.
    Scene::Vertex pointLit = facing; // 4, 5: point light one unit along the normal
    pointLit.lookAt = 0;
    pointLit.lightCount = 2;
    pointLit.light = 2; // kc 1: 1 / 0.5625 wraps to 0.777...
    s.add(pointLit);
    pointLit.light = 4; // kc 8: 1 / 1.0 passes
    s.add(pointLit);

    Scene::Vertex zeroW = unlit; // 6: second view-projection maps w to 0
    zeroW.viewProj = 1;
    s.add(zeroW);

    // The fixed seed repeats the same scene on each run. The real-number distribution may differ
    // between standard libraries, so no hand-worked value relies on these vertices.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> coordinate(-3.0f, 3.0f);
    // Together with the 7 hand-made vertices this makes 70, enough for a second group and for two
    // untouched vertices at the end of the range test.
    for (int i = 0; i < 63; i++) {
        Scene::Vertex v;
        v.pos = {coordinate(random), coordinate(random), coordinate(random)};
        v.vel = {coordinate(random) * 0.1f, coordinate(random) * 0.1f, coordinate(random) * 0.1f};
        v.tc[0] = coordinate(random) * 20000;
        v.tc[1] = coordinate(random) * 20000;
        v.tcVel[0] = coordinate(random);
        v.tcVel[1] = coordinate(random);
        for (uint8_t& byte : v.colNorm) {
            byte = uint8_t(random());
        }
        v.world = uint16_t(random() % 2);
        v.fog = uint16_t(random() % 2);
        // No generation, pair 0 in the linear mode, then pair 1 in the arc cosine and the linear
        // mode.
        v.lookAt = uint16_t(std::array<int, 4>{0, 1, 7, 5}[random() % 4]);
        switch (random() % 3) {
        case 0:
            break;
        case 1:
            v.light = 0;
            v.lightCount = 2;
            break;
        default:
            // Light 6 is the point light with distance terms, followed by a directional and the
            // ambient one, so one vertex sums both kinds.
            v.light = 6;
            v.lightCount = 3;
            break;
        }
        s.add(v);
    }
    return s;
}

TEST_F(RSPProcess, VerticesMatchTheReferenceFormulas) {
    const Scene scene = makeScene();
    const float curWeight = 0.25f;
    const std::vector<Output> gpu = run(scene, 0, scene.vertexCount(), 0.0f, curWeight);
    for (uint32_t v = 0; v < scene.vertexCount(); v++) {
        const Output expected = reference(scene, v, curWeight);
        for (int i = 0; i < 4; i++) {
            EXPECT_PRED2(near, gpu[v].pos[i], expected.pos[i]) << "vertex " << v << " position " << i;
            EXPECT_PRED2(near, gpu[v].col[i], expected.col[i]) << "vertex " << v << " colour " << i;
        }
        for (int i = 0; i < 2; i++) {
            EXPECT_PRED2(near, gpu[v].tc[i], expected.tc[i]) << "vertex " << v << " texcoord " << i;
        }
    }

    // By hand: vertex colour with its own alpha; the ambient colour alone, clamped to 1.
    EXPECT_PRED2(near, gpu[0].col[0], 10 / 255.0f);
    EXPECT_PRED2(near, gpu[0].col[3], 40 / 255.0f);
    // Exact, because the ambient red of 1.5 is cut to precisely 1.
    EXPECT_EQ(gpu[1].col[0], 1.0f);
    EXPECT_PRED2(near, gpu[1].col[2], 0.4f);
    // Texture-coordinate generation facing look-at x gives 1024 x the scale in both modes.
    EXPECT_NEAR(gpu[2].tc[0], 512.0f, 0.05f);
    EXPECT_NEAR(gpu[3].tc[0], 512.0f, 0.05f);
    // Point light: kc 1 wraps 1.777... to 0.777..., kc 8 gives exactly 1.
    EXPECT_NEAR(gpu[4].col[0], 0.5f * (1.0f / 0.5625f - 1.0000009536743164f), 1e-4f);
    EXPECT_NEAR(gpu[5].col[0], 0.5f, 1e-5f);
    EXPECT_NEAR(gpu[5].col[1], 0.25f, 1e-5f);
    // Zero w is replaced and kept.
    EXPECT_EQ(gpu[6].pos[3], 1e-6f);
}

TEST_F(RSPProcess, OnlyTheVerticesFromStartToCountAreWritten) {
    const Scene scene = makeScene();
    // 65 vertices from 3 on take two groups; the rest stay untouched.
    const std::vector<Output> gpu = run(scene, 3, 65, 0.0f, 1.0f);
    for (uint32_t v = 0; v < scene.vertexCount(); v++) {
        // 3 + 65 = 68, which leaves vertices 0 to 2 and 68 to 69 to show a write outside the
        // range.
        const bool inside = v >= 3 && v < 68;
        if (inside) {
            EXPECT_PRED2(near, gpu[v].pos[0], reference(scene, v, 1.0f).pos[0]) << "vertex " << v;
        } else {
            // Exact comparison, since an untouched entry still holds the very value uploaded.
            EXPECT_EQ(gpu[v].pos[0], -7.0f) << "vertex " << v;
            EXPECT_EQ(gpu[v].col[3], -7.0f) << "vertex " << v;
        }
    }
}

} // namespace
} // namespace rsp_process_test
