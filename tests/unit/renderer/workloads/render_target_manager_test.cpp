// Render target and render framebuffer managers, and the change pool, over a recording
// device: identities, overrides, settings for later targets, the framebuffer cache and
// the pooling of change textures by kind and rounded size.
#include <gtest/gtest.h>

#include "../support/recording_target_device.h"
#include "renderer/shaders/descriptor_sets.h"
#include "renderer/workloads/framebuffer_change_pool.h"
#include "renderer/workloads/gpu_objects.h"
#include "renderer/workloads/render_target_manager.h"

namespace render_target_manager_test {
namespace {

using namespace Vexo;

TEST(RenderTargetManager, OneTargetPerIdentityWithOverridesAndLaterSettings) {
    RenderTargetManager manager;
    // The identity is made of address, width, pixel size and usage. The checks below change one of
    // the last three at a time and expect another target for each.
    const RenderTargetKey key(0x1000, 320, 2, RenderTarget::UsageColor);
    RenderTarget* first = manager.get(key);
    EXPECT_EQ(manager.get(key), first);
    // A target from the manager has no texture yet; resize() has to give it one before a
    // framebuffer can be built on it.
    EXPECT_TRUE(first->isEmpty());
    EXPECT_EQ(first->address, 0x1000u);
    EXPECT_EQ(first->usage, RenderTarget::UsageColor);
    EXPECT_EQ(first->multisampling.sampleCount, 1u);
    EXPECT_EQ(first->usesHDR, 0);

    RenderTarget* wider = manager.get(RenderTargetKey(0x1000, 640, 2, RenderTarget::UsageColor));
    EXPECT_NE(wider, first) << "another width is another identity";
    EXPECT_EQ(wider->address, 0x1000u);
    EXPECT_NE(manager.get(RenderTargetKey(0x1000, 320, 3, RenderTarget::UsageColor)), first);
    EXPECT_EQ(manager.get(RenderTargetKey(0x1000, 320, 2, RenderTarget::UsageDepth))->usage, RenderTarget::UsageDepth);

    // The manager hands back this very pointer, so an override must outlive its registration. Here
    // both overriding targets live on the stack until the end of the test.
    RenderTarget outside(0x1000, RenderTarget::UsageColor, pravik::RenderMultisampling(), false);
    manager.setOverride(key, &outside);
    EXPECT_EQ(manager.get(key), &outside);
    // The second argument skips the override and reaches the manager's own target, which the
    // override hides but does not destroy.
    EXPECT_EQ(manager.get(key, true), first);
    RenderTarget replacement(0x1000, RenderTarget::UsageColor, pravik::RenderMultisampling(), false);
    manager.setOverride(key, &replacement);
    EXPECT_EQ(manager.get(key), &replacement);

    pravik::RenderMultisampling four;
    four.sampleCount = 4;
    manager.setMultisampling(four);
    manager.setUsesHDR(true);
    // Destroys the manager's own targets, so first and wider dangle from here on and are not used
    // again.
    manager.destroyAll();
    EXPECT_EQ(manager.get(key), &replacement) << "overrides outlive destroyAll";
    manager.removeOverride(key);
    manager.removeOverride(key); // a second removal changes nothing
    // The new target may land at the old address, so it is checked by its contents and not by
    // comparing pointers. It picks up the settings made before it was created.
    RenderTarget* fresh = manager.get(key);
    EXPECT_TRUE(fresh->isEmpty());
    EXPECT_EQ(fresh->multisampling.sampleCount, 4u);
    EXPECT_EQ(fresh->usesHDR, 1);
}

TEST(RenderTargetKey, EmptinessAndHashingOfTheRawBytes) {
    EXPECT_TRUE(RenderTargetKey().isEmpty());
    // A width or a usage of zero makes a key empty. Address 0 and pixel size 0 do not, as the last
    // of these checks shows, so a target at address 0 is a usable identity.
    EXPECT_TRUE(RenderTargetKey(0x1000, 0, 2, 1).isEmpty());
    EXPECT_TRUE(RenderTargetKey(0x1000, 320, 2, 0).isEmpty());
    EXPECT_FALSE(RenderTargetKey(0, 320, 0, 1).isEmpty());
    // Two keys built separately must agree. With hashing over raw bytes that also requires any
    // padding to hold fixed values.
    EXPECT_EQ(RenderTargetKey(1, 2, 3, 1).hash(), RenderTargetKey(1, 2, 3, 1).hash());
    EXPECT_NE(RenderTargetKey(1, 2, 3, 1).hash(), RenderTargetKey(1, 2, 3, 2).hash());
    // The default key in the second place means that there is no depth target.
    RenderFramebufferKey a{RenderTargetKey(1, 2, 3, 1), RenderTargetKey(), 0};
    RenderFramebufferKey b = a;
    b.tag = 1;
    EXPECT_NE(a.hash(), b.hash()) << "the override tag keeps outside targets apart";
}

class RenderFramebuffers : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the framebuffers go before the targets they refer
    // to, and the device goes last.
    test::RecordingTargetDevice device;
    std::unique_ptr<RenderWorker> worker = device.makeWorker();
    RenderTargetManager targets;
    RenderFramebufferManager framebuffers{&device};

