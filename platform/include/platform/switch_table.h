#pragma once
// Every environment switch the program reads, described once: its name, how its
// text is read, what it is when unset, and one line of help. The README's switch
// table lists the same switches; a test keeps the two in step.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

namespace platform::switches {

/// One enumerator per switch, spelt as the variable, so that a search for a name
/// finds its description and its readers, and a misspelt name does not compile.
/// The order is the table's.
enum class Switch : uint8_t {
    // start-up, window and automated runs
    QEV_NO_MESSAGE_BOX,
    QEV_WINDOW_SIZE,
    QEV_TEST_QUIT_AFTER_MS,
    QEV_TEST_QUIT_TRIGGER,
    QEV_DBG_STARTUP,
    QEV_REQUEUE_SI,
    QEV_NO_TIMER_FIX,
    QEV_SHOTS,
    QEV_SHOT_BURST,
    VEXO_SHOT_TRIGGER,
    VEXO_SHOT_OUT,
    QEV_NO_ROLL_COMPOSE,
    QEV_AUTOPLAY,
    QEV_BURST_ON_ROLL,
    QEV_DBG_SLIDE,
    QEV_DBG_UI,
    // hang watchdog and pre-emption
    QEV_WATCHDOG,
    QEV_WATCHDOG_SECS,
    QEV_WATCHDOG_SELFTEST,
    QEV_NO_PREEMPT,
    // game-function replacements
    QEV_DEBUG_OVERLAYS,
    QEV_TIME_SCALE,
    QEV_MAX_FRAME_DT,
    QEV_DBG_TIME,
    QEV_NO_INTRO_SKIP,
    QEV_DRAW_DIST,
    QEV_CULL_WIDEN,
    QEV_FAR_CHANNEL,
    QEV_DBG_FRUSTUM,
    // runtime
    QEV_FPS,
    QEV_AUDIO_BUFFER,
    // audio output
    QEV_NO_AUDIO,
    QEV_AUDIO_CAPTURE,
    QEV_AUDIO_CAPTURE_MB,
    QEV_AUDIO_XFORM,
    QEV_AUDIO_DBG,
    // serial interface, rumble and HUD state
    QEV_NO_RUMBLE_PAK,
    QEV_RUMBLE_RAW,
    QEV_RUMBLE_TRACE,
    QEV_DBG_PAK,
    QEV_DBG_FPS,
    QEV_DBG_DIV,
    QEV_DBG_STATE,
    QEV_HUD_TRACE,
    QEV_FORCESTATE,
    QEV_ATTRACT_HZ,
    // the renderer's rectangle path
    QEV_DBG_SCISSOR,
    QEV_KEEP_OVERSCAN,
    QEV_SKIP_WIDE,
    QEV_DBG_RECT,
    // the renderer's HUD layer
    QEV_HUD_ANCHOR,
    QEV_HUD_ORTHO,
    QEV_HUD_COVER_INSET,
    QEV_SPLIT_DIVIDERS,
    QEV_SPLIT_TILE,
    QEV_ASPECT_COVER,
    QEV_INSPECTOR,
    // the renderer's content rectangle and frame presentation
    QEV_CONTENT_INSET,
    QEV_CONTENT_MIN_AREA,
    QEV_PRESENT_FILL,
    QEV_DBG_CONTENT,
    QEV_DBG_VI,
    QEV_DIVOT_THRESHOLD,
    // the renderer's wide-screen placement and projections
    QEV_SLICE_STRETCH,
    QEV_DBG_SLICE,
    QEV_DBG_ASPECT,
    QEV_DBG_PROJ,
    // the renderer's render targets and frame drawing
    QEV_NO_FB_FULL_HEIGHT,
    QEV_NO_FBCOPY,
    QEV_NO_FBUPLOAD,
    QEV_DBG_FBUPLOAD,
    QEV_NO_MENU_CLEAR,
    // the renderer context
    QEV_DBG_GFX,
    QEV_PRESENT_MODE,
    QEV_INSTANT_PRESENT,
    QEV_DBG_DLIST,
};

enum class Kind : uint8_t {
    presence, // on when set, whatever the value (the empty value included)
    flag,     // on or off by its text, following the switch's FlagRule
    integer,  // a decimal integer, kept only inside the switch's range
    decimal,  // a decimal number, kept only inside the switch's range
    text,     // one value its reader parses; a text it refuses is reported
    list,     // entries its reader parses; entries it skips are reported
    path,     // a file or folder name: every text is taken
};

enum class FlagRule : uint8_t {
    not_starting_with_zero,           // set and not starting with '0' (the empty value is on)
    non_empty_not_starting_with_zero, // set, not empty and not starting with '0'
    exactly_one,                      // set to exactly "1"
    unless_exactly_zero,              // on unless set to exactly "0" (unset is on)
    unset_or_not_starting_with_zero,  // on unless set to a value starting with '0' (unset is on)
};

enum class NumberSyntax : uint8_t {
    leading_integer, // leading decimal digits as strtol reads them; what follows is ignored
    whole_integer,   // decimal digits and nothing after them
    decimal,         // a leading number as strtod (and atof) read it
    decimal_float,   // a leading number as strtof (and "%f") read it: range checks see the float
    decimal_or_zero_float, // a leading number as atof reads it, as a float; text without one is 0, and reported
};

inline constexpr double unbounded = std::numeric_limits<double>::infinity();

/// The accepted values of a number switch; NaN is never inside.
struct Range {
    double low = 0.0;
    bool low_included = true;
    double high = 0.0;
    bool high_included = true;

