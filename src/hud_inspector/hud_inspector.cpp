/*
 * Holds two tag tables, one read from a file at start-up and one filled by live choices, and
 * answers class lookups from both. Captured elements gather in one frame until endFrame numbers it
 * and copies it to the published frame that the window reads. One mutex guards tables and frames,
 * while an atomic flag lets lookups skip it when both tables are empty. The free functions forward
 * to a single static inspector; its start must precede hook registration, which tests the enabled
 * flag just once.
 */
#include "qev/hud_inspector/hud_inspector.h"

#include <utility>

#include "platform/log.h"
#include "platform/switches.h"
#include "qev/hud/hud_state.h"
#include "renderer/common/renderer_hooks.h"
#include "trelic/game_registry.h"

namespace qev {

void HudInspector::start(bool enabled, std::filesystem::path tagFile) {
    enabled_.store(enabled, std::memory_order_relaxed);
    tagFile_ = std::move(tagFile);
    const HudTagFileReading reading = read_hud_tag_file(tagFile_);
    // Only a malformed file stops here, with the enabled flag and path already set, so the window
    // still works. A missing file leaves a null document, which yields no tags and logs nothing.
    if (reading.outcome == HudTagFileReading::Outcome::malformed) {
        platform::log_line(platform::LogChannel::app, "hud.json could not be parsed (%s); no tags loaded",
                           reading.error.c_str());
        return;
    }
    HudTags tags = hud_tags_from_document(reading.document);
    const size_t count = tags.size();
    {
        const std::lock_guard lock(mutex_);
        fileTags_ = std::move(tags);
        noteTagsPresentLocked();
    }
    if (count > 0) {
        platform::log_line(platform::LogChannel::app, "hud.json: %zu tag(s) loaded from %s", count,
                           tagFile_.string().c_str());
    }
}

// The caller must hold mutex_, and every change to either table must end with this call; otherwise
// lookup could go on skipping a table that now has entries.
void HudInspector::noteTagsPresentLocked() {
    tagsPresent_.store(!fileTags_.empty() || !overrideTags_.empty(), std::memory_order_relaxed);
}

int32_t HudInspector::lookup(const char* primaryKey, const char* secondaryKey, int32_t* hudClass) {
    // The renderer asks for every element it classifies: without tags, no lock.
    if (!tagsPresent_.load(std::memory_order_relaxed)) {
        return 0;
    }
    const std::lock_guard lock(mutex_);
    // Table order outranks key order: an override on the secondary key beats a file tag on the
    // primary key. On a miss *hudClass is left untouched, so callers must test the result.
    for (const HudTags* tags : {&overrideTags_, &fileTags_}) {
        for (const char* key : {primaryKey, secondaryKey}) {
            if (key == nullptr) {
                continue;
            }
            if (const auto found = tags->find(key); found != tags->end()) {
                *hudClass = found->second;
                return 1;
            }
        }
    }
    return 0;
}

void HudInspector::capture(const char* primaryKey, const char* secondaryKey, float left, float right, float top,
                           float bottom, int32_t hudClass, const char* kind) {
    const std::lock_guard lock(mutex_);
    if (captured_.elements.size() >= MaxElements) {
        return;
    }
    captured_.elements.push_back(HudElement{primaryKey != nullptr ? primaryKey : "",
                                            secondaryKey != nullptr ? secondaryKey : "", left, right, top, bottom,
                                            kind != nullptr ? kind : "", hudClass});
}

void HudInspector::endFrame(uint32_t state) {
    const std::lock_guard lock(mutex_);
    // Returning early keeps the last published frame visible and does not use up a frame number;
    // the first frame with elements becomes 1.
    if (captured_.elements.empty()) {
        return;
    }
    captured_.state = state;
    captured_.frameNumber = ++frameCounter_;
    // Copying and then clearing, instead of moving, lets the capture vector keep its storage for
    // the next frame.
    published_ = captured_;
    captured_.elements.clear();
}

void HudInspector::setOverride(const std::string& identity, int32_t hudClass) {
    const std::lock_guard lock(mutex_);
    overrideTags_[identity] = hudClass;
    noteTagsPresentLocked();
}

void HudInspector::removeOverrides(const std::string& primaryKey, const std::string& secondaryKey) {
    const std::lock_guard lock(mutex_);
    // Erasing an absent key does nothing, so it does not matter which of the two keys held the
    // override.
    overrideTags_.erase(primaryKey);
    overrideTags_.erase(secondaryKey);
    noteTagsPresentLocked();
}

void HudInspector::clearOverrides() {
    const std::lock_guard lock(mutex_);
    overrideTags_.clear();
    noteTagsPresentLocked();
    statusMessage_ = "overrides cleared";
}

void HudInspector::setStatus(std::string message) {
    const std::lock_guard lock(mutex_);
    statusMessage_ = std::move(message);
}

namespace {

// Made before main runs, before any thread that could call a hook exists.
HudInspector processInspector;

} // namespace

HudInspector& hud_inspector() {
    return processInspector;
}

std::filesystem::path hud_json_path() {
    return trelic::get_config_path() / "hud.json";
}

bool hud_inspector_enabled() {
    return hud_inspector().enabled();
}

void hud_inspector_init() {
    using platform::switches::Switch;
    const bool enabled = platform::switches::on<Switch::QEV_INSPECTOR>();
    if (!enabled) {
        platform::log_line(platform::LogChannel::app, "HUD inspector off (QEV_INSPECTOR=0)");
    }
    // Runs even when the inspector is off, because tags from hud.json still have to reach the
    // lookup hook.
    hud_inspector().start(enabled, hud_json_path());
}

int32_t hud_tag_lookup(const char* primaryKey, const char* secondaryKey, int32_t* hudClass) {
    return hud_inspector().lookup(primaryKey, secondaryKey, hudClass);
}

void hud_capture_element(const char* primaryKey, const char* secondaryKey, float left, float right, float top,
                         float bottom, int32_t hudClass, const char* kind) {
    hud_inspector().capture(primaryKey, secondaryKey, left, right, top, bottom, hudClass, kind);
}

void hud_end_frame() {
    hud_inspector().endFrame(static_cast<uint32_t>(hud_game_state()));
}

void hud_draw_inspector() {
    hud_inspector().draw();
}

void hud_register_hooks() {
    Vexo::RendererHooks::hudTagLookupHook = hud_tag_lookup;
    if (!hud_inspector_enabled()) {
        return;
    }
    Vexo::RendererHooks::hudElementCaptureHook = hud_capture_element;
    // The wrapper supplies the int32_t result that the void hud_end_frame does not give.
    Vexo::RendererHooks::hudFrameEndHook = [] {
        hud_end_frame();
        return int32_t{0};
    };
    Vexo::RendererHooks::hudInspectorDrawHook = hud_draw_inspector;
}

} // namespace qev
