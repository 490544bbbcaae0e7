#include "boot_e2e_attract_observers.h"

#include <cmath>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "boot_e2e_course.h"
#include "boot_e2e_trace.h"
#include "game/ai/drivers.h"
#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/front_end/attract_intro.h"
#include "game/front_end/selection.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/race/attract_demo.h"
#include "game/race/game_flow.h"

namespace boot_e2e {
namespace boot_e2e_attract_observers {
namespace {

std::filesystem::path attract_folder;
bool intro_sequence_seen = false;

void leave_file(const std::filesystem::path& file) {
    // Written under another name and renamed: the parent acts as soon as the file is there.
    std::filesystem::path part = file;
    part += ".part";
    std::ofstream{part};
    std::error_code ignored;
    std::filesystem::rename(part, file, ignored);
}


/// The demo's camera: its view, where it stands (its view's place and the channel's eye), where it
/// looks and the car it follows.
nlohmann::json demo_camera(uint8_t* rdram) {
    namespace demo = game::race::attract_demo;
    namespace camera = game::car::camera::record;
    const uint32_t address = demo::module.cells(rdram).u32(demo::state::camera);
    if (address == 0) {
        return nullptr;
    }
    const game::kit::GuestRecord c(rdram, address);
    const auto vec = [&](uint32_t offset) {
        return nlohmann::json{c.f32(offset), c.f32(offset + 4), c.f32(offset + 8)};
    };
    const uint32_t target = c.u32(camera::target);
    return {
        {"viewport", {c.s16(camera::view_x0), c.s16(camera::view_x1), c.s16(camera::view_y0), c.s16(camera::view_y1)}},
        {"at", vec(camera::view_position)},
        {"eye", vec(camera::eye_position)},
        {"forward", vec(camera::view_forward)},
        {"target", target},
        {"preset", c.s32(camera::preset_index)},
        {"target_at",
         target != 0
             ? nlohmann::json{game::kit::guest_f32(rdram, target + game::car::car::car_record::body_position),
                              game::kit::guest_f32(rdram, target + game::car::car::car_record::body_position + 4),
                              game::kit::guest_f32(rdram, target + game::car::car::car_record::body_position + 8)}
             : nlohmann::json()}};
}

} // namespace

// Observer of the game module's state entry: each state entered is traced with the track the
// entry left for it, and leaves state_entered_file(folder, state, entry).
TRELIC_FUNC void boot_e2e_observe_enter_state(uint8_t* rdram, trelic_context* ctx) {
    namespace flow = game::race::game_flow;
    static std::map<int32_t, int> entries;
    const int32_t state = game::kit::Arguments(rdram, ctx).signed_word(0);
    game_enterState(rdram, ctx);
    const int entry = ++entries[state];
    trace().add("state_entered", {{"state", state},
                                  {"entry", entry},
                                  {"current_track", game::kit::guest_s32(rdram, flow::globals::current_track)},
                                  {"attract_index", game::kit::guest_s32(rdram, flow::globals::attract_index)}});
    leave_file(state_entered_file(attract_folder, state, entry));
}

// Observer of the attract intro's frame: the trace notes its first frame and the state it
// asks for, once it asks.
TRELIC_FUNC void boot_e2e_observe_intro_update(uint8_t* rdram, trelic_context* ctx) {
    namespace globals = game::front_end::selection::globals;
    static int frames = 0;
    static bool asked = false;
    intr_update(rdram, ctx);
    ++frames;
    const int32_t next = game::kit::guest_s32(rdram, globals::requested_game_state);
    if (frames == 1 || (!asked && next != -1)) {
        asked = next != -1;
        trace().add("attract_intro_running", {{"frames", frames}, {"next_game_state", next}});
    }
}

// Observer of the attract demo's frame: at the first frame of each entry and each time its
// clock passes a whole second the trace notes the clock, the state, the track, the time limit,
// where the computer's cars are and the demo's camera, and the first entry leaves
// demo_clock_file(folder, seconds); the frame in which the demo asks for the next state is
// noted too, and the first entry's leaves demo_ended_file(folder).
TRELIC_FUNC void boot_e2e_observe_demo_update(uint8_t* rdram, trelic_context* ctx) {
    namespace demo = game::race::attract_demo;
    static int entry = 0;
    static int frames = 0;
    static int seconds_noted = -1;
    static bool ended = false;
    static float last_elapsed = 0.0f;
    demo_update(rdram, ctx);
    const game::kit::GuestRecord cells = demo::module.cells(rdram);
    const float elapsed = cells.f32(demo::state::elapsed);
    // Each entry of the state loads the module afresh, its clock from 0.
    if (entry == 0 || elapsed < last_elapsed) {
        ++entry;
        frames = 0;
        seconds_noted = -1;
        ended = false;
    }
    last_elapsed = elapsed;
    ++frames;
    const int32_t next = game::kit::guest_s32(rdram, demo::globals::next_game_state);
    const auto noted = [&] {
        return nlohmann::json{{"entry", entry},
                              {"frames", frames},
                              {"elapsed", elapsed},
                              {"time_limit", cells.f32(demo::state::time_limit)},
                              {"frame_time", game::kit::guest_f32(rdram, demo::globals::frame_time)},
                              {"current_game_state", game::kit::guest_s32(rdram, demo::globals::current_game_state)},
                              {"current_track", game::kit::guest_s32(rdram, demo::globals::current_track)},
                              {"opponent_count", game::kit::guest_s32(rdram, demo::globals::opponent_count)},
                              {"drivers_loaded", game::kit::guest_word(rdram, demo::slot_words::drivers) != 0},
                              {"cars", driver_positions(rdram, game::race::attract_demo::slot_words::drivers)},
                              {"camera", demo_camera(rdram)},
                              {"next_game_state", next}};
    };
    const int seconds = frames == 1 ? 0 : static_cast<int>(std::floor(elapsed));
    if (seconds > seconds_noted) {
        seconds_noted = seconds;
        nlohmann::json fields = noted();
        fields["seconds"] = seconds;
        trace().add("demo_clock", fields);
        if (entry == 1) {
            leave_file(demo_clock_file(attract_folder, seconds));
        }
    }
    if (!ended && next != -1) {
        ended = true;
        trace().add("demo_ended", noted());
        if (entry == 1) {
            leave_file(demo_ended_file(attract_folder));
        }
    }
}

// Observer of the title page's frame in a run whose front end has shown its intro sequence
// before: its first frame clears the intro sequence byte as the main menu's front scene does,
// and goes on into the game's own frame.
TRELIC_FUNC void boot_e2e_observe_title_page(uint8_t* rdram, trelic_context* ctx) {
    namespace globals = game::front_end::selection::globals;
    static bool cleared = false;
    if (!cleared) {
        cleared = true;
        trace().add("intro_sequence_cleared", {{"was", game::kit::guest_u8(rdram, globals::intro_sequence)}});
        game::kit::guest_put_u8(rdram, globals::intro_sequence, 0);
    }
    slct_updateTitlePage(rdram, ctx);
}

} // namespace boot_e2e_attract_observers

trelic_func_t* attract_observer(trelic_func_t* routine) {
    using namespace boot_e2e_attract_observers;
    if (routine == slct_updateTitlePage && intro_sequence_seen) {
        return boot_e2e_observe_title_page;
    }
    if (routine == game_enterState) {
        return boot_e2e_observe_enter_state;
    }
    if (routine == intr_update) {
        return boot_e2e_observe_intro_update;
    }
    if (routine == demo_update) {
        return boot_e2e_observe_demo_update;
    }
    return nullptr;
}

void set_attract_run(const std::filesystem::path& folder, bool sequence_seen) {
    boot_e2e_attract_observers::attract_folder = folder;
    boot_e2e_attract_observers::intro_sequence_seen = sequence_seen;
}

std::filesystem::path demo_clock_file(const std::filesystem::path& folder, int seconds) {
    return folder / ("demo-clock-" + std::to_string(seconds));
}

std::filesystem::path demo_ended_file(const std::filesystem::path& folder) {
    return folder / "demo-ended";
}

std::filesystem::path state_entered_file(const std::filesystem::path& folder, int game_state, int entry) {
    return folder / ("state-" + std::to_string(game_state) + "-entered-" + std::to_string(entry));
}

} // namespace boot_e2e
