// The device through vkd3d on lavapipe: what it reports, and what it reports missing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "gfxapi/d3d12/d3d12_descriptor_heap_allocator.h"
#include "d3d12_test_device.h"

namespace pravik {
namespace d3d12_device_test {
namespace {

using test::d3d12TestDevice;

class D3D12DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies may use the
        // device without checking it for null.
        ASSERT_NE(d3d12TestDevice().device, nullptr) << d3d12TestDevice().creationOutput;
    }
    // TearDown also runs after a body that failed, so validation messages appear beside the
    // failure they may explain.
    void TearDown() override { EXPECT_EQ(test::takeValidationMessages(), ""); }
};

// The output is compared as a whole, so an extra line, another code or a changed order fails. The
// codes are DXGI_ERROR_UNSUPPORTED and E_NOINTERFACE, and neither may stop device creation, which
// the fixture has already checked.
TEST_F(D3D12DeviceTest, ReportsWhatThePlatformLacksAndMakesTheDeviceAnyway) {
    // DXGI does not exist here, and vkd3d's device is an ID3D12Device1 at most.
    EXPECT_EQ(d3d12TestDevice().creationOutput,
              "CreateDXGIFactory2 failed with error code 0x887A0004.\n"
              "QueryInterface(ID3D12Device8) failed with error code 0x80004002.\n");
    EXPECT_TRUE(d3d12TestDevice().renderInterface->getDeviceNames().empty());
    EXPECT_EQ(d3d12TestDevice().renderInterface->getCapabilities().shaderFormat, RenderShaderFormat::DXIL);
}

TEST_F(D3D12DeviceTest, RunsOnLavapipeUnderTheValidationLayer) {
    // On Linux this file lists the libraries mapped into the process, which proves that the layer
    // and the driver were really loaded. Without the layer, the empty-message check in TearDown
    // would have no layer output to catch.
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    EXPECT_NE(text.str().find("libVkLayer_khronos_validation"), std::string::npos);
    EXPECT_NE(text.str().find("libvulkan_lvp"), std::string::npos);
}

TEST_F(D3D12DeviceTest, DescribesTheDeviceAndItsFixedCapabilities) {
    D3D12Device& device = d3d12TestDevice().d3d12();
    const RenderDeviceDescription& description = device.getDescription();
    // Lavapipe's device name carries further details after this word, so only the substring is
    // looked for.
    EXPECT_NE(description.name.find("llvmpipe"), std::string::npos) << description.name;
    EXPECT_EQ(description.type, RenderDeviceType::UNKNOWN);
    EXPECT_EQ(description.driverVersion, 0u);

    const RenderDeviceCapabilities& capabilities = device.getCapabilities();
    EXPECT_TRUE(capabilities.geometryShader);
    EXPECT_TRUE(capabilities.descriptorIndexing);
    EXPECT_TRUE(capabilities.presentWait);
    EXPECT_FALSE(capabilities.displayTiming);
    EXPECT_EQ(capabilities.maxTextureSize, 16384u);
    EXPECT_FALSE(capabilities.preferHDR); // no dedicated memory is known without DXGI
    EXPECT_FALSE(capabilities.triangleFan);
    EXPECT_TRUE(capabilities.reservedFlag);
    EXPECT_FALSE(capabilities.raytracing);
    EXPECT_EQ(device.d3d5, nullptr);
    // Lavapipe is a unified-memory device: GPU-upload buffers go to the custom upload pool.
    EXPECT_TRUE(capabilities.uma);
    EXPECT_TRUE(device.gpuUploadHeapFallback);
    ASSERT_NE(device.customUploadPool, nullptr);
    EXPECT_GT(device.timestampFrequency, 1u);
    EXPECT_FALSE(device.reservedOperationA());
    EXPECT_FALSE(device.reservedOperationB());
}

TEST_F(D3D12DeviceTest, CreatesTheFourDescriptorHeaps) {
    D3D12Device& device = d3d12TestDevice().d3d12();
    const struct {
        D3D12DescriptorHeapAllocator* allocator;
        uint32_t slots;
        bool shaderVisible;
    } heaps[] = {{device.viewHeapAllocator.get(), 65536, true},
                 {device.samplerHeapAllocator.get(), 1024, true},
                 {device.colorTargetHeapAllocator.get(), 16384, false},
                 {device.depthTargetHeapAllocator.get(), 16384, false}};
    for (const auto& heap : heaps) {
        ASSERT_NE(heap.allocator->heap, nullptr);
        EXPECT_EQ(heap.allocator->heapSize, heap.slots);
        // Direct3D 12 allows shader visibility for view and sampler heaps but not for render
        // target and depth heaps, whose GPU start handle therefore has to stay 0.
        EXPECT_EQ(heap.allocator->gpuHandleStart.ptr != 0, heap.shaderVisible);
        // Index 3 rather than 0 shows that the increment is really applied.
        EXPECT_EQ(heap.allocator->getCPUHandleAt(3).ptr,
                  heap.allocator->cpuHandleStart.ptr + 3 * heap.allocator->descriptorHandleIncrement);
    }
}

TEST_F(D3D12DeviceTest, ReportsSampleCountsTheDeviceSupports) {
    const uint32_t counts = d3d12TestDevice().device->getSampleCountsSupported(RenderFormat::R8G8B8A8_UNORM);
    // The result is a bit mask. Checking one bit that must be set and one that must be clear shows
    // that it follows the device and is neither empty nor full.
    EXPECT_NE(counts & RenderSampleCount::COUNT_1, 0u);
    EXPECT_EQ(counts & RenderSampleCount::COUNT_64, 0u);
}

} // namespace
} // namespace d3d12_device_test
} // namespace pravik
