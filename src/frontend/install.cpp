/*
 * Sets up the program's identity, default bindings and settings pages, then brings the stored
 * controls in. Each helper fills one page: it creates the tab, adds options that start from the
 * values now in force or from a fixed default, and ties changes to callbacks. install runs them in
 * a fixed order: bindings before any page exists, all pages before finalize, and after it the
 * steps that work with the finished configuration. The controls file comes last, with an import of
 * older bindings when it was missing.
 */
#include "qev/frontend/install.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pallix/graphics_config.h"
#include "qev/app/first_run.h"
#include "qev/cheats/cheats.h"
#include "qev/frontend/default_bindings.h"
#include "qev/frontend/legacy_bindings_import.h"
#include "qev/frontend/option_callbacks.h"
#include "qev/frontend/ui_trace.h"
#include "qev/input/input_config.h"
#include "trelicinput/profiles_file.h"
#include "qev/input/sdl_event_dispatch.h"
#include "trelic/game_registry.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/player_assignment.h"
#include "trelicui/config_modal.h"
#include "trelicui/config_page_controls.h"
#include "trelicui/controls_tab.h"
#include "trelicui/general_config.h"
#include "trelicui/graphics_config.h"
#include "trelicui/launcher_menu.h"
#include "trelicui/mods_tab.h"
#include "trelicui/primary_font.h"
#include "trelicui/program_config.h"
#include "trelicui/sound_config.h"

