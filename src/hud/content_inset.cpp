/*
 * Decides which rectangle of the 320 x 240 frame is presented as content and gives it to the
 * renderer as fractions of the frame. The parse functions turn switch texts into values, and one
 * state object, built on first use, holds the mode, the manual rectangle and the scissor detector.
 * In auto mode scissors enter through content_note_scissor, pass through the detector and come out
 * in normalizedContent, with one mutex guarding both ends. In the other modes the detector is
 * neither fed nor read. The renderer reaches this through the installed picture-content object.
 */
#include "qev/hud/content_inset.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/log.h"
#include "platform/switches.h"

namespace qev {
namespace content {

int32_t parseInsetMode(const char* text, ContentRect& manual) {
    if (text == nullptr) {
        return ModeOff;
    }
    if (std::strcmp(text, "auto") == 0) {
        return ModeAuto;
    }
    if (std::strcmp(text, "0") == 0) {
        return ModeOff;
    }
    // Parsed into a local, so that a text refused further down leaves the caller's rectangle
    // untouched.
    ContentRect rect;
    if (std::sscanf(text, "%f,%f,%f,%f", &rect.left, &rect.top, &rect.right, &rect.bottom) != 4) {
        return ModeOff;
    }
    // sscanf accepts "nan" and "inf" for %f, and a NaN would slip through the range tests below
    // because comparisons with it are false.
    const bool finite = std::isfinite(rect.left) && std::isfinite(rect.top) && std::isfinite(rect.right) &&
                        std::isfinite(rect.bottom);
    if (!finite || rect.left < 0.0f || rect.top < 0.0f || rect.right > FrameWidth || rect.bottom > FrameHeight ||
        rect.left >= rect.right || rect.top >= rect.bottom) {
        return ModeOff;
    }
    // The window fit divides by the normalized size, where a denormal width or height vanishes.
    if (!(rect.right / FrameWidth > rect.left / FrameWidth) || !(rect.bottom / FrameHeight > rect.top / FrameHeight)) {
        return ModeOff;
    }
    manual = rect;
    return ModeManual;
}

float parseMinArea(const char* text) {
    using platform::switches::Switch;
    // Stops the build when the registry's value for an unset switch and DefaultMinArea drift
    // apart.
    static_assert(platform::switches::describe_switch(Switch::QEV_CONTENT_MIN_AREA).unset_value == DefaultMinArea);
    return static_cast<float>(*platform::switches::number_from_text(Switch::QEV_CONTENT_MIN_AREA, text).value);
}

int32_t parsePresentFill(const char* text) {
    if (text == nullptr) {
        return -1;
    }
    if (std::strcmp(text, "Pillarbox") == 0) {
        return 0;
    }
    if (std::strcmp(text, "Crop") == 0) {
        return 1;
    }
    if (std::strcmp(text, "Stretch") == 0) {
        return 2;
    }
    return -1;
}

void ScissorDetector::note(float left, float top, float right, float bottom, int64_t nowNs) {
    const float width = right - left;
    const float height = bottom - top;
    if (width <= 0.0f || height <= 0.0f) {
        return;
    }
    const float area = width * height;
    // With a share of 0.5 the threshold is 0.5 * 320 * 240 = 38400 square pixels: a 320 x 200
    // scissor (64000) counts, a 160 x 120 one (19200) is dropped. A dropped scissor returns before
    // the time check, so it cannot close a window.
    if (area < minArea * FrameWidth * FrameHeight) {
        return;
    }
    // The scissor that closes a window is not compared with the old candidate: that one is
    // published, and the new scissor becomes the first candidate of the next window.
    if (nowNs - windowStart >= CollectionWindowNs) {
        if (haveCandidate) {
            detectedRect = candidate;
        }
        windowStart = nowNs;
    } else if (haveCandidate &&
               (candidate.right - candidate.left) * (candidate.bottom - candidate.top) <= area) {
        // On equal area the earlier candidate stays.
        return;
    }
    candidate = ContentRect{left, top, right, bottom};
    haveCandidate = true;
}

} // namespace content

namespace {

int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool debugContent() {
    static const bool enabled = platform::switches::on<platform::switches::Switch::QEV_DBG_CONTENT>();
    return enabled;
}

// The process-wide content state: the switches are read once, the detection runs on
// the thread that interprets display lists and is read by the present thread.
struct ContentState {
    ContentRect manualContentRect{0.0f, 0.0f, content::FrameWidth, content::FrameHeight};
    int32_t contentMode = content::ModeOff;
    std::mutex contentMutex;
    content::ScissorDetector detector;
    ContentRect lastTracedContentRect{-1.0f, -1.0f, -1.0f, -1.0f};

