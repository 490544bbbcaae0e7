// The race through the whole program: the synthetic image booted with the program's own
// modules under a private Xvfb, with the Vulkan validation layer on lavapipe and a scripted
// pad in port 0. The pad takes the selection pages to the track page, as the race request run
// does, then on to the opponents page, where it takes the game's seven computer cars down to
// three, and starts the race from the GO page; this run goes on with the race on the image's
// course (the first track of the list, whose scene loads the course's terrain, track module
// and track data and races the three computer cars), whose own view replaces the pages'
// frame. A held on the intro skips it; the race goes through its ready phase and its
// countdown, where the view shows the course's floor, into the race itself, where A is held
// on and the scripted route steers; Start opens the pause page, kept once the picture shows its
// title and items by the font's own glyphs, whose first item goes on with the race; the
// player's car races the three laps to the finish; the results follow, their first page left
// with A, a name typed on the name entry and ended with Start, the best-times
// page and the table left with A, and the program ends on the results' menu when asked,
// without a fault. The audio output's capture holds two seconds counted mid-race, where the
// race's song and the car's engine sound at their frequencies. The results' save menu writes
// the best time to the Controller Pak, and a second run of the program on the same settings
// folder loads it from the pak menu and shows it as the track's record on the next race's
// intro. Each stage is a screenshot taken once the game has reached it (the run leaves a file
// for each), before the next step, but for the presses that must reach the live race, which go
// to the pad as soon as the race has entered its phase; no step waits a fixed time, and each
// press is held until the game has read it or done what it asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <iterator>
#include <memory>
#include <optional>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "boot_e2e_course.h"
#include "boot_e2e_program.h"
#include "boot_e2e_trace.h"
#include "child_process.h"
#include "game/front_end/selection.h"
#include "game/race/pause.h"
#include "game/race/race.h"
#include "game/race/results.h"
#include "game/race/results_calls.h"
#include "json_file.h"
#include "missing_tool.h"
#include "pak_save_stage.h"
#include "private_xvfb.h"
#include "program_capture.h"
#include "quit_trigger.h"
#include "selection_pages_shots.h"
#include "synthetic_rom/car_model_files.h"
#include "synthetic_rom/initialised_data.h"
#include "synthetic_rom/music_asset_builder.h"
#include "synthetic_rom/terrain_files.h"
#include "synthetic_rom/track_files.h"
#include "temp_folder.h"
#include "vulkan_validation_log.h"
#include "walkthrough_pages.h"
#include "walkthrough_race_pages.h"

