/*
 * Answers the game's pad reads and, on port 0, also drives scheduled screenshots and scripted
 * input. Each port 0 read is one tick: it advances the counter that the shots and the burst are
 * compared with and, when autoplay is on, the script. The parsers turn switch texts into entries,
 * and the reading functions around them tell whether a text was usable as a whole. All state sits
 * in one function-local object, which lasts from the first read to the end of the program.
 */
#include "qev/app/pad_poll.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "qev/app/player_update.h"
#include "qev/app/window.h"
#include "qev/input/port_pad_state.h"
#include "platform/log.h"
#include "platform/switches.h"
#include "renderer/app/screenshots.h"

namespace qev {

namespace {

constexpr uint16_t d_right = 0x0100;
constexpr uint16_t d_left = 0x0200;
constexpr uint16_t d_down = 0x0400;
constexpr uint16_t d_up = 0x0800;
// Equals the 80 that stick_byte gives for a full push, so scripted and real sticks share one
// range.
constexpr int stick_full = 80;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Splits on spaces and tabs.
std::vector<std::string> words(const char* text) {
    std::vector<std::string> result;
    const char* p = text;
    while (*p != '\0') {
        // Skipping blanks first means that leading or repeated ones yield no empty words.
        while (is_blank(*p)) {
            ++p;
        }
        const char* start = p;
        while (*p != '\0' && !is_blank(*p)) {
            ++p;
        }
        // After trailing blanks p already stands on the terminator; without this test an empty
        // word would be added and the word counts used below would be one too high.
        if (p != start) {
            result.emplace_back(start, p);
        }
    }
    return result;
}

// A non-empty run of decimal digits, whole; nothing otherwise.
std::optional<unsigned long long> decimal(const std::string& text) {
    // strtoull alone would accept leading spaces, a sign or trailing text, so anything but digits
    // is turned away first. A number too large for the type comes back as its maximum, which the
    // range test in parse_shots rejects.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::strtoull(text.c_str(), nullptr, 10);
}

} // namespace

std::vector<ShotEntry> parse_shots(const char* text) {
    std::vector<ShotEntry> entries;
    for (const std::string& word : words(text)) {
        // Only the first colon separates, so a name may hold more of them: "300:a:b" is the shot
        // "a:b" at poll 300.
        const size_t colon = word.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        const std::optional<unsigned long long> count = decimal(word.substr(0, colon));
        const std::string name = word.substr(colon + 1);
        // The upper bound is the largest 32-bit int, so the cast below keeps the value.
        if (!count || *count < 1 || *count > 0x7FFFFFFF || name.empty()) {
            continue;
        }
        entries.push_back({static_cast<int>(*count), name});
    }
    return entries;
}

std::optional<ShotBurst> parse_shot_burst(const char* text) {
    // The text is cut at its first two colons and not at blanks, so the folder may contain spaces:
    // "600:my shots:5" gives poll 600, folder "my shots" and 5 shots.
    const char* first = std::strchr(text, ':');
    if (first == nullptr) {
        return std::nullopt;
    }
    const char* second = std::strchr(first + 1, ':');
    if (second == nullptr) {
        return std::nullopt;
    }
    ShotBurst burst;
    // Reading stops at the colon. Text that does not start with a number gives 0, which run_burst
    // treats as due on the first poll.
    burst.poll_count = static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
    burst.folder.assign(first + 1, second);
    burst.count = std::atoi(second + 1);
    return burst;
}

std::vector<AutoplayPhase> parse_autoplay(const char* text) {
    std::vector<AutoplayPhase> phases;
    for (const std::string& word : words(text)) {
        char* end = nullptr;
        // The count ends at the first character that is not a digit, and only a colon there
        // introduces a mask: "30:1000" holds bit 0x1000 for 30 polls, while "30" is 30 polls with
        // nothing pressed.
        const long polls = std::strtol(word.c_str(), &end, 10);
        // MENDED: a count past 32 bits was cut to its low bits, so a huge one could become 0.
        if (end == word.c_str() || polls < 1 || polls > 0x7FFFFFFF) {
            continue;
        }
        uint16_t buttons = 0;
        if (*end == ':') {
            buttons = static_cast<uint16_t>(std::strtoul(end + 1, nullptr, 16));
        }
        phases.push_back({static_cast<uint32_t>(polls), buttons});
    }
    return phases;
}

namespace {

// The switches' readings: a text is taken whole when every entry in it is.
platform::switches::TextReading<std::vector<ShotEntry>> shots_reading(const char* text) {
    std::vector<ShotEntry> entries = parse_shots(text);
    // The parser skips malformed words, so one bad word leaves fewer entries than words: two
    // entries from three words is not whole.
    const bool whole = entries.size() == words(text).size();
    return {std::move(entries), whole};
}

platform::switches::TextReading<std::optional<ShotBurst>> shot_burst_reading(const char* text) {
    std::optional<ShotBurst> burst = parse_shot_burst(text);
    // A count below 1 could never fire in run_burst, so such a text does not pass as whole.
    const bool whole = burst && burst->count >= 1;
    return {std::move(burst), whole};
}

// None for the empty text, which leaves the controller in charge.
platform::switches::TextReading<std::optional<std::vector<AutoplayPhase>>> autoplay_reading(const char* text) {
    if (text[0] == '\0') {
        return {std::nullopt};
    }
    std::vector<AutoplayPhase> phases = parse_autoplay(text);
    const bool whole = phases.size() == words(text).size();
    return {std::move(phases), whole};
}

} // namespace

void PadPoll::read_switches() {
    using platform::switches::Switch;
    switches_read_ = true;
    if (auto shots = platform::switches::read_text<Switch::QEV_SHOTS>(shots_reading)) {
        shots_ = std::move(*shots);
        platform::log_line(platform::LogChannel::app, "QEV_SHOTS: %zu scheduled", shots_.size());
    }
    if (auto burst = platform::switches::read_text<Switch::QEV_SHOT_BURST>(shot_burst_reading)) {
        burst_ = std::move(*burst);
        // The placeholder serves the log line only; burst_ itself stays empty.
        const ShotBurst shown = burst_.value_or(ShotBurst{0, "", 0});
        platform::log_line(platform::LogChannel::app, "QEV_SHOT_BURST: fc=%lu dir=%s count=%d",
                           static_cast<unsigned long>(shown.poll_count), shown.folder.c_str(), shown.count);
    }
    // Both levels must hold a value, since autoplay_reading leaves the inner one empty for an
    // empty text. A phase list without entries still replaces the controller, with nothing
    // pressed.
    if (auto autoplay = platform::switches::read_text<Switch::QEV_AUTOPLAY>(autoplay_reading); autoplay && *autoplay) {
        autoplay_ = true;
        phases_ = std::move(**autoplay);
        platform::log_line(platform::LogChannel::app, "AUTOPLAY: %zu phases parsed", phases_.size());
    }
}

void PadPoll::run_shots() {
    ++poll_counter_;
    // Entries are taken in written order, not sorted, so each waits for those ahead of it: with
    // "300:a 100:b" both are requested at poll 300, a first.
    while (next_shot_ < shots_.size() &&
           static_cast<uint64_t>(shots_[next_shot_].poll_count) <= poll_counter_) {
        const std::string& name = shots_[next_shot_].name;
        Vexo::requestScreenshot(name);
        platform::log_line(platform::LogChannel::app, "QEV_SHOTS -> %s @fc=%llu", name.c_str(),
                           static_cast<unsigned long long>(poll_counter_));
        ++next_shot_;
    }
}

void PadPoll::run_burst() {
    // The burst fires once the count is reached or passed, and burst_fired_ keeps later polls from
    // repeating it.
    if (!burst_ || burst_fired_ || burst_->count <= 0 || poll_counter_ < burst_->poll_count) {
        return;
    }
    burst_fired_ = true;
    Vexo::requestScreenshotBurst(burst_->folder, burst_->count);
    platform::log_line(platform::LogChannel::app, "QEV_SHOT_BURST triggered @fc=%llu",
                       static_cast<unsigned long long>(poll_counter_));
}

// Plays one poll of the script. The buttons are taken before the phase advances, so a phase of 3
// polls gives its mask on exactly 3 calls, the third of which moves phase_ on. After the last
// phase each call gives no buttons and a centred stick; control does not return to the controller.
uint16_t PadPoll::run_autoplay(int8_t* stick_x, int8_t* stick_y) {
    ++autoplay_polls_;
    uint16_t buttons = 0;
    if (phase_ < phases_.size()) {
        buttons = phases_[phase_].buttons;
        if (++phase_polls_ >= phases_[phase_].polls) {
            phase_polls_ = 0;
            ++phase_;
            const uint16_t next = phase_ < phases_.size() ? phases_[phase_].buttons : 0;
            platform::log_line(platform::LogChannel::app, "AUTOPLAY -> phase %zu/%zu @fc=%llu next=0x%04X", phase_,
                               phases_.size(), static_cast<unsigned long long>(autoplay_polls_), next);
        }
    }
    // The D-pad doubles as the stick; the D-pad bits stay set as well.
    const int x = ((buttons & d_right) != 0) - ((buttons & d_left) != 0);
    // Opposite bits cancel to 0 on either axis; down alone gives -1, written as -80.
    const int y = ((buttons & d_up) != 0) - ((buttons & d_down) != 0);
    if (stick_x != nullptr) {
        *stick_x = static_cast<int8_t>(stick_full * x);
    }
    if (stick_y != nullptr) {
        *stick_y = static_cast<int8_t>(stick_full * y);
    }
    return buttons;
}

uint16_t PadPoll::poll(unsigned port, int8_t* stick_x, int8_t* stick_y) {
    if (stick_x != nullptr) {
        *stick_x = 0;
    }
    if (stick_y != nullptr) {
        *stick_y = 0;
    }
    if (port > 3) {
        return 0;
    }
    if (port == 0) {
        if (!switches_read_) {
            read_switches();
        }
        // These run ahead of the UI test too, so the poll counter keeps advancing while a menu is
        // open.
        run_shots();
        run_burst();
        // The script runs before the UI test: an open menu does not pause it.
        if (autoplay_) {
            return run_autoplay(stick_x, stick_y);
        }
    }
    // An open UI gives the game a neutral pad: no buttons, and the stick already zeroed above.
    if (is_ui_open()) {
        return 0;
    }
    // Focus is passed along because update_pad_tables stores separate states for a focused and an
    // unfocused window.
    return get_port_pad_state(port, stick_x, stick_y, window_has_focus());
}

uint16_t poll_pad_state(unsigned port, int8_t* stick_x, int8_t* stick_y) {
    // Called by one polling guest thread at a time: the state needs no lock.
    static PadPoll pad_poll;
    return pad_poll.poll(port, stick_x, stick_y);
}

} // namespace qev