    ContentState() : detector(content_min_area()) {
        using platform::switches::Switch;
        const auto reading = platform::switches::read_text<Switch::QEV_CONTENT_INSET>([](const char* text) {
            ContentRect rect{0.0f, 0.0f, content::FrameWidth, content::FrameHeight};
            const int32_t mode = content::parseInsetMode(text, rect);
            // "0" and a refused text both parse to ModeOff; only "0" was a valid request, so it is
            // told apart here and reported as taken.
            const bool taken = mode != content::ModeOff || std::strcmp(text, "0") == 0;
            return platform::switches::TextReading<std::pair<int32_t, ContentRect>>{{mode, rect}, taken};
        });
        if (reading) {
            contentMode = reading->first;
            manualContentRect = reading->second;
        }
    }
};

ContentState& contentState() {
    static ContentState state;
    return state;
}

ContentRect normalizedContent() {
    ContentState& state = contentState();
    ContentRect rect{0.0f, 0.0f, content::FrameWidth, content::FrameHeight};
    if (state.contentMode == content::ModeManual) {
        rect = state.manualContentRect;
    } else if (state.contentMode == content::ModeAuto) {
        std::lock_guard lock(state.contentMutex);
        rect = state.detector.detected();
        // The last traced rectangle starts at -1 in each coordinate, so the first one is printed
        // even when it is the full frame; after that only changes are.
        if (debugContent() && rect != state.lastTracedContentRect) {
            state.lastTracedContentRect = rect;
            std::fprintf(stderr, "[content] presenting (%.1f,%.1f)-(%.1f,%.1f)  %.0fx%.0f\n", rect.left, rect.top,
                         rect.right, rect.bottom, rect.right - rect.left, rect.bottom - rect.top);
            std::fflush(stderr);
        }
    }
    // A rectangle of 0,20,320,220 becomes roughly 0, 0.083, 1, 0.917.
    return ContentRect{rect.left / content::FrameWidth, rect.top / content::FrameHeight,
                       rect.right / content::FrameWidth, rect.bottom / content::FrameHeight};
}

class PortPictureContent final : public Vexo::PictureContent {
public:
    void noteScissor(float left, float top, float right, float bottom) override {
        content_note_scissor(left, top, right, bottom);
    }
    // The qualifier is needed: unqualified, the name would find this member and call itself
    // without end.
    ContentRect normalizedContent() override { return qev::normalizedContent(); }
    int32_t presentFillOverride() override { return present_fill_override(); }
};

PortPictureContent pictureContent;

} // namespace

void content_note_scissor(float left, float top, float right, float bottom) {
    ContentState& state = contentState();
    // Read without the lock, which is sound because the mode is written only while the state is
    // constructed.
    if (state.contentMode != content::ModeAuto) {
        return;
    }
    std::lock_guard lock(state.contentMutex);
    // The clock is read with the lock held, so the detector sees times in the same order as the
    // notes.
    state.detector.note(left, top, right, bottom, steadyNanoseconds());
}

int32_t content_inset_mode() {
    return contentState().contentMode;
}

float content_min_area() {
    // Read through the registry, which reports a refused text.
    static const float minArea = static_cast<float>(
        *platform::switches::read_number<platform::switches::Switch::QEV_CONTENT_MIN_AREA>().value);
    return minArea;
}

int32_t present_fill_override() {
    static const int32_t mode =
        platform::switches::read_text<platform::switches::Switch::QEV_PRESENT_FILL>([](const char* text) {
            const int32_t parsed = content::parsePresentFill(text);
            // A negative result marks the text as refused.
            return platform::switches::TextReading<int32_t>{parsed, parsed >= 0};
        }).value_or(-1);
    return mode;
}

void install_picture_content() {
    // The object has static storage, so the pointer stays good while the renderer's threads run.
    Vexo::installPictureContent(&pictureContent);
}

} // namespace qev