    RenderTarget* made(const RenderTargetKey& key) {
        RenderTarget* target = targets.get(key);
        // Creates the texture. A framebuffer refers to textures, so a target straight from the
        // manager would not do.
        target->resize(worker.get(), 16, 8);
        return target;
    }
};

TEST_F(RenderFramebuffers, BuiltOnceAndDroppedWithTheirTargets) {
    const RenderTargetKey colorKey(0x1000, 16, 2, RenderTarget::UsageColor);
    const RenderTargetKey depthKey(0x2000, 16, 2, RenderTarget::UsageDepth);
    const RenderTargetKey otherKey(0x3000, 16, 2, RenderTarget::UsageColor);
    RenderTarget* color = made(colorKey);
    RenderTarget* depth = made(depthKey);
    RenderTarget* other = made(otherKey);

    // Later checks use the growth of this count, so framebuffers made while resizing the targets
    // would not disturb them.
    const size_t before = device.framebuffers.size();
    RenderFramebufferStorage* colorOnly = framebuffers.get({colorKey, RenderTargetKey(), 0}, color, nullptr);
    EXPECT_EQ(device.framebuffers.size(), before + 1);
    EXPECT_EQ(colorOnly->framebufferDepthReadOnly, nullptr) << "no depth, no read-only framebuffer";
    // The storage notes the generation of each target it was built from, with 0 for a missing one.
    EXPECT_EQ(colorOnly->colorGeneration, color->generation);
    EXPECT_EQ(colorOnly->depthGeneration, 0u);

    // With a depth target two framebuffers are built over the same textures, one that may write
    // depth and one that treats it as read-only.
    RenderFramebufferStorage* both = framebuffers.get({colorKey, depthKey, 0}, color, depth);
    const auto* writable = static_cast<const test::RecordedFramebuffer*>(both->framebuffer.get());
    const auto* readOnly = static_cast<const test::RecordedFramebuffer*>(both->framebufferDepthReadOnly.get());
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(writable->colors, std::vector<const pravik::RenderTexture*>{color->texture.get()});
    EXPECT_EQ(writable->depth, depth->texture.get());
    EXPECT_FALSE(writable->depthReadOnly);
    EXPECT_TRUE(readOnly->depthReadOnly);
    EXPECT_EQ(readOnly->depth, depth->texture.get());

    RenderFramebufferStorage* depthOnly = framebuffers.get({RenderTargetKey(), depthKey, 0}, nullptr, depth);
    EXPECT_TRUE(static_cast<const test::RecordedFramebuffer*>(depthOnly->framebuffer.get())->colors.empty());
    RenderFramebufferStorage* unrelated = framebuffers.get({otherKey, RenderTargetKey(), 0}, other, nullptr);

    // A cached storage is returned as it is, whatever targets come with the call.
    const size_t builtCount = device.framebuffers.size();
    // The lookup goes by key alone and ignores the different targets passed here. Whoever changes
    // a target must therefore drop its storages first, or the old textures stay in use.
    EXPECT_EQ(framebuffers.get({colorKey, depthKey, 0}, other, nullptr), both);
    EXPECT_EQ(device.framebuffers.size(), builtCount);

    // Four storages exist at this point. The two that contain depth go, with or without a colour
    // target, which leaves the colour-only one and the unrelated one.
    framebuffers.destroyAllWithRenderTarget(depth);
    EXPECT_EQ(framebuffers.size(), 2u);
    // The surviving storage keeps its address, so pointers to it remain valid when others are
    // removed.
    EXPECT_EQ(framebuffers.get({otherKey, RenderTargetKey(), 0}, other, nullptr), unrelated);
    framebuffers.destroyAll();
    EXPECT_EQ(framebuffers.size(), 0u);
}

// The state's own cache, keyed by the target objects: a depth target shared by two
// colour targets (the dummy of pairs without depth) takes both framebuffers when it grows.
TEST_F(RenderFramebuffers, TheStatesCacheIsKeyedByTargetObjects) {
    RenderTarget* first = made(RenderTargetKey(0x1000, 16, 2, RenderTarget::UsageColor));
    RenderTarget* second = made(RenderTargetKey(0x3000, 16, 2, RenderTarget::UsageColor));
    RenderTarget* dummy = made(RenderTargetKey(0, 16, 2, RenderTarget::UsageDepth));
    FramebufferObjectCache cache(&device);

    // No key is passed: the pair of target pointers is the identity, and the storage records both
    // so that dropTarget can find it.
    RenderFramebufferStorage* firstWithDummy = cache.get(first, dummy);
    EXPECT_EQ(firstWithDummy->colorTarget, first);
    EXPECT_EQ(firstWithDummy->depthTarget, dummy);
    EXPECT_NE(firstWithDummy->framebufferDepthReadOnly, nullptr);
    const size_t built = device.framebuffers.size();
    EXPECT_EQ(cache.get(first, dummy), firstWithDummy);
    EXPECT_EQ(device.framebuffers.size(), built) << "built once";
    cache.get(second, dummy);
    RenderFramebufferStorage* secondAlone = cache.get(second, nullptr);
    // The entries are first with dummy, second with dummy and second alone. A null depth target
    // makes a separate entry, so dropping the dummy leaves one.
    EXPECT_EQ(cache.size(), 3u);

    cache.dropTarget(dummy);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.get(second, nullptr), secondAlone);
    cache.destroyAll();
    EXPECT_EQ(cache.size(), 0u);
}