namespace race_through_program_e2e_test {
namespace {

namespace fs = std::filesystem;
using namespace boot_e2e::selection_pages;
using nlohmann::json;

using test::read_json;

/// The race's own view: none of the selection pages' frame corners is left.
std::string race_view(const Shot& shot) {
    const Rgb corner = rgb(assets::frame_corners.colour());
    std::string differences;
    for (const auto& [x, y] : {std::pair{6, 6}, std::pair{313, 6}, std::pair{6, 233}, std::pair{313, 233}}) {
        if (Shot::near(shot.at(x, y), corner)) {
            differences += "\n  a frame corner at " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return differences;
}

/// Screen pixels, one in four each way, that differ from `before`'s.
int changed_pixels(const Shot& shot, const Shot& before) {
    int changed = 0;
    for (int y = 0; y < screen_height; y += 4) {
        for (int x = 0; x < screen_width; x += 4) {
            changed += Shot::near(shot.at(x, y), before.at(x, y)) ? 0 : 1;
        }
    }
    return changed;
}
/// The race's view, changed from the one in `before`.
std::string race_view_changed_from(const Shot& shot, const fs::path& before) {
    constexpr int enough = 20;
    const int changed = changed_pixels(shot, Shot(before));
    return race_view(shot) + (changed >= enough ? "" : "\n  only " + std::to_string(changed) + " pixels changed");
}

/// The first player's view as the race's one-player layout (screen layout 1, its view over the
/// whole screen) leaves it between layout 0's bars, 4 rows up from the bottom and 3 down from
/// the top: the game's rows count from the bottom of the screen.
constexpr int view_top = screen_height - 237, view_bottom = screen_height - 4;

/// Under the pause page's half-transparent panel the view's colours keep their hue but not
/// their brightness.
enum class Seen { plain, under_panel };
bool shows(Rgb got, Rgb want, Seen seen) {
    return seen == Seen::plain ? Shot::near(got, want) : Shot::tinted(got, want);
}

/// The course's floor seen in the first player's view: the terrain's flat chunks under the course.
std::string course_in_view(const Shot& shot, Seen how = Seen::plain) {
    constexpr uint32_t c = synthetic_rom::terrain::floor_colour;
    constexpr Rgb floor{int(c >> 24), int((c >> 16) & 0xFF), int((c >> 8) & 0xFF)};
    constexpr int enough = 40;
    int seen = 0;
    for (int y = view_top; y < view_bottom; y += 2) {
        for (int x = 0; x < screen_width; x += 2) {
            seen += shows(shot.at(x, y), floor, how) ? 1 : 0;
        }
    }
    return seen >= enough ? "" : "\n  only " + std::to_string(seen) + " pixels of the course's floor in the view";
}

/// The player's car seen from behind by the chase camera: its plain body's blue (the car the
/// player races in the image) fills a block below the view's middle, across its centre.
std::string car_in_view(const Shot& shot, Seen how = Seen::plain) {
    constexpr synthetic_rom::car_models::Colour c = synthetic_rom::car_models::plain_blue;
    constexpr Rgb body{c.r, c.g, c.b};
    constexpr int enough = 800; // of every other pixel: about a sixth of the view
    int seen = 0;
    long x_sum = 0;
    for (int y = view_top; y < view_bottom; y += 2) {
        for (int x = 0; x < screen_width; x += 2) {
            if (shows(shot.at(x, y), body, how)) {
                ++seen;
                x_sum += x;
            }
        }
    }
    if (seen < enough) {
        return "\n  only " + std::to_string(seen) + " pixels of the player's car in the view";
    }
    const long centre = x_sum / seen;
    if (centre < screen_width / 3 || centre > 2 * screen_width / 3) {
        return "\n  the player's car stands at x " + std::to_string(centre) + ", off the view's middle";
    }
    return "";
}

namespace music = synthetic_rom::music;
/// The game's note on the pak: the program's codes, the name and extension the image holds.
const pak_save_stage::NoteId game_note{0x3639, 0x4E4E5345, std::string(synthetic_rom::init_data::pak_note_name),
                                       std::string(synthetic_rom::init_data::pak_note_extension)};
using program_capture::heard_level;
using program_capture::spectrum_window;

namespace phase = game::race::race::phase;
namespace rs = game::race::results::results_state;
/// Empty once the race module has entered `phase`.
std::string in_phase(const fs::path& folder, int32_t phase) {
    return fs::exists(boot_e2e::race_phase_file(folder, phase))
               ? ""
               : "\n  the race has not entered phase " + std::to_string(phase);
}

/// Empty once the picture shows the pause page's title and items by the font's own glyphs.
/// The pause word changes frames before the picture does (the frames in flight), so a shot
/// asked for as soon as it has changed can still show the race before the pause.
std::string pause_page_shown(const Shot& shot) {
    return page_picture_check::texts_differences(page_picture_check::screen_of(shot),
                                                 walkthrough_pages::pause_page().texts);
}

/// Empty once the pause word has become `paused`.
std::string in_pause(const fs::path& folder, int paused) {
    return fs::exists(boot_e2e::race_pause_file(folder, paused))
               ? ""
               : "\n  the pause word has not become " + std::to_string(paused);
}

/// Empty once the first player has raced `laps` laps.
std::string laps_done(const fs::path& folder, int laps) {
    return fs::exists(boot_e2e::lap_completed_file(folder, laps))
               ? ""
               : "\n  the player has not completed lap " + std::to_string(laps);
}

/// Empty once the stretch the run listens to has been counted.
std::string heard(const fs::path& folder) {
    return fs::exists(boot_e2e::heard_file(folder)) ? "" : "\n  the stretch listened to is not counted yet";
}

/// Empty once the results have entered `state`.
std::string in_results(const fs::path& folder, int32_t state) {
    return fs::exists(boot_e2e::results_state_file(folder, state))
               ? ""
               : "\n  the results have not entered state " + std::to_string(state);
}

/// Empty once the pause module's pak message has become `message`.
std::string pak_message(const fs::path& folder, int message) {
    return fs::exists(boot_e2e::pak_message_file(folder, message))
               ? ""
               : "\n  the pak message has not become " + std::to_string(message);
}

/// Empty once the name typed has `letters` letters.
std::string name_typed(const fs::path& folder, int letters) {
    return fs::exists(boot_e2e::name_length_file(folder, letters))
               ? ""
               : "\n  the name has not " + std::to_string(letters) + " letters";
}

/// The one-player HUD as the player module lays it out: the time label behind the race time
/// and the lap label behind the lap, each in the tint the module draws its white picture
/// with, and the lap's white digits of the numbers font over the lap label.
struct HudBox {
    int x0, y0, x1, y1;
    Rgb colour;
};
/// A label drawn `width` x `height` up from its HUD place.
constexpr HudBox label_at(walkthrough_race_pages::HudPlace place, int width, int height, Rgb colour) {
    return {place.x, screen_height - place.y - height, place.x + width, screen_height - place.y, colour};
}
constexpr HudBox time_label = label_at(walkthrough_race_pages::hud_time, 84, 20, {0, 175, 255});
constexpr HudBox lap_label = label_at(walkthrough_race_pages::hud_lap, 55, 16, {0, 79, 255});
constexpr Rgb hud_digits{255, 255, 255};
constexpr int enough_text = 12;
/// Pixels of a label's box in the label's tint.
int box_pixels(const Shot& shot, const HudBox& box) {
    int found = 0;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            found += Shot::near(shot.at(x, y), box.colour) ? 1 : 0;
        }
    }
    return found;
}
/// The digits' white over the lap label: their edges blend with the label's tint.
int digit_pixels(const Shot& shot) {
    return shot.count_over(lap_label.x0, lap_label.y0, lap_label.x1, lap_label.y1, hud_digits, lap_label.colour);
}
/// Pixels of both labels in their tints: what shows of the HUD.
int hud_pixels(const Shot& shot) {
    return box_pixels(shot, time_label) + box_pixels(shot, lap_label);
}
std::string hud_shown(const Shot& shot) {
    std::string differences;
    for (const HudBox* label : {&time_label, &lap_label}) {
        // A good part of a label shows: the texts and their glyphs' black cover up to half of it.
        const int area = (label->x1 - label->x0) * (label->y1 - label->y0);
        if (const int seen = box_pixels(shot, *label); seen < area / 4) {
            differences += "\n  only " + std::to_string(seen) + " of " + std::to_string(area) + " pixels of the " +
                           (label == &time_label ? "time" : "lap") + " label";
        }
    }
    if (const int digits = digit_pixels(shot); digits < enough_text) {
        differences += "\n  only " + std::to_string(digits) + " pixels of the lap's digits";
    }
    return differences;
}

/// The finish: the HUD's panels gone, the finish message (its place, in gold) in the player's view.
std::string finish_shown(const Shot& shot) {
    std::string differences;
    if (hud_pixels(shot) >= enough_text) {
        differences += "\n  the HUD's panels still show";
    }
    const int message = shot.count(0, view_top, screen_width, view_bottom, highlighted);
    if (message < enough_text) {
        differences += "\n  only " + std::to_string(message) + " pixels of the finish message";
    }
    return differences;
}

/// A results page: the race's HUD gone and the page's cyan texts (its title, the name) drawn.
std::string results_shown(const Shot& shot) {
    constexpr game::race::results::Colour text = game::race::results::cyan;
    constexpr Rgb cyan{int(text.r), int(text.g), int(text.b)};
    std::string differences;
    if (hud_pixels(shot) >= enough_text) {
        differences += "\n  the HUD's panels still show";
    }
    const int texts = shot.count(0, 0, screen_width, screen_height, cyan);
    if (texts < enough_text) {
        differences += "\n  only " + std::to_string(texts) + " pixels of the results' texts";
    }
    return differences;
}

namespace race_pages = walkthrough_race_pages;
/// Empty once the picture shows `page`'s texts by the font's own glyphs and none of the texts
/// `before` drew where `page` draws nothing.
std::string page_shown(const Shot& shot, const race_pages::Page& page, const race_pages::Page& before) {
    return walkthrough_pages::shown_differences(shot, page) +
           race_pages::left_from_before(page_picture_check::screen_of(shot), before, page);
}
/// The name entry as it shows after the first run's first letter and after its fourth.
race_pages::Page name_entry_with(int letters) {
    return race_pages::name_entry_page(std::string(static_cast<size_t>(letters), 'A'), 0);
}
/// The best-times page's titles, which stand whatever the times.
race_pages::Page best_times_titles() {
    return race_pages::best_times_page({}, -1, false);
}
/// The best-times page as the trace's best times give it, the new record ("AAAA") lit or not.
std::string best_times_differences(const fs::path& shot, const json& best_times) {
    std::vector<race_pages::BestTime> times;
    int new_place = -1;
    for (const json& entry : best_times) {
        if (entry["name"] == "AAAA") new_place = static_cast<int>(times.size());
        times.push_back({entry["name"].get<std::string>(), entry["time"].get<float>()});
    }
    // The view behind the page can show a car's neutral grey, which at its brightness reads as
    // the lines' grey ink; the lines are drawn at their colour's full brightness, so a darker
    // neutral grey is taken for the background here.
    const Shot picture(shot);
    if (!picture.loaded()) return "\n  " + shot.filename().string() + ": no picture";
    constexpr int darkest_line_grey = 3 * 190;
    const page_picture_check::Screen screen{screen_width, screen_height, [&picture](int x, int y) {
                                                const Rgb c = picture.at(x, y);
                                                const bool neutral = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) <= 6;
                                                return neutral && c.r + c.g + c.b < darkest_line_grey ? Rgb{0, 0, 0} : c;
                                            }};
    const auto page_differences = [&](bool lit) {
        return page_picture_check::texts_differences(screen, race_pages::best_times_page(times, new_place, lit).texts);
    };
    const std::string lit = page_differences(true);
    const std::string differences = lit.empty() ? lit : page_differences(false);
    return differences.empty() ? "" : "\n" + shot.filename().string() + ":" + differences;
}

/// Empty once the opponents page has stepped the race's number of computer cars to `mode`.
std::string game_mode_is(const fs::path& folder, int mode) {
    return fs::exists(boot_e2e::game_mode_file(folder, mode))
               ? ""
               : "\n  the opponents page has not stepped to " + std::to_string(mode);
}

/// The GO page a run kept is not the opponents page still showing: its item took RIVALS' place.
std::string go_not_opponents(const ScriptedRun& run) {
    return opponents_page(Shot(run.kept("go"))).empty() ? "\n  the GO page's shot shows the opponents page" : "";
}

/// The steps to the title, the new-save page kept once its item shows by the font's own glyphs:
/// in the first frames after the boot the item can stand elsewhere, and A on it would leave
/// a shot of that behind.
std::vector<Step> steps_to_title_by_glyphs(const PageCheck& pak_menu = boot_e2e::selection_pages::pak_menu_page) {
    std::vector<Step> steps = steps_to_title(pak_menu);
    steps.front().differences = [](const Shot& shot) {
        return new_save_page(shot) + walkthrough_pages::shown_differences(shot, walkthrough_pages::new_save_page());
    };
    return steps;
}

/// The steps from the title to the car page, the car page kept once its note shows by the
/// font's own glyphs: the page slides in, and its first frames show it a few pixels low.
std::vector<Step> steps_title_to_car_by_glyphs() {
    std::vector<Step> steps = steps_title_to_car();
    steps.back().differences = [](const Shot& shot) {
        return car_page(shot) + walkthrough_pages::shown_differences(shot, walkthrough_pages::car_page());
    };
    return steps;
}

/// The race's computer cars: the opponents page steps them down from the game's seven.
constexpr int computer_cars = 3;
/// The HUD's texts by the HUD fonts' glyphs: the position out of the player's and the computer
/// cars, the lap out of the course's three.
constexpr int race_laps = 3;
std::string hud_texts(const Shot& shot) {
    return walkthrough_race_pages::hud_differences(page_picture_check::screen_of(shot), race_laps, computer_cars + 1);
}
constexpr int cars_at_start_up = 7;

/// From the car page to the race's intro: B keeps the car and opens the track page, whose B
/// leads on to the opponents page; there Left, pressed once per step, takes the game's seven
/// computer cars down to three, and A goes on to the GO page, whose A starts the race on the
/// course. That A is let go of once the game has requested the race, before the race loads
/// (an A still held when the intro starts skips it in its first frame). The intro then gets
/// `intro_buttons`: when the race is to go on (they are not empty) as soon as the intro has
/// begun, with no shot in between, since from there the race runs by its own clock (the
/// intro ends by itself in seconds and the race goes live without the player's throttle), and
/// a loaded machine can delay a capture past all of it.
std::vector<Step> steps_car_to_intro(const fs::path& folder, const char* intro_buttons,
                                     const PageCheck& intro_shown = {}) {
    // The track page is kept once its picture has settled: while it fades in from the car
    // page a shot can show the track's name part-way drawn.
    const auto settled = std::make_shared<Settled>(car_page);
    const PageCheck settled_track = [settled](const Shot& shot) {
        const std::string differences = track_page(shot);
        return differences.empty() ? (*settled)(shot) : differences;
    };
    std::vector<Step> steps = {{"car_released", car_page, "B"},
                               {"track", settled_track, ""},
                               {"track_released", track_page, "B"},
                               {"opponents", opponents_page, ""}};
    // Each Left is let go of once the page has stepped: a held direction steps once.
    struct Stepped {
        int mode;
        const char* pressed; // the step that presses Left
        const char* shown;   // the step that lets go once the page shows `mode`
    };
    constexpr Stepped stepped[] = {{6, "left_to_6", "opponents_6"},
                                   {5, "left_to_5", "opponents_5"},
                                   {4, "left_to_4", "opponents_4"},
                                   {3, "left_to_3", "opponents_3"}};
    static_assert(stepped[0].mode == cars_at_start_up - 1 && std::size(stepped) == cars_at_start_up - computer_cars);
    for (const Stepped& step : stepped) {
        const int mode = step.mode;
        const int before = mode + 1;
        steps.push_back({step.pressed,
                         [folder, before](const Shot& shot) {
                             return opponents_page(shot) +
                                    (before == cars_at_start_up ? "" : game_mode_is(folder, before));
                         },
                         "Left"});
        steps.push_back({step.shown,
                         [folder, mode](const Shot& shot) { return opponents_page(shot) + game_mode_is(folder, mode); },
                         "",
                         {boot_e2e::game_mode_file(folder, mode)}});
    }
    const std::vector<Step> rest = {{"opponents_chosen", opponents_page, "A"},
                                    {"go", go_page, "", {boot_e2e::opponents_chosen_file(folder)}},
                                    {"go_released", go_page, "A"},
                                    {"race_requested", {}, "", {boot_e2e::race_requested_file(folder)}},
                                    {"race", race_view, ""},
                                    {"intro",
                                     [folder, intro_shown](const Shot& shot) {
                                         return race_view(shot) + in_phase(folder, phase::intro) +
                                                (intro_shown ? intro_shown(shot) : "");
                                     },
                                     intro_buttons,
                                     {boot_e2e::race_phase_file(folder, phase::intro)}}};
    steps.insert(steps.end(), rest.begin(), rest.end());
    if (*intro_buttons != '\0') {
        // The race's view is checked once the pause holds it still.
        steps.pop_back();
        steps.pop_back();
        steps.push_back({"intro", {}, intro_buttons, {boot_e2e::race_phase_file(folder, phase::intro)}});
    }
    return steps;
}

TEST(RaceThroughProgramEndToEnd, ARaceOnTheCourseRunsFromItsIntroThroughThePauseToTheFinishTheResultsAndTheBestTimes) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    test::TempFolder temp("race-through-program-e2e-");
    const fs::path folder = temp.path();
    const fs::path validation_log = folder / "validation.log";
    // The whole program with the selection pages' pad, going on into the race.
    const auto race_program = [&] {
        boot_e2e::ProgramRun program{folder, test::shared_xvfb().display().c_str(), {}};
        program.scenario.whole_program = true;
        program.selection_pad = true;
        program.race_runs = true;
        return program;
    };
    boot_e2e::ProgramRun run = race_program();
    run.listen = true;
    const fs::path capture = folder / "race.raw";

