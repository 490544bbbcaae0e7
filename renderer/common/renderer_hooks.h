#pragma once
// The renderer's hook slots, process-wide function pointers that the port fills at
// start-up, before any renderer thread runs. An empty slot is not called.
#include <cstdint>

namespace Vexo {

struct RendererHooks {
    /// Called with the frame's aspect-ratio factor (output aspect relative to the
    /// game's native one) whenever the workload queue computes it; the result is
    /// ignored.
    static inline float (*aspectRatioHook)(float) = nullptr;

    /// First, for every rectangle and projection that is classified: non-zero when
    /// the element is tagged, its class then in `hudClass` (zeroed before the call).
    static inline int32_t (*hudTagLookupHook)(const char* primaryKey, const char* secondaryKey,
                                              int32_t* hudClass) = nullptr;
    /// After each classification, with the element's rectangle in pixels of the
    /// 320 x 240 frame, its class and its kind.
    static inline void (*hudElementCaptureHook)(const char* primaryKey, const char* secondaryKey, float left,
                                                float right, float top, float bottom, int32_t hudClass,
                                                const char* kind) = nullptr;
    /// Once per frame, before the frame is handed to the workload queue; the result is ignored.
    static inline int32_t (*hudFrameEndHook)() = nullptr;
    /// By the Game editor each time it draws, before its own window.
    static inline void (*hudInspectorDrawHook)() = nullptr;
};

} // namespace Vexo
