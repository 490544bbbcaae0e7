#pragma once
// The HUD inspector: tags 2D elements by identity with a HUD class (from hud.json and
// from the developer's choices), captures the elements of each frame the renderer
// classifies, and shows them in a developer window where any element can be retagged
// live and the choices merged into hud.json. The renderer reaches it through its hook
// slots; the process-wide inspector behind the hooks is `hud_inspector()`.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "qev/hud_inspector/hud_tag_file.h"

namespace qev {

/// One captured element, as the capture hook delivers it.
struct HudElement {
    std::string primaryKey;
    std::string secondaryKey; // may be empty
    // The element's rectangle in pixels of the game's 320 x 240 frame.
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    std::string kind;
    int32_t hudClass = 0; // the class the renderer gave it

    bool operator==(const HudElement&) const = default;
};

struct HudFrame {
    uint32_t state = 0; // the HUD game state at the frame's end
    uint64_t frameNumber = 0;
    std::vector<HudElement> elements; // in capture order

    bool operator==(const HudFrame&) const = default;
};

class HudInspector {
public:
    /// Elements beyond this many in one frame are dropped.
    static constexpr size_t MaxElements = 512;
    static constexpr size_t FilterSize = 64;

    /// Start-up: whether capture and the window are on, and hud.json's tags read from
    /// `tagFile`, which saves write back to. A file that does not parse is reported and
    /// gives no tags.
    void start(bool enabled, std::filesystem::path tagFile);

    bool enabled() const { return enabled_.load(std::memory_order_relaxed); }
    const std::filesystem::path& tagFile() const { return tagFile_; }

    /// The class of the first hit among the overrides (primary, then secondary key)
    /// and then hud.json's tags (same order); null keys are skipped. 1 when found.
    int32_t lookup(const char* primaryKey, const char* secondaryKey, int32_t* hudClass);
    void capture(const char* primaryKey, const char* secondaryKey, float left, float right, float top, float bottom,
                 int32_t hudClass, const char* kind);
    /// Publishes the captured frame, numbered, with the game state `state`; a frame
    /// without elements changes nothing.
    void endFrame(uint32_t state);

    /// The window's retagging: an identity's class, the overrides of an element's two
    /// keys removed, every override removed ("overrides cleared").
    void setOverride(const std::string& identity, int32_t hudClass);
    void removeOverrides(const std::string& primaryKey, const std::string& secondaryKey);
    void clearOverrides();

    /// The inspector window, in the current ImGui frame.
    void draw();
    /// Merges the overrides into the tag file through the back-up writer; the outcome
    /// is the status message.
    void save();

    // What the window shows, each copied under the inspector's lock.
    HudFrame publishedFrame() const { return copied(published_); }
    HudFrame heldFrame() const { return copied(held_); }
    bool holding() const { return copied(hold_); }
    HudTags overrides() const { return copied(overrideTags_); }
    HudTags fileTags() const { return copied(fileTags_); }
    std::string statusMessage() const { return copied(statusMessage_); }

private:
    void noteTagsPresentLocked();
    int32_t overrideOfLocked(const HudElement& element, bool& found) const;
    void drawRows(const HudFrame& frame, const std::string& filter, int32_t& selectedRow);
    void setStatus(std::string message);
    template <typename T>
    T copied(const T& member) const {
        const std::lock_guard lock(mutex_);
        return member;
    }

    std::atomic<bool> enabled_{false};
    std::atomic<bool> tagsPresent_{false};
    std::filesystem::path tagFile_;

    mutable std::mutex mutex_; // everything below
    HudFrame captured_;
    HudFrame published_;
    HudFrame held_;
    bool hold_ = false;
    uint64_t frameCounter_ = 0;
    HudTags fileTags_;     // from hud.json at start-up; read-only afterwards
    HudTags overrideTags_; // chosen in the window
    std::string statusMessage_;
    char filterText_[FilterSize] = {};
    int32_t selectedRow_ = -1;
};

/// The process-wide inspector behind the hooks.
HudInspector& hud_inspector();

/// Once, from main before the runtime starts: QEV_INSPECTOR and hud.json.
void hud_inspector_init();
/// Right after: the tag lookup always, capture, frame end and the window only when
/// the inspector is on.
void hud_register_hooks();

int32_t hud_tag_lookup(const char* primaryKey, const char* secondaryKey, int32_t* hudClass);
void hud_capture_element(const char* primaryKey, const char* secondaryKey, float left, float right, float top,
                         float bottom, int32_t hudClass, const char* kind);
void hud_end_frame();
void hud_draw_inspector();

/// "hud.json" in the configuration folder.
std::filesystem::path hud_json_path();
bool hud_inspector_enabled();

} // namespace qev
