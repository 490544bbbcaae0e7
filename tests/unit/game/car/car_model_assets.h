#pragma once
// The synthetic image's car models as a world's 'QZMD' asset files, each at its model id.
#include <utility>

#include "game/kit/four_cc.h"
#include "module_world.h"
#include "synthetic_rom/car_model_files.h"

namespace test {

inline module_test::AssetFiles car_model_assets() {
    namespace models = synthetic_rom::car_models;
    module_test::AssetFiles files{game::kit::four_cc("QZMD"), {}};
    files.files.resize(models::id_count);
    for (auto& [id, bytes] : models::car_model_files()) {
        files.files[id] = std::move(bytes);
    }
    return files;
}

} // namespace test
