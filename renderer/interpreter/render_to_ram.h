#pragma once
// A frame drawn at once on the interpreter's thread and written back to emulated RAM,
// so that the game's later reads of its framebuffers (as textures, or by the CPU) see
// the drawn pixels.
#include <cstdint>
#include <span>

namespace Vexo {

struct FramebufferPair;
struct State;
struct Workload;

/// Which pairs need the pairs before them drawn and written back before their TMEM
/// loads replay. Without GPU copies every pair after the first does, since its loads
/// may read any earlier pair's pixels from RDRAM; with them only the pairs the frame
/// marked (TMEM reads of framebuffer data, or a framebuffer that changed shape).
void markPairsNeedingEarlierPairs(std::span<FramebufferPair> pairs, bool copyWithGPU);

/// Whether the state has what drawing a frame at once takes: a device and worker, its
/// framebuffer renderer and GPU objects, the shader library and the ubershader.
bool canRenderToRAM(const State& state);

/// The full synchronisation's pair resolution in render-to-RAM mode: the replay of
/// every pair's loads interleaved with drawing the pairs and writing them back. The
/// cursors are the replay's. The texture cache stays locked until the caller's
/// `finishRenderToRAM`.
void renderFramebufferPairsToRAM(State& state, Workload& workload, uint32_t& loadCursor, uint32_t& tileCursor);

/// After the pass: the texture cache is unlocked and the framebuffer renderer starts over.
void finishRenderToRAM(State& state);

} // namespace Vexo
