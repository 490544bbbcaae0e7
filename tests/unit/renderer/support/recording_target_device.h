/*
 * Writes the commands of a render worker into one ordered list that a test can search, and keeps
 * track of the objects made through the device. The device makes a queue, the queue makes a list,
 * and makeWorker() copies the pointer to that list into the device, so the device's `list` is null
 * until then. Ownership goes to the caller while the device keeps raw pointers, which may be
 * followed only as long as the caller keeps the objects. The keepRecords switch is shared by
 * address, so flipping it also affects objects already made, and the device must outlive their
 * use.
 */
#pragma once
// A render device whose textures, views, framebuffers and descriptor sets are plain
// records of how they were made, and a command list that writes down what it was asked
// to record: enough to follow render-target passes without a GPU. A worker over it
// records into `list`; nothing is ever executed.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fake_render_device.h"
#include "null_render_device.h"
#include "renderer/common/render_worker.h"

namespace test {

struct RecordedTexture : pravik::RenderTexture {
    pravik::RenderTextureDesc desc;
    bool hadClearValue = false;
    pravik::RenderClearValue clearValue;
    std::string name;
    int viewCount = 0;
    explicit RecordedTexture(const pravik::RenderTextureDesc& made) : desc(made) {
        // The description holds only a pointer to the clear value, which need not outlive the
        // call, so the value is copied and the pointer dropped. Read hadClearValue and clearValue
        // afterwards, since desc.optimizedClearValue is null either way.
        hadClearValue = made.optimizedClearValue != nullptr;
        if (hadClearValue) {
            clearValue = *made.optimizedClearValue;
        }
        desc.optimizedClearValue = nullptr;
    }
    std::unique_ptr<pravik::RenderTextureView> createTextureView(const pravik::RenderTextureViewDesc&) override {
        // Views are counted, not described: the returned object does not know its texture or the
        // description it was asked for.
        viewCount++;
        return std::make_unique<pravik::RenderTextureView>();
    }
    void setName(const std::string& value) override { name = value; }
};

// The device's createFramebuffer() fills the fields after construction. The attachments are
// borrowed pointers, fit for comparing with the device's textures, and the size is 0 by 0 whatever
// they are.
struct RecordedFramebuffer : pravik::RenderFramebuffer {
    std::vector<const pravik::RenderTexture*> colors;
    const pravik::RenderTexture* depth = nullptr;
    bool depthReadOnly = false;
    uint32_t getWidth() const override { return 0; }
    uint32_t getHeight() const override { return 0; }
};

struct RecordedDescriptorSet : pravik::RenderDescriptorSet {
    struct Binding {
        uint32_t index;
        const void* resource;
        pravik::RenderTextureLayout layout;
    };
    std::vector<Binding> bindings;
    const bool* keepRecords = nullptr; // the device's switch; null: always kept
    void setBuffer(uint32_t index, const pravik::RenderBuffer* buffer, uint64_t, const pravik::RenderBufferStructuredView*,
                   const pravik::RenderBufferFormattedView*) override {
        if (keepRecords == nullptr || *keepRecords) {
            bindings.push_back({index, buffer, pravik::RenderTextureLayout::UNKNOWN});
        }
    }
    void setTexture(uint32_t index, const pravik::RenderTexture* texture, pravik::RenderTextureLayout layout,
                    const pravik::RenderTextureView*) override {
        if (keepRecords == nullptr || *keepRecords) {
            bindings.push_back({index, texture, layout});
        }
    }
    void setSampler(uint32_t, const pravik::RenderSampler*) override {}
    void setAccelerationStructure(uint32_t, const pravik::RenderAccelerationStructure*) override {}
    // Gives the newest resource at the index: each set call appends an entry, and the loop runs to
    // the end so that later entries replace earlier ones. After texture a and then texture b are
    // set at index 3, boundAt(3) is b. Null means that nothing was recorded there or that null was
    // bound.
    const void* boundAt(uint32_t index) const {
        const void* found = nullptr;
        for (const Binding& binding : bindings) {
            if (binding.index == index) {
                found = binding.resource;
            }
        }
        return found;
    }
};

// One flat record serves all kinds of command. A command fills the fields it has and the rest keep
// their defaults, so check the kind before reading them. The pointers are borrowed and keep
// nothing alive.
struct RecordedCommand {
    std::string kind; // "barriers", "framebuffer", "pipeline", "draw", "dispatch", ...
    uint32_t stages = 0;
    std::vector<pravik::RenderTextureBarrier> textures;
    std::vector<pravik::RenderBufferBarrier> buffers;
    const void* object = nullptr; // the framebuffer, pipeline, layout or descriptor set
    const void* other = nullptr;  // a second object: source of a resolve or copy
    uint32_t index = 0;           // descriptor set index
    std::vector<uint8_t> push;
    pravik::RenderViewport viewport;
    pravik::RenderRect rect;
    // For a dispatch the x, y and z counts; for a draw the vertices, instances and first vertex;
    // for an indexed draw the indices, instances and first index.
    uint32_t counts[3] = {0, 0, 0};
    float depth = 0.0f;
    pravik::RenderColor color;
    uint64_t offsets[2] = {0, 0}; // buffer copies: destination and source offsets
    uint64_t size = 0;
};

struct RecordingList : NullCommandList {
    std::vector<RecordedCommand> commands;
    const bool* keepRecords = nullptr; // the device's switch; null: always kept
    RecordedCommand discarded;         // written instead while the device keeps nothing