    constexpr bool contains(double value) const {
        const bool above = low_included ? value >= low : value > low;
        const bool below = high_included ? value <= high : value < high;
        return above && below;
    }
};

struct SwitchInfo {
    Switch id;
    const char* name;
    Kind kind;
    const char* help;
    FlagRule rule = FlagRule::not_starting_with_zero; // flags only
    NumberSyntax syntax = NumberSyntax::decimal;      // numbers only
    Range range{};                                    // numbers only
    // Numbers: the value when unset (none: the reader has its own) and when set
    // but not a number inside the range.
    std::optional<double> unset_value = std::nullopt;
    double rejected_value = 0.0;
    // Texts and lists: what a text must be, and what the reader does with one it
    // refuses; a refusal is reported as NAME="text" is not <takes>; <instead>.
    const char* takes = nullptr;
    const char* instead = nullptr;
};

namespace describe {

constexpr SwitchInfo presence(Switch id, const char* name, const char* help) {
    return {id, name, Kind::presence, help};
}

constexpr SwitchInfo flag(Switch id, const char* name, FlagRule rule, const char* help) {
    SwitchInfo info{id, name, Kind::flag, help};
    info.rule = rule;
    return info;
}

constexpr SwitchInfo number(Switch id, const char* name, NumberSyntax syntax, Range range,
                            std::optional<double> unset_value, double rejected_value, const char* help) {
    const bool integral = syntax == NumberSyntax::leading_integer || syntax == NumberSyntax::whole_integer;
    SwitchInfo info{id, name, integral ? Kind::integer : Kind::decimal, help};
    info.syntax = syntax;
    info.range = range;
    info.unset_value = unset_value;
    info.rejected_value = rejected_value;
    return info;
}

constexpr SwitchInfo text(Switch id, const char* name, const char* takes, const char* instead, const char* help) {
    SwitchInfo info{id, name, Kind::text, help};
    info.takes = takes;
    info.instead = instead;
    return info;
}

constexpr SwitchInfo list(Switch id, const char* name, const char* takes, const char* instead, const char* help) {
    SwitchInfo info{id, name, Kind::list, help};
    info.takes = takes;
    info.instead = instead;
    return info;
}

constexpr SwitchInfo path(Switch id, const char* name, const char* help) {
    return {id, name, Kind::path, help};
}

} // namespace describe

// clang-format off
inline constexpr SwitchInfo switch_table[] = {
    describe::presence(Switch::QEV_NO_MESSAGE_BOX, "QEV_NO_MESSAGE_BOX",
        "error messages go to standard error only, no modal box"),
    describe::text(Switch::QEV_WINDOW_SIZE, "QEV_WINDOW_SIZE", "WIDTHxHEIGHT of at least 320x240", "using 960x720",
        "window size as WIDTHxHEIGHT, at least 320x240; otherwise 960x720; at most the screen's usable area"),
    describe::number(Switch::QEV_TEST_QUIT_AFTER_MS, "QEV_TEST_QUIT_AFTER_MS", NumberSyntax::whole_integer,
        {1000, true, 600000, true}, 0, 0,
        "milliseconds after the first frame update at which the program is asked to end; 0 (off) otherwise"),
    describe::path(Switch::QEV_TEST_QUIT_TRIGGER, "QEV_TEST_QUIT_TRIGGER",
        "path of a file whose appearance, seen at a frame update, asks the program to end"),
    describe::presence(Switch::QEV_DBG_STARTUP, "QEV_DBG_STARTUP",
        "start-up milestones on standard error, each at its time on the monotonic clock"),
    describe::presence(Switch::QEV_REQUEUE_SI, "QEV_REQUEUE_SI",
        "serial-interface messages are kept when their queue is full"),
    describe::presence(Switch::QEV_NO_TIMER_FIX, "QEV_NO_TIMER_FIX",
        "accepted; the 1 ms timer resolution it turns off is the default here"),
    describe::list(Switch::QEV_SHOTS, "QEV_SHOTS", "count:file entries with a count of 1 or more",
        "skipping the entries that are not",
        "count:file entries: a screenshot at each of port 1's poll counts"),
    describe::text(Switch::QEV_SHOT_BURST, "QEV_SHOT_BURST", "count:folder:shots with 1 or more shots",
        "taking no burst",
        "count:folder:shots: one burst of screenshots from that poll count"),
    describe::path(Switch::VEXO_SHOT_TRIGGER, "VEXO_SHOT_TRIGGER",
        "path of a file whose appearance takes a screenshot (the file is deleted)"),
    describe::path(Switch::VEXO_SHOT_OUT, "VEXO_SHOT_OUT",
        "the PNG file the trigger file's screenshot is written to"),
    describe::presence(Switch::QEV_NO_ROLL_COMPOSE, "QEV_NO_ROLL_COMPOSE",
        "film-roll pictures are shown from their RDRAM copy, not composed from two render targets"),
    describe::list(Switch::QEV_AUTOPLAY, "QEV_AUTOPLAY", "polls[:hexmask] entries with 1 or more polls",
        "skipping the entries that are not",
        "polls[:hexmask] entries: scripted buttons for port 1 in place of the controller; empty is off"),
    describe::text(Switch::QEV_BURST_ON_ROLL, "QEV_BURST_ON_ROLL", "folder:count[:function] with a count of 1 or more",
        "taking no burst",
        "folder:count[:function]: a screenshot burst when that function runs"),
    describe::presence(Switch::QEV_DBG_SLIDE, "QEV_DBG_SLIDE",
        "traces the scene-capture trace points"),
    describe::presence(Switch::QEV_DBG_UI, "QEV_DBG_UI",
        "standard error goes to qev_ui_trace.log in the settings folder from the settings UI's set-up on"),

    describe::flag(Switch::QEV_WATCHDOG, "QEV_WATCHDOG", FlagRule::exactly_one,
        "starts the hang watchdog"),
    describe::number(Switch::QEV_WATCHDOG_SECS, "QEV_WATCHDOG_SECS", NumberSyntax::decimal,
        {1, true, unbounded, true}, 5, 5,
        "seconds without a frame before the watchdog reports a hang"),
    describe::number(Switch::QEV_WATCHDOG_SELFTEST, "QEV_WATCHDOG_SELFTEST", NumberSyntax::decimal,
        {0, false, unbounded, true}, 0, 0,
        "seconds for which the 300th frame stalls, to test the watchdog"),
    describe::presence(Switch::QEV_NO_PREEMPT, "QEV_NO_PREEMPT",
        "no pre-emption of guest threads"),

    describe::presence(Switch::QEV_DEBUG_OVERLAYS, "QEV_DEBUG_OVERLAYS",
        "reports each game module loaded and its address"),
    describe::number(Switch::QEV_TIME_SCALE, "QEV_TIME_SCALE", NumberSyntax::decimal,
        {0, false, 100, false}, 1, 1,
        "factor on every frame time the game is given"),
    // MENDED: text that is no number keeps the default; read as 0, it switched the bound off.
    describe::number(Switch::QEV_MAX_FRAME_DT, "QEV_MAX_FRAME_DT", NumberSyntax::decimal,
        {0, true, 10, false}, 0.1, 0.1,
        "longest frame time in seconds the game is given; 0 turns the bound off, text that is no number keeps it"),
    describe::presence(Switch::QEV_DBG_TIME, "QEV_DBG_TIME",
        "reports long frames and frame-time statistics"),
    describe::presence(Switch::QEV_NO_INTRO_SKIP, "QEV_NO_INTRO_SKIP",
        "the B button does not end the attract mode"),
    describe::number(Switch::QEV_DRAW_DIST, "QEV_DRAW_DIST", NumberSyntax::decimal_float,
        {0, false, 64, true}, std::nullopt, 4,
        "draw-distance factor in place of the setting"),
    describe::number(Switch::QEV_CULL_WIDEN, "QEV_CULL_WIDEN", NumberSyntax::decimal_float,
        {0, false, 8, true}, std::nullopt, 1,
        "culling widening in place of the one the aspect ratio gives"),
    describe::flag(Switch::QEV_FAR_CHANNEL, "QEV_FAR_CHANNEL", FlagRule::unless_exactly_zero,
        "the longer far plane also reaches the game's culling planes"),
    describe::presence(Switch::QEV_DBG_FRUSTUM, "QEV_DBG_FRUSTUM",
        "traces the frusta the game builds and the factors applied"),

    describe::presence(Switch::QEV_FPS, "QEV_FPS",
        "prints the rate of buffer swaps about once a second"),
    // MENDED: text that is no number keeps 2.5; it was read as 0.
    describe::number(Switch::QEV_AUDIO_BUFFER, "QEV_AUDIO_BUFFER", NumberSyntax::decimal_float,
        {0, true, 64, false}, 2.5, 2.5,
        "audio latency margin in frames"),

    describe::presence(Switch::QEV_NO_AUDIO, "QEV_NO_AUDIO",
        "no audio device and no audio tasks run"),
    describe::path(Switch::QEV_AUDIO_CAPTURE, "QEV_AUDIO_CAPTURE",
        "raw file receiving the samples sent to the audio device; empty is none"),
    describe::number(Switch::QEV_AUDIO_CAPTURE_MB, "QEV_AUDIO_CAPTURE_MB", NumberSyntax::leading_integer,
        {1, true, 2048, true}, 16, 16,
        "largest audio capture in MiB"),
    describe::number(Switch::QEV_AUDIO_XFORM, "QEV_AUDIO_XFORM", NumberSyntax::leading_integer,
        {0, true, 3, true}, 2, 0,
        "the output's sample transform: 1 byte swap, 2 channel swap, 3 both, 0 none"),
    describe::presence(Switch::QEV_AUDIO_DBG, "QEV_AUDIO_DBG",
        "audio peak, clipping and queue statistics"),

    describe::flag(Switch::QEV_NO_RUMBLE_PAK, "QEV_NO_RUMBLE_PAK", FlagRule::non_empty_not_starting_with_zero,
        "no Rumble Pak in any port"),
    describe::flag(Switch::QEV_RUMBLE_RAW, "QEV_RUMBLE_RAW", FlagRule::non_empty_not_starting_with_zero,
        "motor writes go straight to the controller, unfiltered"),
    describe::presence(Switch::QEV_RUMBLE_TRACE, "QEV_RUMBLE_TRACE",
        "rumble statistics per port once a second"),
    describe::presence(Switch::QEV_DBG_PAK, "QEV_DBG_PAK",
        "pak traces and serial-interface block dumps"),
    describe::presence(Switch::QEV_DBG_FPS, "QEV_DBG_FPS",
        "serial-interface polls per second"),
    describe::presence(Switch::QEV_DBG_DIV, "QEV_DBG_DIV",
        "frame divider and game state changes"),
    describe::presence(Switch::QEV_DBG_STATE, "QEV_DBG_STATE",
        "game state changes with a time stamp, and the frame limiter's changes"),
    // MENDED: one reading, set and not starting with '0'; the SI poll's trace took any value, "0" included.
    describe::flag(Switch::QEV_HUD_TRACE, "QEV_HUD_TRACE", FlagRule::not_starting_with_zero,
        "HUD state and classification lines on standard output; a value starting with 2 also traces centred elements"),
    describe::list(Switch::QEV_FORCESTATE, "QEV_FORCESTATE", "poll:value entries separated by spaces",
        "stepping over what is not",
        "poll:value entries: the game's next state is set to value at that poll"),
    // MENDED: a rate beyond the int range is refused; atoi wrapped it.
    describe::number(Switch::QEV_ATTRACT_HZ, "QEV_ATTRACT_HZ", NumberSyntax::leading_integer,
        {1, true, 59, true}, 30, 60,
        "frame rate of the attract mode in Hz; anything outside 1 to 59 runs it unlimited"),

    describe::presence(Switch::QEV_DBG_SCISSOR, "QEV_DBG_SCISSOR",
        "traces each new scissor on standard error"),
    describe::presence(Switch::QEV_KEEP_OVERSCAN, "QEV_KEEP_OVERSCAN",
        "keeps the black border fill rectangles that are otherwise dropped"),
    describe::number(Switch::QEV_SKIP_WIDE, "QEV_SKIP_WIDE", NumberSyntax::leading_integer,
        {-2147483648.0, true, 2147483647.0, true}, 0, 0,
        "pixels from which rectangles that are not fill-cycle ones are not drawn; 0 or less (off) otherwise"),
    describe::presence(Switch::QEV_DBG_RECT, "QEV_DBG_RECT",
        "traces each distinct rectangle on standard output"),

    describe::flag(Switch::QEV_HUD_ANCHOR, "QEV_HUD_ANCHOR", FlagRule::unset_or_not_starting_with_zero,
        "HUD rectangles are anchored by their place during a race"),
    describe::flag(Switch::QEV_HUD_ORTHO, "QEV_HUD_ORTHO", FlagRule::unset_or_not_starting_with_zero,
        "untagged orthographic projections are anchored left during a race"),
    describe::text(Switch::QEV_HUD_COVER_INSET, "QEV_HUD_COVER_INSET", "left,top,right,bottom inside the 320x240 frame",
        "using 22,17,296,223",
        "left,top,right,bottom of the cover inset in 320x240 pixels; any value also turns off the centre rule"),
    describe::flag(Switch::QEV_SPLIT_DIVIDERS, "QEV_SPLIT_DIVIDERS", FlagRule::unset_or_not_starting_with_zero,
        "split-screen divider fill rectangles are widened to the whole frame"),
    describe::flag(Switch::QEV_SPLIT_TILE, "QEV_SPLIT_TILE", FlagRule::unset_or_not_starting_with_zero,
        "split-screen halves count as spanning the frame's width"),
    describe::number(Switch::QEV_ASPECT_COVER, "QEV_ASPECT_COVER", NumberSyntax::leading_integer,
        {1, true, 100, true}, 80, 80,
        "percentage of the frame's width from which a viewport counts as spanning it; 100 turns the rule off"),
    describe::flag(Switch::QEV_INSPECTOR, "QEV_INSPECTOR", FlagRule::unset_or_not_starting_with_zero,
        "the HUD inspector captures each frame's 2D elements and draws its window in the developer overlay"),

    describe::text(Switch::QEV_CONTENT_INSET, "QEV_CONTENT_INSET",
        "auto, 0 or left,top,right,bottom inside the 320x240 frame", "presenting the whole frame",
        "auto, or left,top,right,bottom in 320x240 pixels: the part of the frame presented; 0 or anything else is off"),
    describe::number(Switch::QEV_CONTENT_MIN_AREA, "QEV_CONTENT_MIN_AREA", NumberSyntax::decimal_float,
        {0, false, 1, true}, 0.5, 0.5,
        "smallest scissor, as a share of the frame's area, that the automatic content rectangle follows"),
    describe::text(Switch::QEV_PRESENT_FILL, "QEV_PRESENT_FILL", "Pillarbox, Crop or Stretch",
        "using the graphics setting",
        "Pillarbox, Crop or Stretch: the picture's fit into the window in place of the setting's"),
    describe::presence(Switch::QEV_DBG_CONTENT, "QEV_DBG_CONTENT",
        "traces each new automatic content rectangle on standard error"),
    describe::presence(Switch::QEV_DBG_VI, "QEV_DBG_VI",
        "traces the VI rectangles and the present viewport about once a second on standard error"),
    describe::number(Switch::QEV_DIVOT_THRESHOLD, "QEV_DIVOT_THRESHOLD", NumberSyntax::decimal_or_zero_float,
        {0, true, unbounded, true}, 0.12, 0.12,
        "the divot filter's threshold: neighbours closer than it and a pixel at least that far off give the median"),

    describe::presence(Switch::QEV_SLICE_STRETCH, "QEV_SLICE_STRETCH",
        "thin full-width strips in the sliced menus are stretched like other full-width rectangles"),
    describe::presence(Switch::QEV_DBG_SLICE, "QEV_DBG_SLICE",
        "traces the full-width strips kept compressed in the sliced menus"),
    describe::presence(Switch::QEV_DBG_ASPECT, "QEV_DBG_ASPECT",
        "traces each raster scene's wide-screen placement"),
    describe::presence(Switch::QEV_DBG_PROJ, "QEV_DBG_PROJ",
        "traces the widening decision of each projection"),

    describe::presence(Switch::QEV_NO_FB_FULL_HEIGHT, "QEV_NO_FB_FULL_HEIGHT",
        "a picture that stops a few rows short of the output is not drawn down to the output's bottom"),
    describe::presence(Switch::QEV_NO_FBCOPY, "QEV_NO_FBCOPY",
        "no colour conversion of a framebuffer last drawn as depth"),
    describe::presence(Switch::QEV_NO_FBUPLOAD, "QEV_NO_FBUPLOAD",
        "framebuffer rows the CPU wrote count as uploaded but are not drawn into the target"),
    describe::presence(Switch::QEV_DBG_FBUPLOAD, "QEV_DBG_FBUPLOAD",
        "traces framebuffer uploads and their placement in the target"),
    describe::presence(Switch::QEV_NO_MENU_CLEAR, "QEV_NO_MENU_CLEAR",
        "no clear of the framebuffer pairs that are flagged to start with one"),

    describe::presence(Switch::QEV_DBG_GFX, "QEV_DBG_GFX",
        "a [gfx] line with the renderer settings each time the graphics settings are mapped"),
    describe::text(Switch::QEV_PRESENT_MODE, "QEV_PRESENT_MODE", "skip, early or console",
        "presenting as the console does",
        "skip or early: the renderer's presentation mode in place of the console's; any other text is the console's"),
    describe::presence(Switch::QEV_INSTANT_PRESENT, "QEV_INSTANT_PRESENT",
        "without QEV_PRESENT_MODE: frames are presented early"),
    describe::presence(Switch::QEV_DBG_DLIST, "QEV_DBG_DLIST",
        "[dlist] lines: the display-list buffers' capacity, new peaks of a list's size and overflows"),
};
// clang-format on

inline constexpr size_t switch_count = std::size(switch_table);

/// The description of one switch.
constexpr const SwitchInfo& describe_switch(Switch id) {
    return switch_table[static_cast<size_t>(id)];
}

namespace detail {

constexpr bool table_follows_the_enum() {
    for (size_t i = 0; i < switch_count; ++i) {
        if (static_cast<size_t>(switch_table[i].id) != i) {
            return false;
        }
    }
    return switch_count == static_cast<size_t>(Switch::QEV_DBG_DLIST) + 1;
}

// A switch whose reader may refuse a text says what it takes and what is done instead.
constexpr bool texts_say_what_they_take() {
    for (const SwitchInfo& info : switch_table) {
        const bool parsed = info.kind == Kind::text || info.kind == Kind::list;
        if (parsed && (info.takes == nullptr || info.instead == nullptr)) {
            return false;
        }
    }
    return true;
}

} // namespace detail

static_assert(detail::table_follows_the_enum(), "one table entry per switch, in the enum's order");
static_assert(detail::texts_say_what_they_take(), "every text and list switch says what it takes and does instead");

} // namespace platform::switches
