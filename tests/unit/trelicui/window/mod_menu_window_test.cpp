// The mod menu on lavapipe in the private X server: a zip holding a mod package is
// dropped on the window by an XDND source, the drop handler installs it and the mods tab
// of the configuration modal lists it after a mod already installed; a scripted mouse
// drag moves that mod below it, a click selects it and a click on the details panel's
// switch disables it. mods.json then holds the new order and state, and the screenshot
// shows each row's thumbnail where the rows are: the disabled mod's at half strength. One device per process:
// the run is a child of this binary, with the validation layer logging to a file that
// must stay empty.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "child_process.h"
#include "environment_value.h"
#include "first_picture_application.h"
#include "first_picture_ucode.h"
#include "missing_tool.h"
#include "private_xvfb.h"
#include "renderer/app/screenshots.h"
#include "temp_folder.h"
#include "trelic/game_registry.h"
#include "trelic/mods/mod_context.h"
#include "trelicui/config_modal.h"
#include "trelicui/drop_files.h"
#include "trelicui/game_mod_id.h"
#include "trelicui/image.h"
#include "trelicui/launcher_services.h"
#include "trelicui/mod_details_panel.h"
#include "trelicui/mod_entry.h"
#include "trelicui/mod_menu.h"
#include "trelicui/mods_tab.h"
#include "trelicui/primary_font.h"
#include "trelicui/render_hooks.h"
#include "trelicui/toggle.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"
#include "vulkan_validation_log.h"
#include "xdnd_drop.h"