    // The recording methods all go through here. The reference leads into `commands`, and the next
    // add() may move the entries, so a command has to be filled in before another one is added.
    RecordedCommand& add(const char* kind) {
        if (keepRecords != nullptr && !*keepRecords) {
            // The same record is overwritten again and again, so its string and vectors can reuse
            // the memory they already hold instead of growing with each command.
            discarded.kind = kind;
            return discarded;
        }
        commands.emplace_back();
        commands.back().kind = kind;
        return commands.back();
    }
    void barriers(uint32_t stages, const pravik::RenderBufferBarrier* buffers, uint32_t bufferCount,
                  const pravik::RenderTextureBarrier* textures, uint32_t textureCount) override {
        RecordedCommand& command = add("barriers");
        command.stages = stages;
        command.textures.assign(textures, textures + textureCount);
        command.buffers.assign(buffers, buffers + bufferCount);
    }
    void dispatch(uint32_t x, uint32_t y, uint32_t z) override { counts(add("dispatch"), x, y, z); }
    void drawInstanced(uint32_t vertices, uint32_t instances, uint32_t firstVertex, uint32_t) override {
        counts(add("draw"), vertices, instances, firstVertex);
    }
    void drawIndexedInstanced(uint32_t indices, uint32_t instances, uint32_t firstIndex, int32_t, uint32_t) override {
        counts(add("drawIndexed"), indices, instances, firstIndex);
    }
    void setIndexBuffer(const pravik::RenderIndexBufferView* view) override {
        add("indexBuffer").object = view != nullptr ? view->buffer.ref : nullptr;
    }
    void setVertexBuffers(uint32_t, const pravik::RenderVertexBufferView* views, uint32_t count,
                          const pravik::RenderInputSlot*) override {
        add("vertexBuffers").object = count > 0 ? views[0].buffer.ref : nullptr;
    }
    void setPipeline(const pravik::RenderPipeline* pipeline) override { add("pipeline").object = pipeline; }
    void setComputePipelineLayout(const pravik::RenderPipelineLayout* layout) override {
        add("computeLayout").object = layout;
    }
    void setGraphicsPipelineLayout(const pravik::RenderPipelineLayout* layout) override {
        add("graphicsLayout").object = layout;
    }
    void setComputeDescriptorSet(pravik::RenderDescriptorSet* set, uint32_t index) override {
        RecordedCommand& command = add("computeSet");
        command.object = set;
        command.index = index;
    }
    void setGraphicsDescriptorSet(pravik::RenderDescriptorSet* set, uint32_t index) override {
        RecordedCommand& command = add("graphicsSet");
        command.object = set;
        command.index = index;
    }
    void setComputePushConstants(uint32_t, const void* data, uint32_t, uint32_t size) override {
        // Copies `size` bytes from the start of `data`, as the caller may reuse its memory. Range
        // and offset are not recorded: 16 bytes pushed at offset 32 appear as a 16-byte push.
        // Graphics pushes are forwarded here and get the same kind.
        add("push").push.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    }
    void setGraphicsPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) override {
        setComputePushConstants(rangeIndex, data, offset, size);
    }
    void setViewports(const pravik::RenderViewport* viewports, uint32_t) override {
        // Reads the first viewport without looking at the count, so the array must hold at least
        // one; setScissors() relies on the same.
        add("viewport").viewport = viewports[0];
    }
    void setScissors(const pravik::RenderRect* rects, uint32_t) override { add("scissor").rect = rects[0]; }
    void setFramebuffer(const pravik::RenderFramebuffer* framebuffer) override {
        add("framebuffer").object = framebuffer;
    }
    // counts[0]: the number of clear rectangles (0: the whole target), `rect` the first.
    void clearColor(uint32_t, const pravik::RenderColor& color, const pravik::RenderRect* rects,
                    uint32_t count) override {
        clearRects(add("clearColor"), rects, count).color = color;
    }
    void clearDepth(bool, bool, float depth, uint32_t, const pravik::RenderRect* rects, uint32_t count) override {
        clearRects(add("clearDepth"), rects, count).depth = depth;
    }
    // Shared by both clears, and returns the command so that the caller can add its colour or
    // depth in the same expression. With a count of 0 the array is not read and may be null.
    static RecordedCommand& clearRects(RecordedCommand& command, const pravik::RenderRect* rects, uint32_t count) {
        command.counts[0] = count;
        if (count > 0) {
            command.rect = rects[0];
        }
        return command;
    }
    void copyBufferRegion(const pravik::RenderBufferReference& dst, const pravik::RenderBufferReference& src,
                          uint64_t size) override {
        RecordedCommand& command = add("copyBufferRegion");
        command.object = dst.ref;
        command.other = src.ref;
        command.offsets[0] = dst.offset;
        command.offsets[1] = src.offset;
        command.size = size;
    }
    void copyBuffer(const pravik::RenderBuffer* dst, const pravik::RenderBuffer* src) override {
        RecordedCommand& command = add("copyBuffer");
        command.object = dst;
        command.other = src;
    }
    void resolveTexture(const pravik::RenderTexture* dst, const pravik::RenderTexture* src) override {
        RecordedCommand& command = add("resolve");
        command.object = dst;
        command.other = src;
    }
    void resolveTextureRegion(const pravik::RenderTexture* dst, uint32_t, uint32_t, const pravik::RenderTexture* src,
                              const pravik::RenderRect* rect, pravik::RenderResolveMode) override {
        RecordedCommand& command = add("resolveRegion");
        command.object = dst;
        command.other = src;
        // The rectangle is copied through the pointer, so it must not be null. The destination
        // position and the resolve mode are not recorded.
        command.rect = *rect;
    }
    void begin() override { add("begin"); }
    void end() override { add("end"); }

