// The options array of a "config_schema" of any contents, read in its two passes into a
// store: every accepted number option has its default inside its range, every enum
// default names one of its choices (or is 0 without any), and values set afterwards
// re-evaluate the dependencies without failing.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "trelic/mods/mod_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const nlohmann::json options = nlohmann::json::parse(data, data + size, nullptr, false, false);
    if (options.is_discarded() || !options.is_array()) {
        return 0;
    }
    trelic::config::Config store;
    std::string param;
    for (const nlohmann::json& element : options) {
        if (trelic::mods::parse_config_option(element, &store, param) != trelic::mods::ModOpenError::Good) {
            return 0;
        }
    }
    for (const nlohmann::json& element : options) {
        if (trelic::mods::parse_option_dependencies(element, store, param) != trelic::mods::ModOpenError::Good) {
            return 0;
        }
    }
    for (const trelic::config::ConfigOption& option : store.get_schema().options) {
        if (const auto* number = std::get_if<trelic::config::NumberOptionData>(&option.data)) {
            FUZZ_CHECK(number->min <= number->default_value && number->default_value <= number->max);
            FUZZ_CHECK(number->step >= 0.0);
        } else if (const auto* choices = std::get_if<trelic::config::EnumOptionData>(&option.data)) {
            FUZZ_CHECK(choices->default_value < choices->options.size() ||
                       (choices->options.empty() && choices->default_value == 0));
        }
        store.set_option_value(option.id, trelic::config::default_option_value(option));
    }
    return 0;
}