class ChangePool : public ::testing::Test {
protected:
    test::RecordingTargetDevice device;
    std::unique_ptr<RenderWorker> worker = device.makeWorker();
    FramebufferChangePool pool;
};

TEST_F(ChangePool, ReusesFreeChangesOfTheSameKindAndRoundedSize) {
    // Sizes round up to a multiple of 32: 320 stays, 240 becomes 256. Ids start at 1, which leaves
    // 0 free to mean no change.
    FramebufferChange* first = pool.use(worker.get(), FramebufferChange::TypeColor, 320, 240, false);
    EXPECT_EQ(first->id, 1u);
    EXPECT_EQ(first->width, 320u);
    EXPECT_EQ(first->height, 256u);
    EXPECT_TRUE(first->used);
    // 300 x 250 also rounds to 320 x 256 and would fit the first change, but that one is still in
    // use.
    FramebufferChange* second = pool.use(worker.get(), FramebufferChange::TypeColor, 300, 250, false);
    EXPECT_NE(second, first) << "a used change is not handed out twice in one frame";
    EXPECT_EQ(second->width, 320u);
    EXPECT_EQ(second->height, 256u);
    FramebufferChange* depth = pool.use(worker.get(), FramebufferChange::TypeDepth, 320, 240, false);
    EXPECT_NE(depth, first);
    EXPECT_NE(depth, second);

    // Frees all changes at once and keeps their textures. Both colour changes then fit 310 x 255,
    // and the lower id decides.
    pool.reset();
    EXPECT_EQ(pool.use(worker.get(), FramebufferChange::TypeColor, 310, 255, false), first) << "lowest id first";
    EXPECT_EQ(pool.use(worker.get(), FramebufferChange::TypeDepth, 320, 240, false), depth);
    // Frees a single change in the middle of a frame. The first is still in use, so the next
    // colour request gets the second, and the pool stays at three.
    pool.release(second->id);
    EXPECT_EQ(pool.use(worker.get(), FramebufferChange::TypeColor, 320, 256, false), second);
    EXPECT_EQ(pool.changes.size(), 3u);

    EXPECT_EQ(pool.get(0), nullptr);
    EXPECT_EQ(pool.get(99), nullptr);
    EXPECT_EQ(pool.get(second->id), second);
    pool.release(99); // unknown ids change nothing
    EXPECT_TRUE(first->used);

    // Zero is already a multiple of 32 and stays zero, while 33 goes up to 64. No free change has
    // this size, so a new one is made.
    FramebufferChange* empty = pool.use(worker.get(), FramebufferChange::TypeColor, 0, 33, false);
    EXPECT_EQ(empty->width, 0u);
    EXPECT_EQ(empty->height, 64u);
}