    // The files the run leaves when the game gets there: a step that waits on one asks for no
    // shot before.
    const auto phase_file = [&](int32_t p) { return boot_e2e::race_phase_file(folder, p); };
    const auto results_file = [&](int32_t state) { return boot_e2e::results_state_file(folder, state); };
    const auto typed_file = [&](int letters) { return boot_e2e::name_length_file(folder, letters); };
    // After the last step the run asks the program to quit.
    const std::vector<Step> steps =
        joined(
            {steps_to_title_by_glyphs(),
             steps_title_to_car_by_glyphs(),
             // A skips the intro and stays held from there on: it is the throttle, which has to
             // reach the game as the race goes live. On a loaded machine the racing shot comes
             // many seconds later, and a player standing still until then is knocked out once
             // the leader is 480 units ahead.
             steps_car_to_intro(folder, "A"),
             // From the intro on the race runs by its own clock: its countdown lasts seconds
             // and the race a few laps, and a loaded machine can delay a capture past both.
             // So the presses that must reach the game while the race is live go to the pad
             // as soon as the race has entered the phase, with no shot in between, and the
             // race's view is checked once the pause holds it still. Start is held until the
             // pause has come (A stays held: it is the throttle, and the pause page acts on a
             // press of it, not on a held one).
             {{"ready", {}, "A", {phase_file(phase::ready)}},
              {"countdown", {}, "A", {phase_file(phase::countdown)}},
              {"racing", {}, "A", {phase_file(phase::racing)}},
              {"pause", {}, "A Start", {phase_file(phase::racing)}},
              {"paused",
               [&](const Shot& shot) {
                   return race_view(shot) + in_phase(folder, phase::racing) + in_pause(folder, 1) +
                          pause_page_shown(shot) + course_in_view(shot, Seen::under_panel) +
                          car_in_view(shot, Seen::under_panel);
               },
               "",
               {boot_e2e::race_pause_file(folder, 1)}},
              {"paused_released",
               [&](const Shot& shot) { return race_view(shot) + in_pause(folder, 1) + pause_page_shown(shot); }, "A"},
              {"resumed",
               [&](const Shot& shot) { return race_view(shot) + in_pause(folder, 0); },
               "A",
               {boot_e2e::race_pause_file(folder, 0)}},
              // Mid-race, two seconds of what the audio manager hands the output are counted.
              {"lap_1",
               [&](const Shot& shot) {
                   const std::string differences =
                       race_view(shot) + laps_done(folder, 1) + hud_shown(shot) + hud_texts(shot) + car_in_view(shot);
                   if (differences.empty()) {
                       std::ofstream{boot_e2e::listen_file(folder)};
                   }
                   return differences;
               },
               "A",
               {boot_e2e::lap_completed_file(folder, 1)}},
              {"lap_2",
               [&](const Shot& shot) {
                   return race_view(shot) + laps_done(folder, 2) + hud_shown(shot) + hud_texts(shot) +
                          car_in_view(shot) + heard(folder);
               },
               "A",
               {boot_e2e::lap_completed_file(folder, 2), boot_e2e::heard_file(folder)}},
              {"finished",
               [&](const Shot& shot) {
                   return in_phase(folder, phase::finished) + finish_shown(shot) +
                          walkthrough_pages::shown_differences(shot, race_pages::finish_page());
               },
               "",
               {phase_file(phase::finished)}},
              // A leaves the results' first page, and the same press types the name's first letter.
              {"results", [&](const Shot&) { return in_results(folder, rs::start); }, "A", {results_file(rs::start)}},
              {"name_entry",
               [&](const Shot& shot) {
                   return in_results(folder, rs::name_entry) + results_shown(shot) + name_typed(folder, 1) +
                          page_shown(shot, name_entry_with(1), race_pages::finish_page());
               },
               "",
               {results_file(rs::name_entry)}},
              {"type_2", [&](const Shot&) { return name_typed(folder, 1); }, "A", {typed_file(1)}},
              {"typed_2", [&](const Shot&) { return name_typed(folder, 2); }, "", {typed_file(2)}},
              {"type_3", [&](const Shot&) { return name_typed(folder, 2); }, "A"},
              {"typed_3", [&](const Shot&) { return name_typed(folder, 3); }, "", {typed_file(3)}},
              {"type_4", [&](const Shot&) { return name_typed(folder, 3); }, "A"},
              {"typed_4",
               [&](const Shot& shot) {
                   return name_typed(folder, 4) + walkthrough_pages::shown_differences(shot, name_entry_with(4));
               },
               "",
               {typed_file(4)}},
              {"end_name", [&](const Shot&) { return name_typed(folder, 4); }, "Start"},
              {"best_times",
               [&](const Shot& shot) {
                   return in_results(folder, rs::best_times) + results_shown(shot) +
                          page_shown(shot, best_times_titles(), name_entry_with(4));
               },
               "",
               {results_file(rs::best_times)}},
              {"leave_best_times", [&](const Shot&) { return in_results(folder, rs::best_times); }, "A"},
              {"table",
               [&](const Shot& shot) { return in_results(folder, rs::table) + results_shown(shot); },
               "",
               {results_file(rs::table)}},
              {"leave_table", [&](const Shot&) { return in_results(folder, rs::table); }, "A"},
              // The save kept on the pak (made on the pak menu): the results offer the save menu,
              // whose first item writes the game's note.
              {"save_menu",
               [&](const Shot&) { return in_results(folder, rs::save_menu); },
               "",
               {results_file(rs::save_menu)}},
              {"save", [&](const Shot&) { return in_results(folder, rs::save_menu); }, "A"},
              {"saved",
               [&](const Shot&) { return pak_message(folder, game::race::pause::pak_message::saved); },
               "",
               {boot_e2e::pak_message_file(folder, game::race::pause::pak_message::saved)}}}});
    ScriptedRun script(folder, steps);
    test::ChildOptions options;
    options.set("QEV_AUDIO_CAPTURE", capture.string());
    for (const auto& [name, value] : test::vulkan_validation_environment(validation_log)) {
        options.set(name, value);
    }
    const test::ChildResult result = boot_e2e::run_program_in_child(run, script.add_to(options));
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    const json trace = read_json(folder / boot_e2e::trace_file_name);
    // Where the race stood when a step never came: the phases and laps the trace holds.
    const auto race_so_far = [&] {
        std::string so_far;
        if (!trace.is_object()) {
            return std::string("\n  no trace");
        }
        for (const char* name : {"race_phase", "lap_completed", "results_state"}) {
            for (const json& event : boot_e2e::events_named(trace, name)) {
                so_far += "\n  " + std::string(name) + " " + event.value("players", json()).dump() +
                          event.value("state", json()).dump();
            }
        }
        return so_far;
    };
    ASSERT_EQ(script.steps_done(), steps.size()) << "the last shot: " << script.last_differences() << race_so_far() << "\n"
                                        << result.describe();