namespace mod_menu_window_test {
namespace {

namespace fs = std::filesystem;
namespace fp = test::first_picture;

constexpr const char* RunFolderVariable = "MOD_MENU_WINDOW_RUN_FOLDER";
constexpr const char* ShotName = "mod_menu.png";
constexpr const char* RowsName = "rows.json";
const std::string game_id = "mod-window";

struct Rgb {
    uint8_t r, g, b;
};
constexpr Rgb first_colour{30, 220, 60};
constexpr Rgb dropped_colour{240, 40, 30};

void write_file(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_file(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

std::string manifest(const std::string& id, const std::string& name) {
    return R"({"game_id": ")" + game_id + R"(", "id": ")" + id + R"(", "display_name": ")" + name +
           R"(", "version": "1.0.0", "authors": ["someone"], "minimum_trelic_version": "0.0.1",
           "enabled_by_default": true})";
}

/// A solid 16 x 16 PNG.
void write_thumbnail(const fs::path& path, Rgb colour) {
    std::vector<uint8_t> bgra;
    for (int i = 0; i < 16 * 16; i++)
        bgra.insert(bgra.end(), {colour.b, colour.g, colour.r, 255});
    fs::create_directories(path.parent_path());
    ASSERT_EQ(Vexo::writeScreenshotPng(path.string(), bgra.data(), 16, 16, 64), "");
}

bool run_zip(const fs::path& folder, const fs::path& archive, const std::string& names) {
    const std::string command = "cd '" + folder.string() + "' && zip -q -X '" + archive.string() + "' " + names;
    return std::system(command.c_str()) == 0;
}

TEST(ModMenuWindow, ADroppedModIsListedTheOtherDraggedBelowItAndItDisabled) {
    if (test::environment_value(RunFolderVariable) != nullptr)
        GTEST_SKIP() << "the run itself";
    if (std::system("command -v zip >/dev/null 2>&1") != 0) {
        SKIP_OR_FAIL_WITHOUT("the zip tool is missing (tools/install-deps.sh installs it)");
    }
    ASSERT_TRUE(test::shared_xvfb().running());
    test::TempFolder folder("mod-menu-window-");
    const fs::path log = folder.path() / "validation.log";
    test::ChildOptions options;
    for (const auto& [name, value] : test::vulkan_validation_environment(log))
        options.set(name, value);
    options.set("DISPLAY", test::shared_xvfb().display())
        .set(RunFolderVariable, folder.path().string())
        .time_limit(std::chrono::minutes(3));
    const test::ChildResult run = test::run_command({"/proc/self/exe", "--gtest_filter=ModMenuWindowRun.*"}, options);
    ASSERT_TRUE(test::exited_with(run, 0, "\\[Vexo\\] screenshot -> ")) << run.describe();
    EXPECT_EQ(run.out.find("[  SKIPPED ]"), std::string::npos) << run.out;
    EXPECT_EQ(test::read_vulkan_validation_log(log), "");

    // The mods list file, as the save thread left it.
    const nlohmann::json mods = nlohmann::json::parse(read_file(folder.path() / "app" / "mods.json"));
    EXPECT_EQ(mods["mod_order"], nlohmann::json({"dropped", "first"}));
    EXPECT_EQ(mods["enabled_mods"], nlohmann::json({"first"}));

    // Each row's thumbnail at the row's place: the first at full strength, the moved and
    // disabled one at half over the row's own background.
    const nlohmann::json rows = nlohmann::json::parse(read_file(folder.path() / RowsName));
    const std::string shot = (folder.path() / ShotName).string();
    int w = 0, h = 0, channels = 0;
    stbi_uc* rgba = stbi_load(shot.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(rgba, nullptr) << shot;
    const auto pixel = [&](const nlohmann::json& at) {
        const int x = at[0].get<int>(), y = at[1].get<int>();
        const stbi_uc* p = rgba + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return Rgb{p[0], p[1], p[2]};
    };
    const Rgb first = pixel(rows["thumbnails"][1]);
    EXPECT_NEAR(first.r, first_colour.r, 2);
    EXPECT_NEAR(first.g, first_colour.g, 2);
    EXPECT_NEAR(first.b, first_colour.b, 2);
    const Rgb moved = pixel(rows["thumbnails"][0]);
    const Rgb beside = pixel(rows["beside_dropped"]);
    // Half the thumbnail's colour over whatever lies under the half-transparent row.
    const auto half = [](uint8_t over, uint8_t under) { return (over + under) / 2; };
    EXPECT_NEAR(moved.r, half(dropped_colour.r, beside.r), 24) << "under: " << int(beside.r);
    EXPECT_NEAR(moved.g, half(dropped_colour.g, beside.g), 24);
    EXPECT_NEAR(moved.b, half(dropped_colour.b, beside.b), 24);
    EXPECT_GT(moved.r, moved.g + 40) << "the dropped mod's red, on top";
    stbi_image_free(rgba);
}

class ModMenuWindowRun : public testing::Test {
protected:
    void SetUp() override {
        const char* folder = test::environment_value(RunFolderVariable);
        if (folder == nullptr)
            GTEST_SKIP() << "runs only as a child of ModMenuWindow";
        run_folder = folder;
    }

    /// The menu's state read between frames, with the modal's context held.
    template <typename Fn>
    auto with_menu(Fn&& fn) {
        trelicui::ContextId context = trelicui::config::get_modal_context();
        context.open();
        struct Closer {
            trelicui::ContextId context;
            ~Closer() { context.close(); }
        } closer{context};
        return fn(trelicui::get_current_mod_menu());
    }

    void frame(fp::ApplicationRun& run) { run.wait_for_present(run.draw_frame()); }

    /// Queues one mouse event for the UI and lets a frame take it.
    void mouse(fp::ApplicationRun& run, Uint32 type, int x, int y, bool held) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
            event.motion.state = held ? SDL_BUTTON_LMASK : 0;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = x;
            event.button.y = y;
        }
        trelicui::queue_event(event);
        frame(run);
    }

    fs::path run_folder;
};

