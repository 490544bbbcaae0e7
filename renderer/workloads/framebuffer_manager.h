#pragma once
// The RDRAM framebuffers a renderer state has seen, by address.
#include <cstdint>
#include <map>

namespace Vexo {

struct Framebuffer {
    uint32_t address = 0;
    uint32_t width = 0;
    uint8_t siz = 0;
    uint32_t height = 0;
};

class FramebufferManager {
public:
    const Framebuffer* find(uint32_t address) const {
        const auto found = framebuffers.find(address);
        return found == framebuffers.end() ? nullptr : &found->second;
    }
    size_t size() const { return framebuffers.size(); }

private:
    std::map<uint32_t, Framebuffer> framebuffers;
};

} // namespace Vexo
