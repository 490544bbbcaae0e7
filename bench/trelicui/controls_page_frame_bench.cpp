// The controls page's frame with four players, as the UI's present thread runs it over
// the configuration modal at 1920 × 1080: the shown contexts' queued work (the page's
// Update, which compares its render generation and the players' devices) and the
// document's update and layout. An idle frame changes nothing; a re-rendering frame
// follows a queue_rerender and builds the page's content again. Each on the player
// cards and on a player's bindings (the 24 rows and the templates). The baseline is
// the same modal's frame on a tab holding an empty page frame. CPU time per frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "trelic/game_registry.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/player_assignment.h"
#include "trelicui/config_modal.h"
#include "trelicui/config_page.h"
#include "trelicui/config_page_controls.h"
#include "trelicui/controls_tab.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"
#include "uidoc/context.h"
#include "uidoc/font_engine.h"

namespace controls_page_frame_bench {

namespace fs = std::filesystem;

constexpr int players = 4;
constexpr const char* text_face = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

/// The modal with the controls tab and a tab of an empty page frame, shown in a fresh UI
/// state over four keyboard players; the input library's state is given back after.
class ControlsModal {
public:
    ControlsModal() {
        std::random_device random;
        folder_ = fs::temp_directory_path() / ("vantor-controls-bench-" + std::to_string(::getpid()) + "-" +
                                               std::to_string(random()));
        fs::create_directories(folder_ / "mod_config");
        trelic::register_config_path(folder_);
        saved_profiles_ = trelicinput::profile_table();
        saved_single_player_ = trelicinput::is_single_player_mode();
        trelicinput::profile_table() = trelicinput::ProfileTable{};
        trelicinput::create_single_player_profiles();
        trelicinput::set_single_player_mode(false);
        trelicinput::set_player_counts(1, players);
        const std::vector<trelicinput::PlayerSlot> slots(players, {nullptr, true, 0});
        trelicinput::set_players_from_slots(slots.data(), slots.size());

        trelicui::set_ui_state(std::make_unique<trelicui::UIState>());
        // Text is measured with a real face where the system has one.
        trelicui::ui_state()->font_engine->load_font_face(text_face, true);
        main().set_dimensions({1920, 1080});
        trelicui::config::create_controls_tab("Controls");
        trelicui::config::add_tab(
            "Empty", "empty",
            [](trelicui::ContextId context, trelicui::Element* parent) {
                context.create_element<trelicui::ConfigPage>(parent, 0u);
            },
            {}, {});
        trelicui::config::finalize();
        trelicui::config::init_modal();
        trelicui::config::open_modal();
        settle();
    }
    ~ControlsModal() {
        trelicui::try_close_current_context();
        trelicui::hide_all_contexts();
        trelicui::destroy_all_contexts();
        trelicui::set_ui_state(nullptr);
        trelicui::config::forget_config_modal();
        const trelicinput::PlayerSlot none{};
        trelicinput::set_players_from_slots(&none, 1);
        trelicinput::set_player_counts(1, 4);
        trelicinput::set_single_player_mode(saved_single_player_);
        trelicinput::profile_table() = saved_profiles_;
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    ControlsModal(const ControlsModal&) = delete;
    ControlsModal& operator=(const ControlsModal&) = delete;

    /// The present thread's frame: each shown context's queued work, then the layout.
    static void frame() {
        std::lock_guard lock(trelicui::ui_state_mutex());
        const std::vector<trelicui::ShownContext> shown = trelicui::ui_state()->shown_contexts;
        for (const trelicui::ShownContext& entry : shown) {
            trelicui::ContextId id = entry.id;
            id.open();
            id.process_updates();
            id.close();
        }
        main().update();
    }
    /// Frames enough for the tab's content to be built and laid out.
    static void settle() {
        for (int i = 0; i < 4; ++i) frame();
    }

    static void select_tab(const std::string& id) {
        trelicui::config::select_tab(id);
        settle();
    }
    static trelicui::ConfigPageControls* page() { return trelicui::get_live_controls_page(); }
    /// Edits the player's profile, as its card's "Edit Profile" does.
    static void edit_player(int player) {
        trelicui::ContextId context = trelicui::config::get_modal_context();
        context.open();
        page()->select_player(player);
        context.close();
        settle();
    }

private:
    static uidoc::Context& main() { return *trelicui::ui_state()->context; }

    fs::path folder_;
    trelicinput::ProfileTable saved_profiles_;
    bool saved_single_player_ = false;
};

void BM_EmptyPageFrame(benchmark::State& state) {
    ControlsModal modal;
    modal.select_tab("empty");
    for (auto _ : state) modal.frame();
}

/// The page on the player cards, or on player 2's bindings.
void run_page_frames(benchmark::State& state, bool editing, bool rerender) {
    ControlsModal modal;
    modal.select_tab("controls");
    if (editing) modal.edit_player(1);
    trelicui::ConfigPageControls* page = modal.page();
    if (page == nullptr || page->is_editing_player() != editing) {
        state.SkipWithError("the controls page did not reach the state to measure");
        return;
    }
    const uint64_t renders = page->get_render_count();
    for (auto _ : state) {
        if (rerender) page->queue_rerender();
        modal.frame();
    }
    const uint64_t rendered = page->get_render_count() - renders;
    if (rendered != (rerender ? static_cast<uint64_t>(state.iterations()) : 0u)) {
        state.SkipWithError("the page rendered in other frames than those measured for");
    }
    state.counters["renders"] = static_cast<double>(rendered);
}

void BM_CardsIdle(benchmark::State& state) { run_page_frames(state, false, false); }
void BM_CardsRerender(benchmark::State& state) { run_page_frames(state, false, true); }
void BM_BindingsIdle(benchmark::State& state) { run_page_frames(state, true, false); }
void BM_BindingsRerender(benchmark::State& state) { run_page_frames(state, true, true); }

BENCHMARK(BM_EmptyPageFrame)->Name("controls_page:baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CardsIdle)->Name("controls_page:cards_idle")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CardsRerender)->Name("controls_page:cards_rerender")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BindingsIdle)->Name("controls_page:bindings_idle")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BindingsRerender)->Name("controls_page:bindings_rerender")->Unit(benchmark::kMicrosecond);

} // namespace controls_page_frame_bench
