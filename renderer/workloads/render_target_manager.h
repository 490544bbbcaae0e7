#pragma once
// One render target per console framebuffer identity (address, width, pixel size,
// usage), made on first use with the current multisampling and colour precision, and
// the GPU framebuffers that bind a colour and a depth target together, cached by the
// pair of identities. Each manager is used by one thread at a time.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "gfxapi/render_interface.h"
#include "renderer/workloads/render_target.h"

namespace Vexo {

struct RenderTargetKey {
    uint32_t address = 0;
    uint32_t width = 0;
    uint32_t siz = 0;
    uint32_t usage = 0;

    RenderTargetKey() = default;
    RenderTargetKey(uint32_t address, uint32_t width, uint32_t siz, uint32_t usage)
        : address(address), width(width), siz(siz), usage(usage) {}

    // An all-zero key stands for no framebuffer.
    bool isEmpty() const { return width == 0 || usage == 0; }
    // XXH3-64 of the 16 key bytes.
    uint64_t hash() const;
};
static_assert(sizeof(RenderTargetKey) == 16);

class RenderTargetManager {
public:
    RenderTargetManager();
    ~RenderTargetManager();
    RenderTargetManager(const RenderTargetManager&) = delete;
    RenderTargetManager& operator=(const RenderTargetManager&) = delete;

    // The key's target, made empty on first use; an override stands in unless skipOverride.
    RenderTarget* get(const RenderTargetKey& key, bool skipOverride = false);
    void setOverride(const RenderTargetKey& key, RenderTarget* target);
    void removeOverride(const RenderTargetKey& key);
    void setMultisampling(const pravik::RenderMultisampling& value) { multisampling = value; }
    void setUsesHDR(bool value) { usesHDR = value; }
    // Destroys every owned target; overrides stay.
    void destroyAll();

    /// Samples per pixel of targets created from now on (1, 2, 4 or 8).
    uint32_t sampleCount() const { return multisampling.sampleCount; }
    bool usesHighPrecision() const { return usesHDR; }
    const pravik::RenderMultisampling& currentMultisampling() const { return multisampling; }

private:
    // Keyed by the 64-bit hash alone: two keys of one hash share a target.
    std::unordered_map<uint64_t, std::unique_ptr<RenderTarget>> targets;
    std::unordered_map<uint64_t, RenderTarget*> overrides;
    pravik::RenderMultisampling multisampling;
    bool usesHDR = false;
};

struct RenderFramebufferKey {
    RenderTargetKey colorKey;
    RenderTargetKey depthKey;
    uint32_t tag = 0; // set when the colour target is a workload's outside target

    // XXH3-64 of the 36 key bytes.
    uint64_t hash() const;
};
static_assert(sizeof(RenderFramebufferKey) == 36);

struct RenderFramebufferStorage {
    RenderFramebufferKey key;
    RenderTarget* colorTarget = nullptr; // not owned
    RenderTarget* depthTarget = nullptr; // not owned
    std::unique_ptr<pravik::RenderFramebuffer> framebuffer;
    std::unique_ptr<pravik::RenderFramebuffer> framebufferDepthReadOnly; // only with a depth target
    uint64_t colorGeneration = 0;
    uint64_t depthGeneration = 0;
};

/// The framebuffers over a colour and a depth target (either may be absent).
std::unique_ptr<RenderFramebufferStorage> makeRenderFramebufferStorage(pravik::RenderDevice* device,
                                                                       const RenderFramebufferKey& key,
                                                                       RenderTarget* colorTarget,
                                                                       RenderTarget* depthTarget);

class RenderFramebufferManager {
public:
    explicit RenderFramebufferManager(pravik::RenderDevice* device);
    ~RenderFramebufferManager();
    RenderFramebufferManager(const RenderFramebufferManager&) = delete;
    RenderFramebufferManager& operator=(const RenderFramebufferManager&) = delete;

    // The storage for the key, built on first use and never rebuilt here: callers drop
    // storages of a recreated target with destroyAllWithRenderTarget first.
    RenderFramebufferStorage* get(const RenderFramebufferKey& key, RenderTarget* colorTarget, RenderTarget* depthTarget);
    void destroyAll();
    void destroyAllWithRenderTarget(const RenderTarget* target);
    size_t size() const { return storages.size(); }

private:
    pravik::RenderDevice* device = nullptr;
    std::unordered_map<uint64_t, std::unique_ptr<RenderFramebufferStorage>> storages;
};

} // namespace Vexo