    static void counts(RecordedCommand& command, uint32_t x, uint32_t y, uint32_t z) {
        command.counts[0] = x;
        command.counts[1] = y;
        command.counts[2] = z;
    }

    // Commands of one kind, in order.
    std::vector<const RecordedCommand*> ofKind(const std::string& kind) const {
        // The pointers lead into `commands`, so use them before anything more is recorded. After a
        // draw, a dispatch and a draw, asking for "draw" gives two entries; "drawIndexed" is a
        // kind of its own.
        std::vector<const RecordedCommand*> found;
        for (const RecordedCommand& command : commands) {
            if (command.kind == kind) {
                found.push_back(&command);
            }
        }
        return found;
    }
};

struct RecordingQueue : NullCommandQueue {
    RecordingList* list = nullptr;
    const bool* keepRecords = nullptr;
    void executeCommandLists(const pravik::RenderCommandList**, uint32_t, pravik::RenderCommandSemaphore**, uint32_t,
                             pravik::RenderCommandSemaphore**, uint32_t, pravik::RenderCommandFence*) override {
        // Noted in the newest list this queue made, not in the lists passed in, so it stands in
        // order after that list's own commands. A list must have been created first.
        list->add("execute");
    }
    void waitForCommandFence(pravik::RenderCommandFence*) override { list->add("wait"); }
    std::unique_ptr<pravik::RenderCommandList> createCommandList() override {
        auto made = std::make_unique<RecordingList>();
        made->keepRecords = keepRecords;
        // Only the latest list is remembered: a second one takes over the "execute" and "wait"
        // records, while the first still records its own commands.
        list = made.get();
        return made;
    }
};