namespace qev::frontend {

namespace {

using trelic::config::EnumOption;

// One list per option, the same text as stored name and label, values from 0.
std::vector<EnumOption> choices(std::initializer_list<const char*> texts) {
    // A value is just the text's position: Auto, On, Off become 0, 1, 2. Where a caller casts an
    // enum for the starting value, the texts must follow that enum's order, and a text put in the
    // middle renumbers those after it. Rewording one also changes its stored name.
    std::vector<EnumOption> list;
    uint32_t value = 0;
    for (const char* text : texts) {
        list.push_back({value++, text, text});
    }
    return list;
}

// The value is an index, not the factor: 1.5x is 1 and 4x is 3.
const std::vector<EnumOption> draw_distance_choices = choices({"1x", "1.5x", "2x", "4x"});

// The pieces join into one string with nothing between them, so each needs its own closing space;
// one colour tag is even split across two pieces and relies on it.
constexpr const char* draw_distance_description =
    "How far into the distance the game draws. The original hardware drew 300 units ahead; the higher settings "
    "extend that, and extend the distance the game submits scenery for to match, so it stops appearing out of the "
    "fog. <trelic-color primary>1.5x</trelic-color> is the highest setting verified not to drop objects; above it, "
    "courses with long views can make cars and trees disappear for a moment, and <trelic-color "
    "primary>Thornmere</trelic-color> is automatically limited to 1.5x whatever you pick here.";

// Must create the tab before the lookup of "graphics" by name at the end. The two enum options
// start from the renderer's present settings, so the page opens on what is in force.
void add_graphics_options() {
    trelic::config::Config& graphics = trelicui::config::create_graphics_tab("Graphics");
    graphics.add_enum_option("divot_option", "VI Divot Filter",
                             "Applies the N64 video filter that reduces small seams in the picture.",
                             choices({"Auto", "On", "Off"}),
                             static_cast<uint32_t>(pallix::renderer::get_graphics_config().divot_option));
    // The list order sets the values (Crop 0, Stretch 1, Pillarbox 2), not the order in which the
    // description names them.
    graphics.add_enum_option("present_fill_mode", "Window Fit",
                             "Pillarbox preserves the whole picture. Crop fills the window by trimming it. Stretch "
                             "fills the window by changing its proportions.",
                             choices({"Crop", "Stretch", "Pillarbox"}),
                             static_cast<uint32_t>(pallix::renderer::get_graphics_config().present_fill_mode));
    // These ids must match the ones added above; each callback is made for its own id.
    for (const char* id : {"divot_option", "present_fill_mode"}) {
        graphics.set_option_change_callback(id, make_graphics_option_callback(id));
    }
    graphics.set_option_json_reader("hr_option", parse_hr_option);
    // The port reads graphics.json before the settings pages and says what it refused.
    graphics.set_refusals_said_elsewhere();
    // Starts at 0, which is 1x, and gets no change callback here: install applies it once after
    // finalize, and the input UI services carry apply_draw_distance as well.
    trelicui::config::get_config("graphics")
        .add_enum_option("draw_distance", "Draw Distance", draw_distance_description, draw_distance_choices, 0);
}

void add_sound_options() {
    trelic::config::Config& sound = trelicui::config::create_sound_tab("Sound");
    sound.set_option_change_callback("main_volume", on_main_volume_changed);
    sound.add_bool_option("mute_unfocused", "Mute When Not In Focus",
                          "Silences the game while another window has focus.", true);
    sound.set_option_change_callback("mute_unfocused", on_mute_unfocused_changed);
}

// Ports count from 0 but players from 1: port 0 becomes player_1_pak, while its callback still
// gets 0. The stored configuration is read once, before the loop, so all ports start from the same
// state.
void add_accessory_options() {
    trelic::config::Config& accessories = trelicui::config::create_config_tab("Accessories", "accessories", true);
    const input_config::InputConfig stored = input_config::get_saved_input_config();
    for (uint32_t port = 0; port < input_config::port_count; ++port) {
        const std::string number = std::to_string(port + 1);
        const std::string id = "player_" + number + "_pak";
        accessories.add_enum_option(id, "Player " + number + " Pak",
                                    "Controller Pak stores race records and ghosts. Rumble Pak enables force "
                                    "feedback. None removes the accessory.",
                                    choices({"None", "Controller Pak", "Rumble Pak"}),
                                    static_cast<uint32_t>(stored.ports[port].pak));
        accessories.set_option_change_callback(id, make_pak_option_callback(port));
    }
}

// An option's id is the same id that cheats.cfg uses as its key. The switches start from the
// cheats' state at this moment, so saved choices show as starting values only if they were loaded
// earlier.
void add_cheat_options() {
    trelic::config::Config& cheat_config = trelicui::config::create_config_tab("Cheats", "cheats", true);
    for (unsigned index = 0; index < cheats::cheat_count; ++index) {
        const cheats::CheatInfo* cheat = cheats::get_cheat(static_cast<int>(index));
        cheat_config.add_bool_option(cheat->id, cheat->name, cheat->description, cheats::is_cheat_enabled(index));
        cheat_config.set_option_change_callback(cheat->id, make_cheat_option_callback(index));
    }
}

// controls.json, created from input.json's bindings on the first run after the older format.
bool load_controls_profiles() {
    const std::filesystem::path path = trelic::get_config_path() / "controls.json";
    // Asked before anything below can create the file; afterwards the answer could no longer tell
    // whether an import is due.
    const bool missing = !std::filesystem::exists(path);
    // The settings pages' load just read the file and said what it refused.
    const bool loaded = trelicinput::load_profiles(path, trelicinput::Refusals::unsaid);
    // A missing file on a first run is a new user, who keeps the defaults; on a later run it means
    // settings from the older format, whose bindings are brought over.
    if (missing && !is_first_run()) {
        import_legacy_bindings();
    }
    // Tells only how the load went; an import does not change it.
    return loaded;
}

} // namespace

void install() {
    // Comes before the first trace line, so that "install: begin" already goes to the redirected
    // output.
    redirect_ui_trace_if_asked();
    trace_ui("install: begin");
    trelicui::programconfig::set_program_name("Vantor Rally Grand Tour!");
    trelicui::programconfig::set_program_id("qev.n64.us");
    trelicui::register_primary_font("LatoLatin-Regular.ttf", "LatoLatin");
    trelicui::register_launcher_init_callback(build_launcher_content);

    // Both default tables go in before any page is created, because the library refuses new
    // defaults once one has been read.
    register_default_controller_mappings();
    trelicinput::set_controller_profile_created_callback(apply_raphnet_profile_bindings);
    trelicinput::set_controller_default_override(raphnet_default_binding);
    register_default_keyboard_mappings();
    trelicinput::set_player_counts(1, 4);

    trelicui::config::create_general_tab({true, false, false}, "General");
    add_graphics_options();
    add_sound_options();
    trelicui::config::create_controls_tab("Controls");
    trelicui::register_auto_configure_callback(request_auto_configure);
    add_accessory_options();
    trelicui::config::create_mods_tab("Mods");
    add_cheat_options();

    // Every page and option has to be added above this call.
    trelicui::config::finalize();
    apply_draw_distance();
    // The load runs as part of the trace call's argument, so it happens whether or not tracing is
    // on; removing this line would also drop the stored controls and the import.
    trace_ui(load_controls_profiles() ? "controls config loaded" : "controls config created from defaults");
    trace_ui("install: done");
}

} // namespace qev::frontend
