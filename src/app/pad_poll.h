#pragma once
// Every read of an N64 pad by the game. Port 1 also carries three switches for
// automated runs and captures: QEV_SHOTS (screenshots at given poll counts),
// QEV_SHOT_BURST (one burst of screenshots from a poll count) and QEV_AUTOPLAY
// (scripted input in place of the real controller).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qev {

struct ShotEntry {
    int poll_count;
    std::string name;
};

struct ShotBurst {
    uint32_t poll_count;
    std::string folder;
    int count;
};

struct AutoplayPhase {
    uint32_t polls;
    uint16_t buttons;
};

/// "count:name" entries separated by spaces or tabs; malformed entries, counts
/// below 1 and empty names are skipped.
std::vector<ShotEntry> parse_shots(const char* text);
/// "count:folder:shots"; nothing when either ':' is missing.
std::optional<ShotBurst> parse_shot_burst(const char* text);
/// "polls[:hexmask]" phases separated by spaces or tabs; phases below 1 poll are skipped.
std::vector<AutoplayPhase> parse_autoplay(const char* text);

/// The switch state of port 1, read from the environment on its first call.
class PadPoll {
public:
    uint16_t poll(unsigned port, int8_t* stick_x, int8_t* stick_y);

private:
    void read_switches();
    void run_shots();
    void run_burst();
    uint16_t run_autoplay(int8_t* stick_x, int8_t* stick_y);

    bool switches_read_ = false;
    uint64_t poll_counter_ = 0;
    std::vector<ShotEntry> shots_;
    size_t next_shot_ = 0;
    std::optional<ShotBurst> burst_;
    bool burst_fired_ = false;
    bool autoplay_ = false;
    std::vector<AutoplayPhase> phases_;
    size_t phase_ = 0;
    uint32_t phase_polls_ = 0;
    uint64_t autoplay_polls_ = 0;
};

/// Port 0 to 3: the N64 button mask, with the stick (-80 to 80) written through
/// the pointers that are not null; both are set to 0 first. Ports above 3 give 0.
uint16_t poll_pad_state(unsigned port, int8_t* stick_x, int8_t* stick_y);

} // namespace qev