struct RecordingTargetDevice : NullRenderDevice {
    // While false, its lists, descriptor sets and buffers write down nothing, so what
    // they record costs no memory (a test of the road's own allocations).
    bool keepRecords = true;
    std::vector<RecordedTexture*> textures; // every texture made, alive or not
    std::vector<RecordedFramebuffer*> framebuffers;
    RecordingList* list = nullptr;
    std::vector<FakeBuffer*> buffers; // every buffer made, alive or not
    uint32_t counterValue = 0;        // what a 4-byte readback buffer holds when it is made

    std::unique_ptr<pravik::RenderBuffer> createBuffer(const pravik::RenderBufferDesc& desc) override {
        auto made = std::make_unique<FakeBuffer>(desc, nullptr);
        made->keepRecords = &keepRecords;
        // A 4-byte readback buffer gets its value once, at creation, so counterValue has to be set
        // before the subject makes the buffer. With 7 set, the bytes hold the integer 7, and a
        // later change does not reach them.
        if (desc.heapType == pravik::RenderHeapType::READBACK && desc.size == 4) {
            std::memcpy(made->bytes.data(), &counterValue, 4);
        }
        buffers.push_back(made.get());
        return made;
    }
    std::unique_ptr<pravik::RenderTexture> createTexture(const pravik::RenderTextureDesc& desc) override {
        auto made = std::make_unique<RecordedTexture>(desc);
        textures.push_back(made.get());
        return made;
    }
    std::unique_ptr<pravik::RenderFramebuffer> createFramebuffer(const pravik::RenderFramebufferDesc& desc) override {
        auto made = std::make_unique<RecordedFramebuffer>();
        made->colors.assign(desc.colorAttachments, desc.colorAttachments + desc.colorAttachmentsCount);
        made->depth = desc.depthAttachment;
        made->depthReadOnly = desc.depthAttachmentReadOnly;
        framebuffers.push_back(made.get());
        return made;
    }
    std::unique_ptr<pravik::RenderDescriptorSet> createDescriptorSet(const pravik::RenderDescriptorSetDesc&) override {
        auto made = std::make_unique<RecordedDescriptorSet>();
        made->keepRecords = &keepRecords;
        return made;
    }
    std::unique_ptr<pravik::RenderCommandQueue> createCommandQueue(pravik::RenderCommandListType) override {
        auto queue = std::make_unique<RecordingQueue>();
        queue->keepRecords = &keepRecords;
        queues.push_back(queue.get());
        return queue;
    }
    std::unique_ptr<pravik::RenderCommandFence> createCommandFence() override {
        // A plain base object instead of the inherited null, so the subject has a fence to pass
        // on; waiting on it only adds a "wait" record.
        return std::make_unique<pravik::RenderCommandFence>();
    }

    // A worker recording into a list this device keeps a pointer to.
    std::unique_ptr<Vexo::RenderWorker> makeWorker() {
        auto worker = std::make_unique<Vexo::RenderWorker>(this, "Test", pravik::RenderCommandListType::DIRECT);
        // Relies on the worker's constructor having made its queue and list through this device,
        // since the newest queue is read right away. Making a second worker moves `list` to that
        // worker's list.
        list = queues.back()->list;
        return worker;
    }

private:
    std::vector<RecordingQueue*> queues;
};

inline const RecordedTexture& recorded(const pravik::RenderTexture* texture) {
    // The cast is unchecked: the pointer must be non-null and lead to a RecordedTexture, as those
    // from RecordingTargetDevice::createTexture() do.
    return *static_cast<const RecordedTexture*>(texture);
}

} // namespace test