TEST_F(ChangePool, TexturesAndBindingsFollowTheKind) {
    struct Case {
        uint32_t type;
        bool usesHDR;
        pravik::RenderFormat pixelFormat;
    };
    const Case cases[] = {
        {FramebufferChange::TypeColor, false, pravik::RenderFormat::R8G8B8A8_UNORM},
        {FramebufferChange::TypeColor, true, pravik::RenderFormat::R16G16B16A16_UNORM},
        {FramebufferChange::TypeDepth, true, pravik::RenderFormat::R32_FLOAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " hdr " << c.usesHDR);
        // The changes are not released between cases, so each case gets a new one. The 8 x 8
        // request rounds up to the 32 checked below.
        FramebufferChange* change = pool.use(worker.get(), c.type, 8, 8, c.usesHDR);
        const test::RecordedTexture& pixels = test::recorded(change->pixelTexture.get());
        const test::RecordedTexture& mask = test::recorded(change->maskTexture.get());
        // HDR widens the colour format but has no effect on depth, which is R32_FLOAT even in the
        // row with HDR on.
        EXPECT_EQ(pixels.desc.format, c.pixelFormat);
        EXPECT_EQ(mask.desc.format, pravik::RenderFormat::R8_UINT);
        for (const test::RecordedTexture* texture : {&pixels, &mask}) {
            EXPECT_EQ(texture->desc.width, 32u);
            EXPECT_EQ(texture->desc.flags,
                      pravik::RenderTextureFlag::STORAGE | pravik::RenderTextureFlag::UNORDERED_ACCESS);
            EXPECT_EQ(texture->desc.multisampling.sampleCount, 1u);
            EXPECT_EQ(texture->viewCount, 0);
        }
        const auto& draw = static_cast<const test::RecordedDescriptorSet&>(*change->drawDescriptorSet->descriptorSet);
        // Colour and depth bindings both point at the one pixel texture, so the same descriptor
        // layout serves either kind of change. The compute set below does the same with its
        // outputs.
        EXPECT_EQ(draw.boundAt(change->drawDescriptorSet->gColor), &pixels);
        EXPECT_EQ(draw.boundAt(change->drawDescriptorSet->gDepth), &pixels);
        EXPECT_EQ(draw.boundAt(change->drawDescriptorSet->gBoolean), &mask);
        for (const auto& binding : draw.bindings) {
            // Drawing samples the textures and compute writes them, so the two sets expect
            // different layouts. The textures need a transition between the compute pass and the
            // draw.
            EXPECT_EQ(binding.layout, pravik::RenderTextureLayout::SHADER_READ);
        }
        const auto& compute =
            static_cast<const test::RecordedDescriptorSet&>(*change->computeDescriptorSet->descriptorSet);
        EXPECT_EQ(compute.boundAt(change->computeDescriptorSet->gOutputChangeColor), &pixels);
        EXPECT_EQ(compute.boundAt(change->computeDescriptorSet->gOutputChangeDepth), &pixels);
        EXPECT_EQ(compute.boundAt(change->computeDescriptorSet->gOutputChangeBoolean), &mask);
        for (const auto& binding : compute.bindings) {
            EXPECT_EQ(binding.layout, pravik::RenderTextureLayout::GENERAL);
        }
    }
}

} // namespace
} // namespace render_target_manager_test
