// Any text as the value of every environment switch the program describes, through
// the registry's own readers and each switch's parser:
// - a number switch keeps a value only inside its range (a whole number for the integer
//   syntaxes), gives its value for unset without a text and its value for refused with
//   a refused one, and a refusal's report names the switch;
// - the window size is the default or at least 320 x 240, shot and autoplay entries keep
//   only counts of at least 1, and the quit delay is 0 or inside its range;
// - a manual content rectangle is accepted only inside the 320 x 240 frame with a
//   positive size, the minimum area stays in (0, 1], the fill override is one of the
//   three modes or none, and the scissor of the fitted picture stays inside the window.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/switches.h"
#include "qev/app/pad_poll.h"
#include "qev/app/window.h"
#include "qev/hud/content_inset.h"
#include "renderer/app/content_rect.h"

namespace {

using namespace platform::switches;

void check_registry_readers(const char* text) {
    for (const SwitchInfo& info : all_switches()) {
        switch (info.kind) {
        case Kind::presence:
            FUZZ_CHECK(flag_from_text(info.id, text));
            FUZZ_CHECK(!flag_from_text(info.id, nullptr));
            break;
        case Kind::flag:
            (void)flag_from_text(info.id, text);
            if (flag_refuses(info.id, text)) {
                FUZZ_CHECK(refused_line(info.id, text).rfind(std::string(info.name) + "=\"", 0) == 0);
            }
            break;
        case Kind::integer:
        case Kind::decimal: {
            const NumberReading unset = number_from_text(info.id, nullptr);
            FUZZ_CHECK(!unset.set && !unset.accepted && unset.value == info.unset_value);
            const NumberReading reading = number_from_text(info.id, text);
            FUZZ_CHECK(reading.set && reading.value.has_value());
            if (reading.accepted) {
                FUZZ_CHECK(info.range.contains(*reading.value));
                FUZZ_CHECK(info.kind == Kind::decimal || std::trunc(*reading.value) == *reading.value);
            } else {
                // atof's 0 for text that is no number, refused all the same
                FUZZ_CHECK(*reading.value == info.rejected_value ||
                           (info.syntax == NumberSyntax::decimal_or_zero_float && *reading.value == 0.0));
                FUZZ_CHECK(refused_line(info.id, text).rfind(std::string(info.name) + "=\"", 0) == 0);
            }
            break;
        }
        case Kind::text:
        case Kind::list:
        case Kind::path:
            break;
        }
    }
}

void check_port_parsers(const char* text) {
    const qev::WindowSize window = qev::parse_window_size(text);
    const qev::WindowSize fallback = qev::parse_window_size(nullptr);
    FUZZ_CHECK((window.width == fallback.width && window.height == fallback.height) ||
               (window.width >= 320 && window.height >= 240));

    for (const qev::ShotEntry& shot : qev::parse_shots(text)) {
        FUZZ_CHECK(shot.poll_count >= 1 && !shot.name.empty());
    }
    (void)qev::parse_shot_burst(text);
    for (const qev::AutoplayPhase& phase : qev::parse_autoplay(text)) {
        FUZZ_CHECK(phase.polls >= 1);
    }
    const int quit_after_ms = qev::parse_test_quit_after_ms(text);
    FUZZ_CHECK(quit_after_ms == 0 || (quit_after_ms >= 1000 && quit_after_ms <= 600000));
}

void check_content_parsers(const char* text) {
    using namespace qev::content;

    Vexo::ContentRect manual{0.0f, 0.0f, FrameWidth, FrameHeight};
    const int32_t mode = parseInsetMode(text, manual);
    FUZZ_CHECK(mode == ModeOff || mode == ModeManual || mode == ModeAuto);
    if (mode == ModeManual) {
        FUZZ_CHECK(manual.left >= 0.0f && manual.top >= 0.0f && manual.right <= FrameWidth &&
                   manual.bottom <= FrameHeight && manual.left < manual.right && manual.top < manual.bottom);
        const Vexo::ContentRect normalized{manual.left / FrameWidth, manual.top / FrameHeight,
                                           manual.right / FrameWidth, manual.bottom / FrameHeight};
        for (int32_t fill = 0; fill < 3; ++fill) {
            const Vexo::content::PresentRectangles r =
                Vexo::content::fitToWindow(1920, 1080, 320, 240, 1, 1, 1, fill, normalized);
            FUZZ_CHECK(r.scissor.left >= 0 && r.scissor.right <= 1920 && r.scissor.top >= 0 && r.scissor.bottom <= 1080);
        }
    }
    const float minArea = parseMinArea(text);
    FUZZ_CHECK(minArea > 0.0f && minArea <= 1.0f);
    const int32_t fill = parsePresentFill(text);
    FUZZ_CHECK(fill >= -1 && fill <= 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The environment's text ends at its first zero byte, as a C string does.
    const std::string text(reinterpret_cast<const char*>(data), size);
    check_registry_readers(text.c_str());
    check_port_parsers(text.c_str());
    check_content_parsers(text.c_str());
    return 0;
}
