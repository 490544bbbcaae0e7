#pragma once
// A test suite's shader library on the lavapipe device: set up once for the suite,
// with four-sample multisampling records, and released before the device goes.
#include <gtest/gtest.h>

#include <memory>

#include "gpu_harness.h"
#include "renderer/shaders/shader_library.h"

namespace Vexo::test {

class LibraryOnDevice : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gpu = std::make_unique<Gpu>();
        if (!gpu->ready()) {
            return;
        }
        library = std::make_unique<ShaderLibrary>(false, false);
        library->setup(gpu->renderInterface, gpu->device);
        pravik::RenderMultisampling multisampling;
        multisampling.sampleCount = 4;
        library->setupMultisampling(gpu->renderInterface, gpu->device, multisampling);
    }
    static void TearDownTestSuite() {
        library.reset();
        gpu.reset();
    }
    void SetUp() override { ASSERT_TRUE(gpu->ready()); }
    void TearDown() override { EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0); }

    static inline std::unique_ptr<Gpu> gpu;
    static inline std::unique_ptr<ShaderLibrary> library;
};

} // namespace Vexo::test
