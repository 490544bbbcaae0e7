// The option store's files: a settings page's file and a mod's configuration file of
// any contents, each with a ".bak", loaded into stores with every option type, a
// custom reader and writer, and dependencies; then saved and loaded once more.
// Input: one byte (bit 0: page or mod; bit 1: a confirming page), then the main file
// and its ".bak" (fuzz::split_input); an empty part stands for a missing file.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "trelic/config/config.h"
#include "trelic/game_registry.h"

namespace {

using trelic::config::Config;
using trelic::config::EnumOption;
using trelic::config::OptionValue;

void add_every_kind_of_option(Config& config) {
    const std::vector<EnumOption> choices = {{0, "off", "Off"}, {1, "low", "Low"}, {7, "high", "High"}};
    config.add_enum_option("quality", "Quality", "", choices, 1);
    config.add_number_option("laps", "Laps", "", 1.0, 99.0, 1.0, 0, false, 3.0);
    config.add_number_option("volume", "Volume", "", -1.5, 1.5, 0.1, 2, false, 0.5);
    config.add_percent_option("bright", "Brightness", "", 80.0);
    config.add_string_option("name", "Name", "", "Player");
    config.add_bool_option("vsync", "V-Sync", "", true);
    config.add_bool_option("secret", "Secret", "", false, true);
    config.add_option_disabled_dependency("laps", "vsync", {OptionValue(false)});
    config.add_option_hidden_dependency("name", "quality", {OptionValue(uint32_t{0}), OptionValue(uint32_t{7})});
    // A file form of its own: a code number stored as "#<hex>".
    config.add_number_option("code", "Code", "", 0.0, 65535.0, 1.0, 0, false, 16.0);
    config.set_option_json_reader("code", [](const nlohmann::json& value) -> OptionValue {
        const std::string& text = value.get_ref<const std::string&>();
        if (text.size() < 2 || text[0] != '#') {
            return {};
        }
        return static_cast<double>(std::stoul(text.substr(1), nullptr, 16) & 0xFFFF);
    });
    config.set_option_json_writer("code", [](const OptionValue& value) {
        char text[16];
        std::snprintf(text, sizeof text, "#%X", static_cast<unsigned>(std::get<double>(value)));
        return nlohmann::json(text);
    });
}

Config make_store(bool mod, bool confirming) {
    if (mod) {
        Config config;
        config.set_mod_id("fuzz_mod");
        config.set_mod_version("1.2.3");
        add_every_kind_of_option(config);
        return config;
    }
    Config config("Fuzz", "fuzz_page", confirming);
    add_every_kind_of_option(config);
    return config;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    trelic::register_config_path(fuzz::scratch_folder());
    std::filesystem::create_directories(Config::get_config_folder(true));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool mod = (data[0] & 1) != 0;
    const bool confirming = (data[0] & 2) != 0;
    const fuzz::SplitInput files = fuzz::split_input({data + 1, size - 1});

    Config store = make_store(mod, confirming);
    const std::filesystem::path path = store.get_config_file_path();
    std::filesystem::path backup = path;
    backup += ".bak";
    fuzz::write_or_remove_file(path, files.first);
    fuzz::write_or_remove_file(backup, files.second);
    if (!store.load_config()) {
        return 0;
    }

    // Whatever was read, what the store writes reads back to the same values.
    store.apply_and_save();
    const nlohmann::json written = store.to_json();
    Config reloaded = make_store(mod, confirming);
    FUZZ_CHECK(reloaded.load_config());
    FUZZ_CHECK(reloaded.to_json() == written);
    return 0;
}
