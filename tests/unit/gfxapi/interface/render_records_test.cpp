/*
 * Checks the plain data records and class shapes of the render interface without creating a device
 * or back end. Some checks run as ordinary expectations on default-constructed records and on
 * member offsets. Others are static assertions, so a violation stops the build before a test can
 * run. The Vulkan comparisons use only constants and structs from the Vulkan header, and no Vulkan
 * function is called.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <type_traits>

#include <vulkan/vulkan_core.h>

#include "gfxapi/render_descriptor_set_builder.h"
#include "gfxapi/render_interface.h"

namespace render_records_test {
namespace {

using namespace pravik;

TEST(RenderRecords, DefaultsAreTheOnesTheInterfacePromises) {
    // A const object without an initialiser compiles only when its class supplies the defaults
    // itself, so these declarations also fail to build if a plain member loses its default.
    const RenderMultisampling multisampling;
    EXPECT_EQ(multisampling.sampleCount, 1u);
    EXPECT_FALSE(multisampling.sampleLocationsEnabled);

    const RenderTextureViewDesc view;
    EXPECT_EQ(view.mipLevels, 0xFFFFFFFFu);
    EXPECT_EQ(view.arraySize, 0xFFFFFFFFu);
    EXPECT_EQ(view.mipSlice, 0u);
    EXPECT_EQ(view.arrayIndex, 0u);
    for (RenderSwizzle swizzle : {view.componentMapping.r, view.componentMapping.g, view.componentMapping.b,
                                  view.componentMapping.a}) {
        EXPECT_EQ(swizzle, RenderSwizzle::IDENTITY);
    }

    const RenderDeviceDescription description;
    EXPECT_EQ(description.name, "Unknown");
    EXPECT_EQ(description.type, RenderDeviceType::UNKNOWN);

    const RenderTextureDesc texture;
    EXPECT_EQ(texture.multisampling.sampleCount, 1u);
    EXPECT_EQ(texture.optimizedClearValue, nullptr);
}

TEST(RenderRecords, AClearValueHoldsAColourOrDepthAndStencilInTheSameSixteenBytes) {
    // Four 4-byte floats make 16 bytes. Depth must then start at byte 0, over red, and stencil at
    // byte 4, over green.
    static_assert(sizeof(RenderColor) == 16);
    EXPECT_EQ(offsetof(RenderClearValue, depth), offsetof(RenderClearValue, color));
    EXPECT_EQ(offsetof(RenderClearValue, stencil), offsetof(RenderClearValue, color) + sizeof(float));

    RenderClearValue value;
    EXPECT_EQ(value.format, RenderFormat::UNKNOWN);
    EXPECT_EQ(value.color.r, 0.0f);
    EXPECT_EQ(value.color.a, 0.0f);
    // Writing depth and stencil has to show through the colour: 0.5 comes back as red, and the
    // integer 0x80 lands in green's four bytes.
    value.depth = 0.5f;
    value.stencil = 0x80;
    EXPECT_EQ(value.color.r, 0.5f);
    uint32_t greenBits = 0;
    // Green is copied out as raw bits because the stencil is an integer. Read as a float, 0x80
    // would be a tiny number close to zero, not 128.
    std::memcpy(&greenBits, &value.color.g, sizeof(greenBits));
    EXPECT_EQ(greenBits, 0x80u);
}

// The Vulkan back end passes these numbers through unchanged.
TEST(RenderRecords, SampleCountBitsAndSwizzlesHaveVulkansNumbers) {
    // Each Vulkan sample bit has the value of its count, so COUNT_8 must be 8 and not an index
    // such as 3.
    EXPECT_EQ(uint32_t(RenderSampleCount::COUNT_1), uint32_t(VK_SAMPLE_COUNT_1_BIT));
    EXPECT_EQ(uint32_t(RenderSampleCount::COUNT_2), uint32_t(VK_SAMPLE_COUNT_2_BIT));
    EXPECT_EQ(uint32_t(RenderSampleCount::COUNT_4), uint32_t(VK_SAMPLE_COUNT_4_BIT));
    EXPECT_EQ(uint32_t(RenderSampleCount::COUNT_8), uint32_t(VK_SAMPLE_COUNT_8_BIT));
    EXPECT_EQ(uint32_t(RenderSampleCount::COUNT_16), uint32_t(VK_SAMPLE_COUNT_16_BIT));
    EXPECT_EQ(uint32_t(RenderSampleCount::COUNT_32), uint32_t(VK_SAMPLE_COUNT_32_BIT));
    EXPECT_EQ(uint32_t(RenderSampleCount::COUNT_64), uint32_t(VK_SAMPLE_COUNT_64_BIT));

    // Vulkan numbers the swizzles from 0 (identity) to 6 (alpha), so reordering the enumerators
    // breaks these lines.
    EXPECT_EQ(uint32_t(RenderSwizzle::IDENTITY), uint32_t(VK_COMPONENT_SWIZZLE_IDENTITY));
    EXPECT_EQ(uint32_t(RenderSwizzle::ZERO), uint32_t(VK_COMPONENT_SWIZZLE_ZERO));
    EXPECT_EQ(uint32_t(RenderSwizzle::ONE), uint32_t(VK_COMPONENT_SWIZZLE_ONE));
    EXPECT_EQ(uint32_t(RenderSwizzle::R), uint32_t(VK_COMPONENT_SWIZZLE_R));
    EXPECT_EQ(uint32_t(RenderSwizzle::G), uint32_t(VK_COMPONENT_SWIZZLE_G));
    EXPECT_EQ(uint32_t(RenderSwizzle::B), uint32_t(VK_COMPONENT_SWIZZLE_B));
    EXPECT_EQ(uint32_t(RenderSwizzle::A), uint32_t(VK_COMPONENT_SWIZZLE_A));
}

// Command lists hand viewports to Vulkan unchanged.
TEST(RenderRecords, AViewportHasTheLayoutOfAVulkanViewport) {
    // Equal size alone would not notice two swapped members, since all six are floats; the offsets
    // below pin the order too.
    static_assert(sizeof(RenderViewport) == sizeof(VkViewport));
    EXPECT_EQ(offsetof(RenderViewport, x), offsetof(VkViewport, x));
    EXPECT_EQ(offsetof(RenderViewport, y), offsetof(VkViewport, y));
    EXPECT_EQ(offsetof(RenderViewport, width), offsetof(VkViewport, width));
    EXPECT_EQ(offsetof(RenderViewport, height), offsetof(VkViewport, height));
    EXPECT_EQ(offsetof(RenderViewport, minDepth), offsetof(VkViewport, minDepth));
    EXPECT_EQ(offsetof(RenderViewport, maxDepth), offsetof(VkViewport, maxDepth));
}

// Folds the two traits over the whole list, so one class that fails either makes the result false.
// The traits need complete types, so a forward declaration is not enough.
template <typename... T>
constexpr bool allAbstractWithVirtualDestructors() {
    return ((std::is_abstract_v<T> && std::has_virtual_destructor_v<T>) && ...);
}

// The counterpart for classes that can be instantiated themselves. Giving one of them a pure
// virtual method makes this false, and the class then belongs in the abstract list.
template <typename... T>
constexpr bool allDestructibleThroughTheirBase() {
    return ((std::has_virtual_destructor_v<T> && !std::is_abstract_v<T>) && ...);
}

// Deleting an object through its interface pointer must run the back end's destructor.
TEST(RenderInterfaceClasses, EveryObjectIsDeletedThroughItsInterfacePointer) {
    static_assert(allAbstractWithVirtualDestructors<RenderInterface, RenderDevice, RenderCommandQueue,
                                                    RenderCommandList, RenderSwapChain, RenderBuffer, RenderTexture,
                                                    RenderDescriptorSet, RenderPipeline, RenderShader,
                                                    RenderFramebuffer, RenderQueryPool, RenderPool>());
    // The destructor-only classes.
    static_assert(allDestructibleThroughTheirBase<RenderBufferFormattedView, RenderTextureView, RenderSampler,
                                                  RenderPipelineLayout, RenderCommandFence, RenderCommandSemaphore,
                                                  RenderAccelerationStructure, RenderDescriptorSetBuilder>());
    // Builders hand out pointers into their own arrays: a copy would share them.
    static_assert(!std::is_copy_constructible_v<RenderDescriptorSetBuilder>);
    // Checked apart from construction, because deleting the copy constructor does not by itself
    // delete copy assignment.
    static_assert(!std::is_copy_assignable_v<RenderDescriptorSetBuilder>);
    SUCCEED();
}

} // namespace
} // namespace render_records_test