    EXPECT_EQ(go_not_opponents(script), "");
    // Each page from the boot to GO: its texts drawn with the font's own glyphs where its data
    // puts them, and nothing of the page before.
    const walkthrough_pages::KeptShot kept = [&](const char* step) { return script.kept(step); };
    EXPECT_EQ(walkthrough_pages::pages_to_title_differences(kept) + walkthrough_pages::pages_title_to_go_differences(kept),
              "");
    // The pause page over the race's view: its title and items where its data puts them.
    EXPECT_EQ(walkthrough_pages::differences(kept("paused"), walkthrough_pages::pause_page()), "");
    // The race's view is no longer the GO page's, and mid-race no longer the view where it paused.
    EXPECT_EQ(race_view_changed_from(Shot(script.kept("paused")), script.kept("go_released")), "");
    EXPECT_EQ(race_view_changed_from(Shot(script.kept("lap_1")), script.kept("paused")), "");
    // The race's view is cleared to the course's sky: no heap's fill where nothing draws.
    std::string unclear;
    for (const char* step : {"paused", "lap_1", "lap_2", "finished"}) {
        unclear += heap_fill_differences(script.kept(step));
    }
    EXPECT_EQ(unclear, "");
    ASSERT_TRUE(trace.is_object()) << result.describe();
    const std::vector<json> requested = boot_e2e::events_named(trace, "race_requested");
    ASSERT_EQ(requested.size(), 1u) << result.describe();
    EXPECT_EQ(requested[0]["requested_game_state"], game::front_end::selection::game_state::race);
    EXPECT_EQ(requested[0]["players"], 1);
    // The race request does not end the run: the quit asked for on the results' menu does.
    const std::vector<json> returned = boot_e2e::events_named(trace, "program_returned");
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0]["status"], 0);
    EXPECT_NE(result.err.find(test::quit_trigger_line), std::string::npos) << result.describe();
    EXPECT_EQ(result.err.find("[QEV_TEST_QUIT_AFTER_MS] invalid duration"), std::string::npos)
        << "the run's fallback quit is one the program takes";
    // The phases in their order, each entered once, the finish last.
    std::vector<int32_t> phases;
    for (const json& entered : boot_e2e::events_named(trace, "race_phase")) {
        phases.push_back(entered["phase"].get<int32_t>());
    }
    EXPECT_EQ(phases,
              (std::vector<int32_t>{phase::intro, phase::ready, phase::countdown, phase::racing, phase::finished}));
    // The opponents page stepped the game's seven computer cars down to three, one step a press.
    std::vector<std::pair<int, int>> steps_taken;
    for (const json& change : boot_e2e::events_named(trace, "game_mode")) {
        steps_taken.emplace_back(change["from"].get<int>(), change["to"].get<int>());
    }
    EXPECT_EQ(steps_taken, (std::vector<std::pair<int, int>>{{7, 6}, {6, 5}, {5, 4}, {4, 3}}));
    EXPECT_EQ(requested[0]["game_mode"], computer_cars);
    // The race is on the course: the player on its start line, the three computer cars on the
    // course, on the grid just ahead of the player.
    const std::vector<json> entered = boot_e2e::events_named(trace, "race_phase");
    ASSERT_EQ(entered.size(), 5u);
    const json& live = entered[3];
    const std::vector<synthetic_rom::track::Vec3> course =
        synthetic_rom::track::course_points(synthetic_rom::track::synthetic_course());
    ASSERT_EQ(live["players"].size(), 1u);
    EXPECT_NEAR(live["players"][0]["position"][0].get<double>(), course[0].x, 0.5);
    EXPECT_NEAR(live["players"][0]["position"][1].get<double>(), course[0].y, 0.5);
    EXPECT_EQ(live["opponent_count"], computer_cars);
    ASSERT_EQ(live["opponents"].size(), size_t{computer_cars}) << live.dump();
    for (const json& car : live["opponents"]) {
        const double x = car[0].get<double>(), y = car[1].get<double>();
        EXPECT_LT(boot_e2e::off_centre_line(x, y), synthetic_rom::track::synthetic_course().width / 2.0) << car.dump();
        const double from_player = std::hypot(x - course[0].x, y - course[0].y);
        EXPECT_GT(from_player, 4.0) << "clear of the player's car: " << car.dump();
        EXPECT_LT(from_player, 50.0) << "on the grid at the start line: " << car.dump();
    }
    // Start during the race opens the pause; its first item goes on with the race.
    std::vector<std::pair<int, int>> pauses;
    for (const json& change : boot_e2e::events_named(trace, "race_paused")) {
        pauses.emplace_back(change["paused"].get<int>(), change["phase"].get<int>());
    }
    EXPECT_EQ(pauses, (std::vector<std::pair<int, int>>{{1, phase::racing}, {0, phase::racing}}));

    // The three laps, one after another, each a lap of the course further on; the finish when
    // the distance along the course passes the race's, with the player's place and race time.
    const std::vector<json> laps = boot_e2e::events_named(trace, "lap_completed");
    ASSERT_EQ(laps.size(), 3u) << trace.dump();
    const double lap = boot_e2e::course_lap_length();
    double last_time = 0.0;
    for (size_t k = 0; k < laps.size(); ++k) {
        const json& player = laps[k]["players"][0];
        EXPECT_EQ(laps[k]["laps"], k + 1);
        EXPECT_GE(player["progress"].get<double>(), (k + 1) * lap);
        EXPECT_LT(player["progress"].get<double>(), (k + 1) * lap + 5.0) << "seen within a few frames of the line";
        EXPECT_GT(player["time"].get<double>(), last_time);
        last_time = player["time"].get<double>();
    }
    const json& finisher = entered[4]["players"][0];
    EXPECT_GE(finisher["progress"].get<double>(), 3 * lap - 0.1);
    const int place = finisher["place"].get<int>();
    EXPECT_GE(place, 1);
    EXPECT_LE(place, 1 + computer_cars);
    const double race_time = finisher["time"].get<double>();
    EXPECT_GT(race_time, last_time - 1.0);
    EXPECT_EQ(finisher["finish_shown"], 1);
    EXPECT_EQ(finisher["knocked_out"], 0) << "the player kept up with the leader";
    // While it raced the car's high engine voice played.
    const std::vector<json> engine = boot_e2e::events_named(trace, "engine_heard");
    ASSERT_GE(engine.size(), 10u);
    for (const json& noted : engine) {
        EXPECT_GT(noted["final_volume"].get<int>(), 0) << noted.dump();
        EXPECT_GT(noted["final_pitch"].get<double>(), 0.0) << noted.dump();
    }
    // The capture's two seconds counted mid-race: well above silence, the race's song the
    // strongest tone at its note's frequency, and the engine's tone at its sound's frequency
    // times the pitch the emitters gave its voice meanwhile.
    std::string why;
    const std::optional<program_capture::CountedStretch> stretch = program_capture::counted_stretch(trace, capture, why);
    ASSERT_TRUE(stretch.has_value()) << why;
    const auto& [first, samples, last_frame, mono] = *stretch;
    const double level = program_capture::level(mono, first, samples);
    EXPECT_GT(level, heard_level) << "the race's stretch is silent";
    const size_t middle = first + (samples - spectrum_window) / 2;
    const std::optional<size_t> heard_song = boot_e2e::song_heard(trace);
    ASSERT_TRUE(heard_song.has_value()) << "the race chose its song and started it";
    const music::Song song = music::songs().at(*heard_song);
    ASSERT_EQ(song.notes.size(), 1u) << "a scene's song holds one note";
    const double song_frequency = program_capture::scene_song_frequency(song);
    const double strongest = program_capture::peak_frequency(mono, middle, spectrum_window,
                                                             program_capture::lowest_tone, program_capture::highest_tone);
    EXPECT_NEAR(strongest, song_frequency, 0.01 * song_frequency) << "level " << level;
    std::vector<double> pitches;
    for (const json& noted : engine) {
        const auto frame = noted["audio_frames"].get<uint32_t>();
        if (frame + boot_e2e::listened_frames >= last_frame && frame <= last_frame) {
            pitches.push_back(noted["final_pitch"].get<double>());
            EXPECT_EQ(noted["sound"], engine[0]["sound"]) << "one engine sound";
        }
    }
    ASSERT_FALSE(pitches.empty()) << "the engine's voice noted within the stretch";
    std::nth_element(pitches.begin(), pitches.begin() + static_cast<long>(pitches.size() / 2), pitches.end());
    const double engine_frequency =
        program_capture::output_rate /
        music::bank_instruments().at(engine[0]["sound"].get<size_t>()).period * pitches[pitches.size() / 2];
    const double engine_heard = program_capture::peak_frequency(mono, middle, spectrum_window, 0.8 * engine_frequency,
                                                                1.25 * engine_frequency);
    EXPECT_NEAR(engine_heard, engine_frequency, 0.02 * engine_frequency) << "level " << level;

    // The results: their first page, the name entry for a new best time, the best-times page,
    // the table and the menu, in that order. The name is four A's (the A that left the first
    // page typed the first), entered at the player's time in the track's best times.
    std::vector<int32_t> states;
    for (const json& change : boot_e2e::events_named(trace, "results_state")) {
        states.push_back(change["state"].get<int32_t>());
    }
    ASSERT_GE(states.size(), 5u);
    EXPECT_EQ(std::vector<int32_t>(states.begin(), states.begin() + 5),
              (std::vector<int32_t>{rs::start, rs::name_entry, rs::best_times, rs::table, rs::save_menu}));
    const std::vector<json> typed = boot_e2e::events_named(trace, "name_typed");
    ASSERT_EQ(typed.size(), 4u) << trace.dump();
    const std::vector<json> best_times = boot_e2e::events_named(trace, "results_state");
    ASSERT_GE(best_times.size(), 3u);
    int entries = 0;
    double saved_time = 0.0;
    for (const json& entry : best_times[2]["best_times"]) {
        if (entry["name"] == "AAAA") {
            ++entries;
            saved_time = entry["time"].get<double>();
            EXPECT_NEAR(entry["time"].get<double>(), race_time, 1.0e-3) << best_times[2].dump();
        }
    }
    EXPECT_EQ(entries, 1) << best_times[2].dump();
    // The finish, the name entry with one letter and with four, and the best-times page: each
    // page's texts where its data puts them, drawn with the font's own glyphs.
    EXPECT_EQ(walkthrough_pages::differences(kept("finished"), race_pages::finish_page()) +
                  walkthrough_pages::differences(kept("name_entry"), name_entry_with(1)) +
                  walkthrough_pages::differences(kept("typed_4"), name_entry_with(4)) +
                  best_times_differences(kept("best_times"), best_times[2]["best_times"]),
              "");
    // The save menu wrote the game's note on the pak: the image file holds the name and the time.
    std::ifstream pak_in(folder / "VantorTrelic" / "mempak_p0.pak", std::ios::binary);
    const std::vector<uint8_t> pak_image((std::istreambuf_iterator<char>(pak_in)), std::istreambuf_iterator<char>());
    const std::optional<pak_save_stage::NoteOnDisk> saved = pak_save_stage::read_note(pak_image, game_note);
    ASSERT_TRUE(saved.has_value()) << "the game's note is in the pak's directory";
    const std::string name = "AAAA";
    EXPECT_NE(std::search(saved->data.begin(), saved->data.end(), name.begin(), name.end()), saved->data.end())
        << "the name is in the save";
    const uint32_t time_bits = std::bit_cast<uint32_t>(static_cast<float>(race_time));
    const std::vector<uint8_t> time_bytes{uint8_t(time_bits >> 24), uint8_t(time_bits >> 16), uint8_t(time_bits >> 8),
                                          uint8_t(time_bits)};
    EXPECT_NE(std::search(saved->data.begin(), saved->data.end(), time_bytes.begin(), time_bytes.end()),
              saved->data.end())
        << "the time is in the save";
    EXPECT_EQ(test::read_vulkan_validation_log(validation_log), "");

    // A second run of the program on the same settings folder: the Controller Pak menu finds
    // the game's note and LOAD reads the save back; the next race's intro, whose panel shows the
    // track's record, finds the track's best times as the first run saved them.
    clear_run_files(folder);
    boot_e2e::ProgramRun again = race_program();
    // The intro's panel shows the track's record: the best of the best times the first run saved.
    const float record = best_times[2]["best_times"].at(0)["time"].get<float>();
    const std::vector<Step> to_intro = steps_car_to_intro(folder, "", [record](const Shot& shot) {
        return page_shown(shot, race_pages::intro_page(record), walkthrough_pages::go_page());
    });
    const std::vector<Step> second_steps =
        joined({steps_to_title_by_glyphs(pak_menu_page_with_note), steps_title_to_car_by_glyphs(), to_intro});
    ScriptedRun second(folder, second_steps);
    test::ChildOptions second_options;
    for (const auto& [name, value] : test::vulkan_validation_environment(validation_log)) {
        second_options.set(name, value);
    }
    const test::ChildResult second_result = boot_e2e::run_program_in_child(again, second.add_to(second_options));
    EXPECT_TRUE(test::exited_with(second_result, 0)) << second_result.describe();
    ASSERT_EQ(second.steps_done(), second_steps.size())
        << "the second run's last shot: " << second.last_differences() << "\n"
        << second_result.describe();
    EXPECT_EQ(go_not_opponents(second), "");
    EXPECT_EQ(walkthrough_pages::differences(second.kept("intro"), race_pages::intro_page(record)), "");
    EXPECT_EQ(heap_fill_differences(second.kept("intro")), "");
    const json second_trace = read_json(folder / boot_e2e::trace_file_name);
    const std::vector<json> second_phases = boot_e2e::events_named(second_trace, "race_phase");
    ASSERT_FALSE(second_phases.empty()) << second_result.describe();
    EXPECT_EQ(second_phases[0]["phase"], phase::intro);
    // The track's best times as the first run saved them: "AAAA" at its time among them.
    EXPECT_EQ(second_phases[0]["best_times"], best_times[2]["best_times"]) << second_phases[0].dump();
    int loaded = 0;
    for (const json& entry : second_phases[0]["best_times"]) {
        loaded += entry["name"] == "AAAA" && entry["time"].get<double>() == saved_time ? 1 : 0;
    }
    EXPECT_EQ(loaded, 1) << second_phases[0].dump();
    EXPECT_EQ(test::read_vulkan_validation_log(validation_log), "");
}

