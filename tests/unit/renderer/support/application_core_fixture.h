#pragma once
// What the runtime hands the renderer's application: a zeroed 8 MiB RDRAM and the MI
// interrupt register, with the core that points at them (and at a window, when given).
#include <cstdint>
#include <vector>

#include "renderer/app/application.h"

namespace test {

struct ApplicationCoreFixture {
    std::vector<uint8_t> rdram = std::vector<uint8_t>(0x800000);
    uint32_t miInterrupt = 0;
    Vexo::ApplicationCore core;

    explicit ApplicationCoreFixture(Vexo::NativeWindow window = nullptr) {
        core.window = window;
        core.rdram = rdram.data();
        core.miIntrReg = &miInterrupt;
    }
    // The core points into this object.
    ApplicationCoreFixture(const ApplicationCoreFixture&) = delete;
    ApplicationCoreFixture& operator=(const ApplicationCoreFixture&) = delete;
};

} // namespace test
