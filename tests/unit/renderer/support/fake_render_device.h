#pragma once
// A render device whose buffers live in host memory: map hands out the bytes, the
// command list records what it was asked to do. Buffer maps can be held back by a gate
// to catch the moment a copy is still running.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/thread_name.h"
#include "null_render_device.h"

namespace test {

struct FakeFormattedView : pravik::RenderBufferFormattedView {
    pravik::RenderFormat format = pravik::RenderFormat::UNKNOWN;
};

/// Opened once; every map waits for it.
struct MapGate {
    std::mutex mutex;
    std::condition_variable condition;
    bool open = true;

    void setOpen(bool value) {
        {
            std::lock_guard lock(mutex);
            open = value;
        }
        condition.notify_all();
    }
    void pass() {
        std::unique_lock lock(mutex);
        condition.wait(lock, [this] { return open; });
    }
};

struct FakeBuffer : NullBuffer {
    pravik::RenderBufferDesc desc;
    std::vector<uint8_t> bytes;
    std::vector<pravik::RenderFormat> viewFormats;
    std::vector<pravik::RenderRange> writtenRanges;
    MapGate* gate = nullptr;
    int mapCount = 0;
    std::string mapThreadName; // the thread that last mapped the buffer
    const bool* keepRecords = nullptr; // the device's switch for the written ranges; null: always kept

    explicit FakeBuffer(const pravik::RenderBufferDesc& desc, MapGate* gate)
        : desc(desc), bytes(desc.size, 0), gate(gate) {}
    void* map(uint32_t, const pravik::RenderRange*) override {
        if (gate != nullptr) {
            gate->pass();
        }
        ++mapCount;
        mapThreadName = platform::current_thread_name();
        return bytes.data();
    }
    void unmap(uint32_t, const pravik::RenderRange* writtenRange) override {
        if (writtenRange != nullptr && (keepRecords == nullptr || *keepRecords)) {
            writtenRanges.push_back(*writtenRange);
        }
    }
    std::unique_ptr<pravik::RenderBufferFormattedView> createBufferFormattedView(pravik::RenderFormat format) override {
        viewFormats.push_back(format);
        auto view = std::make_unique<FakeFormattedView>();
        view->format = format;
        return view;
    }
};

struct FakeRenderDevice : NullRenderDevice {
    MapGate* gate = nullptr; // given to every buffer created from now on
    int createdBuffers = 0;

    std::unique_ptr<pravik::RenderBuffer> createBuffer(const pravik::RenderBufferDesc& desc) override {
        ++createdBuffers;
        return std::make_unique<FakeBuffer>(desc, gate);
    }
};

/// Records barriers and copies; executing a copy moves the bytes like the GPU would.
struct FakeCommandList : NullCommandList {
    struct Barriers {
        uint32_t stages = 0;
        std::vector<pravik::RenderBufferBarrier> buffers;
    };
    struct Copy {
        pravik::RenderBufferReference dst;
        pravik::RenderBufferReference src;
        uint64_t size = 0;
    };
    std::vector<Barriers> barrierCalls;
    std::vector<Copy> copies;

    void barriers(uint32_t stages, const pravik::RenderBufferBarrier* bufferBarriers, uint32_t bufferBarriersCount,
                  const pravik::RenderTextureBarrier*, uint32_t) override {
        barrierCalls.push_back({stages, {bufferBarriers, bufferBarriers + bufferBarriersCount}});
    }
    void copyBufferRegion(const pravik::RenderBufferReference& dstBuffer, const pravik::RenderBufferReference& srcBuffer,
                          uint64_t size) override {
        copies.push_back({dstBuffer, srcBuffer, size});
    }
    /// Performs the recorded copies on the host buffers.
    void execute() {
        for (const Copy& copy : copies) {
            auto* dst = const_cast<FakeBuffer*>(static_cast<const FakeBuffer*>(copy.dst.ref));
            const auto* src = static_cast<const FakeBuffer*>(copy.src.ref);
            std::copy_n(src->bytes.begin() + static_cast<std::ptrdiff_t>(copy.src.offset), copy.size,
                        dst->bytes.begin() + static_cast<std::ptrdiff_t>(copy.dst.offset));
        }
    }
};

inline FakeBuffer* fake(const std::unique_ptr<pravik::RenderBuffer>& buffer) {
    return static_cast<FakeBuffer*>(buffer.get());
}

} // namespace test