TEST_F(ModMenuWindowRun, DropsDragsAndDisables) {
    const fs::path app_folder = run_folder / "app";
    trelic::register_config_path(app_folder);
    fs::create_directories(app_folder / "mods");
    fs::create_directories(app_folder / "mod_config");
    {
        std::lock_guard lock(trelic::mods::mod_context_mutex());
        trelic::mods::mod_context().register_mod_game_id(game_id);
        trelic::mods::mod_context().set_mods_json_path(app_folder / "mods.json");
    }
    trelicui::update_game_mod_id(game_id);
    // A mod already installed, as a folder.
    write_file(app_folder / "mods" / "first" / "mod.json", manifest("first", "First Mod"));
    write_thumbnail(app_folder / "mods" / "first" / "thumb.png", first_colour);
    trelic::mods::scan_mods();

    // The package to drop: a zip of the zip tool holding a ".tlm" package of the zip tool.
    const fs::path work = run_folder / "work";
    write_file(work / "package" / "mod.json", manifest("dropped", "Dropped Mod"));
    write_thumbnail(work / "package" / "thumb.png", dropped_colour);
    ASSERT_TRUE(run_zip(work / "package", work / "dropped.tlm", "mod.json thumb.png"));
    const fs::path bundle = run_folder / "dropped mod.zip";
    ASSERT_TRUE(run_zip(work, bundle, "dropped.tlm"));

    trelicui::config::create_mods_tab("Mods");
    trelicui::config::finalize();
    trelicui::register_primary_font("LatoLatin-Regular.ttf", "LatoLatin");
    trelicui::register_render_hooks();
    trelicui::set_standing_context_builders(
        {.launcher = nullptr, .assign_players = nullptr, .config_modal = trelicui::config::init_modal});
    fp::register_ucode();
    fp::ApplicationRun run(1);
    ASSERT_EQ(run.setup(), Vexo::Application::SetupResult::Success);
    EXPECT_TRUE(test::vulkan_validation_layer_loaded());
    frame(run);
    ASSERT_TRUE(trelicui::config::has_modal());

    // The drop: SDL hears the XDND source on this thread's event loop and reports the
    // file, which goes to the drop handler as the program's event pump hands it over.
    SDL_Window* window = run.application().appWindow->sdlWindow;
    const uint64_t x_window = xdnd_drop::x11_window_of(window);
    ASSERT_NE(x_window, 0u);
    bool drop_finished = false;
    std::string drop_failure;
    std::atomic<bool> source_ended{false};
    std::thread dropper([&] {
        drop_finished = xdnd_drop::drop_file(x_window, 640, 360, bundle, std::chrono::seconds(60), drop_failure);
        source_ended.store(true);
    });
    std::vector<fs::path> dropped;
    bool handed_over = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Until the drop is handed over, or the source gave up without one.
    while (!handed_over && !(source_ended.load() && !drop_finished) && std::chrono::steady_clock::now() < deadline) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 10) != 1)
            continue;
        if (event.type == SDL_DROPBEGIN)
            dropped.clear();
        if (event.type == SDL_DROPFILE) {
            dropped.emplace_back(event.drop.file);
            SDL_free(event.drop.file);
        }
        if (event.type == SDL_DROPCOMPLETE) {
            trelicui::drop_files(dropped);
            handed_over = true;
        }
    }
    // The source waits for the window's word that the drop is done, which SDL sends as
    // its loop takes the drop: the loop goes on until the source has ended.
    while (!source_ended.load()) {
        SDL_Event event;
        SDL_WaitEventTimeout(&event, 10);
    }
    dropper.join();
    ASSERT_TRUE(handed_over) << "no drop reached the window: " << drop_failure;
    EXPECT_TRUE(drop_finished) << drop_failure;
    ASSERT_EQ(dropped, (std::vector<fs::path>{bundle}));
    EXPECT_TRUE(fs::exists(app_folder / "mods" / "dropped.tlm")) << "installed without a question";

    // The refresh the installer asked for runs at the menu's next Update.
    for (int i = 0; i < 3; i++)
        frame(run);
    ASSERT_EQ(with_menu([](trelicui::ModMenu* menu) { return menu ? menu->get_listed_mods().size() : 0u; }), 2u);
    ASSERT_EQ(trelic::mods::get_mod_order_index("dropped"), 1u) << "after the mod listed in mods.json";

    // Row geometry in window pixels, read between frames.
    struct Geometry {
        float x, y0, y1, toggle_x, toggle_y;
    };
    const Geometry g = with_menu([](trelicui::ModMenu* menu) {
        const auto& rows = menu->get_mod_entry_buttons();
        trelicui::Toggle* toggle = menu->get_details_panel()->get_enable_toggle();
        return Geometry{rows[0]->get_absolute_left() + rows[0]->get_client_width() / 2,
                        rows[0]->get_absolute_top() + rows[0]->get_client_height() / 2,
                        rows[1]->get_absolute_top() + rows[1]->get_client_height() / 2,
                        toggle->get_absolute_left() + toggle->get_client_width() / 2,
                        toggle->get_absolute_top() + toggle->get_client_height() / 2};
    });
    ASSERT_GT(g.y1, g.y0);

    // The drag: press on row 0 (the first mod), move down past row 1 in steps, release.
    const int x = static_cast<int>(g.x);
    mouse(run, SDL_MOUSEMOTION, x, static_cast<int>(g.y0), false);
    mouse(run, SDL_MOUSEBUTTONDOWN, x, static_cast<int>(g.y0), true);
    const float end_y = g.y1 + (g.y1 - g.y0) / 4;
    for (int step = 1; step <= 8; step++) {
        mouse(run, SDL_MOUSEMOTION, x, static_cast<int>(g.y0 + (end_y - g.y0) * step / 8), true);
    }
    mouse(run, SDL_MOUSEBUTTONUP, x, static_cast<int>(end_y), false);
    EXPECT_EQ(trelic::mods::get_mod_order_index("first"), 1u) << "moved below the dropped mod";
    ASSERT_EQ(with_menu([](trelicui::ModMenu* menu) { return menu->get_active_mod_index(); }), 1);

    // A click on row 0, now the dropped mod, makes it the active one; then its switch.
    mouse(run, SDL_MOUSEMOTION, x, static_cast<int>(g.y0), false);
    mouse(run, SDL_MOUSEBUTTONDOWN, x, static_cast<int>(g.y0), true);
    mouse(run, SDL_MOUSEBUTTONUP, x, static_cast<int>(g.y0), false);
    ASSERT_EQ(with_menu([](trelicui::ModMenu* menu) { return menu->get_active_mod_index(); }), 0);
    EXPECT_TRUE(trelic::mods::is_mod_enabled("dropped"));
    const int tx = static_cast<int>(g.toggle_x), ty = static_cast<int>(g.toggle_y);
    mouse(run, SDL_MOUSEMOTION, tx, ty, false);
    mouse(run, SDL_MOUSEBUTTONDOWN, tx, ty, true);
    mouse(run, SDL_MOUSEBUTTONUP, tx, ty, false);
    EXPECT_FALSE(trelic::mods::is_mod_enabled("dropped"));

    // The save thread writes mods.json one quiet second after the last change.
    const fs::path mods_json = app_folder / "mods.json";
    const auto written = [&] {
        if (!fs::exists(mods_json))
            return false;
        const nlohmann::json file = nlohmann::json::parse(read_file(mods_json), nullptr, false);
        return !file.is_discarded() && file["mod_order"] == nlohmann::json({"dropped", "first"}) &&
               file["enabled_mods"] == nlohmann::json({"first"});
    };
    const auto save_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!written() && std::chrono::steady_clock::now() < save_deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(written()) << read_file(mods_json);

    // Where the thumbnails are, for the screenshot's check; the rows' animations rest first.
    const auto resting = [&] {
        return with_menu([](trelicui::ModMenu* menu) {
            for (trelicui::ModEntrySpacer* spacer : menu->get_mod_entry_spacers()) {
                if (spacer->get_height() != spacer->get_target_height())
                    return false;
            }
            return true;
        });
    };
    const auto rest_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!resting() && std::chrono::steady_clock::now() < rest_deadline)
        frame(run);
    ASSERT_TRUE(resting());
    const nlohmann::json rows = with_menu([](trelicui::ModMenu* menu) {
        nlohmann::json out;
        for (trelicui::ModEntryButton* row : menu->get_mod_entry_buttons()) {
            trelicui::Image* thumb = row->get_view()->get_thumbnail_image();
            out["thumbnails"].push_back({static_cast<int>(thumb->get_absolute_left() + thumb->get_client_width() / 2),
                                         static_cast<int>(thumb->get_absolute_top() + thumb->get_client_height() / 2)});
        }
        trelicui::ModEntryButton* top_row = menu->get_mod_entry_buttons()[0];
        trelicui::Image* thumb = top_row->get_view()->get_thumbnail_image();
        // Inside the row, right of its thumbnail and its text: the row's own background.
        out["beside_dropped"] = {static_cast<int>(top_row->get_absolute_left() + top_row->get_client_width() - 6),
                                 static_cast<int>(thumb->get_absolute_top() + 6)};
        return out;
    });
    write_file(run_folder / RowsName, rows.dump());
    const fs::path shot = run_folder / ShotName;
    Vexo::requestScreenshot(shot.string());
    frame(run);
    for (int attempt = 0; attempt < 500 && !fs::exists(shot); ++attempt) {
        frame(run);
    }
    EXPECT_TRUE(fs::exists(shot));

    trelicui::hide_all_contexts();
    run.end();
    Vexo::setRenderHooks(nullptr, nullptr, nullptr);
    {
        std::lock_guard lock(trelic::mods::mod_context_mutex());
        trelic::mods::mod_context().set_mods_json_path({});
    }
}

} // namespace
} // namespace mod_menu_window_test