// A player who never drives off the grid is knocked out once the leader is far enough ahead;
// the results then offer the save page. Saving there with no new record to keep leaves the
// save as a finished save does, to the menu after it, whose last item goes back to the title.
TEST(RaceThroughProgramEndToEnd, APlayerKnockedOutSavesFromTheResultsAndGoesBackToTheTitle) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    test::TempFolder temp("knocked-out-e2e-");
    const fs::path folder = temp.path();
    const fs::path validation_log = folder / "validation.log";
    boot_e2e::ProgramRun run{folder, test::shared_xvfb().display().c_str(), {}};
    run.scenario.whole_program = true;
    run.selection_pad = true;
    run.race_runs = true;
    const auto phase_file = [&](int32_t p) { return boot_e2e::race_phase_file(folder, p); };
    namespace pak = game::race::pause::pak_message;
    const std::vector<Step> steps = joined(
        {steps_to_title_by_glyphs(),
         steps_title_to_car_by_glyphs(),
         steps_car_to_intro(folder, ""),
         {{"racing", {}, "", {phase_file(phase::racing)}},
          // No throttle: the race goes on without the player until it is knocked out.
          {"save_page",
           [&](const Shot&) { return in_results(folder, rs::menu); },
           "A",
           {boot_e2e::results_state_file(folder, rs::menu)}},
          {"saved",
           [&](const Shot&) { return pak_message(folder, pak::saved); },
           "",
           {boot_e2e::pak_message_file(folder, pak::saved)}},
          {"after_save",
           [&](const Shot& shot) {
               return pak_message(folder, pak::idle) +
                      walkthrough_pages::shown_differences(shot, walkthrough_pages::after_save_page(0));
           },
           "Down",
           {boot_e2e::pak_message_file(folder, pak::idle)}},
          // Its last item goes back to the title.
          {"on_quit",
           [](const Shot& shot) {
               return walkthrough_pages::shown_differences(shot, walkthrough_pages::after_save_page(1));
           },
           ""},
          {"quit", {}, "A"},
          {"title_again",
           [](const Shot& shot) {
               return title_page(shot) + walkthrough_pages::shown_differences(shot, walkthrough_pages::title_page());
           },
           ""}}});
    ScriptedRun script(folder, steps);
    test::ChildOptions options;
    for (const auto& [name, value] : test::vulkan_validation_environment(validation_log)) {
        options.set(name, value);
    }
    const test::ChildResult result = boot_e2e::run_program_in_child(run, script.add_to(options));
    EXPECT_EQ(script.steps_done(), steps.size()) << "the last shot: " << script.last_differences() << "\n"
                                                 << result.describe();
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    EXPECT_EQ(test::read_vulkan_validation_log(validation_log), "");
}
} // namespace
} // namespace race_through_program_e2e_test
