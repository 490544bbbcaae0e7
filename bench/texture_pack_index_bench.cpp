// Opening a texture pack of 2,000 replacements: the texture cache's load of the pack
// (the database parsed, every database path checked in the pack, the file names keyed,
// the index built, the cached textures looked up again), as a folder and as a zip,
// against walking the same pack's files and reading its database without indexing
// them (the baseline of each group).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "renderer/shaders/shader_library.h"
#include "renderer/textures/pack_file_system_directory.h"
#include "renderer/textures/pack_file_system_zip.h"
#include "renderer/textures/texture_cache.h"
#include "temp_folder.h"
#include "texture_cache_device.h"
#include "zip_archive_builder.h"

namespace texture_pack_index_bench {
namespace {

namespace fs = std::filesystem;

constexpr int entry_count = 2000;

/// Half the textures name their file, half are found by the file's hash name, in
/// folders of 100; one file in ten also has an unused neighbour that no texture names.
struct Pack {
    test::TempFolder folder{"vexo-pack-index-bench-"};
    fs::path directory;
    fs::path archive;
    size_t files = 0;

    Pack() {
        directory = folder.path() / "pack";
        std::vector<test::ZipBuilderEntry> entries;
        nlohmann::json textures = nlohmann::json::array();
        auto add = [&](const std::string& name, const std::string& bytes) {
            const fs::path path = directory / name;
            fs::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << bytes;
            entries.push_back(test::storedEntry(name, bytes));
            files++;
        };
        for (int k = 0; k < entry_count; k++) {
            char hash[17];
            std::snprintf(hash, sizeof(hash), "%016llx", 0x1000000000ull + static_cast<unsigned long long>(k) * 7919);
            const std::string folderName = "textures/" + std::to_string(k / 100) + "/";
            const bool named = k % 2 == 0;
            const std::string file = folderName + (named ? "tex" + std::to_string(k) : std::string(hash)) + ".png";
            add(file, "image " + file);
            if (k % 10 == 0) {
                add(folderName + "spare" + std::to_string(k) + ".png", "spare");
            }
            // One named texture in ten spells its file's name in another case.
            const std::string stem = k % 20 == 0 ? "Tex" : "tex";
            textures.push_back({{"path", named ? folderName + stem + std::to_string(k) : std::string()},
                                {"hashes", {{"vexo", hash}, {"rice", ""}}},
                                {"operation", k % 3 == 0 ? "stream" : "auto"},
                                {"shift", "auto"}});
        }
        const nlohmann::json database = {
            {"configuration", {{"configurationVersion", 3}, {"hashVersion", 5}}},
            {"operationFilters", {{{"wildcard", "textures/1*"}, {"operation", "stall"}}}},
            {"textures", textures}};
        add("vexo.json", database.dump(4));
        archive = folder.path() / "pack.vxz";
        std::ofstream(archive, std::ios::binary) << test::buildZip(entries);
    }
};

Pack& pack() {
    static Pack made;
    return made;
}

/// A texture cache on the logging device, with a few textures cached so that the
/// load's final lookup has work.
struct Cache {
    test::TextureCacheWorkers workers;
    Vexo::ShaderLibrary library{false, false};
    Vexo::TextureCache cache{&workers.direct, &workers.copy, 1, &library};

    Cache() {
        for (uint64_t hash = 1; hash <= 64; hash++) {
            cache.queueTMEMUpload(hash, 0, nullptr, 0, 8, 8, 0, {}, false);
        }
        cache.waitForUploads();
    }
};

// What the index build reads of the pack besides its own work: every file's name and
// the database's bytes.
size_t walk(Vexo::FileSystem& files) {
    size_t names = 0;
    const auto end = files.end();
    for (auto it = files.begin(); !it->compare(*end); it->increment()) {
        names += it->value().size();
    }
    std::string database(files.getSize("vexo.json"), '\0');
    files.load("vexo.json", database.data(), database.size());
    benchmark::DoNotOptimize(database.data());
    return names;
}

void walk_folder(benchmark::State& state) {
    Pack& p = pack();
    for (auto _ : state) {
        Vexo::FileSystemDirectory files(p.directory);
        benchmark::DoNotOptimize(walk(files));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * entry_count);
}

void walk_zip(benchmark::State& state) {
    Pack& p = pack();
    for (auto _ : state) {
        std::unique_ptr<Vexo::FileSystemZip> files = Vexo::FileSystemZip::openArchive(p.archive, "");
        if (files == nullptr) {
            state.SkipWithError("the archive did not open");
            return;
        }
        benchmark::DoNotOptimize(walk(*files));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * entry_count);
}

void load_pack(benchmark::State& state, const fs::path& location) {
    Cache cache;
    for (auto _ : state) {
        if (!cache.cache.loadReplacementDirectories({{location, ""}})) {
            state.SkipWithError("the pack did not load");
            return;
        }
    }
    const bool indexed = [&] {
        std::lock_guard lock(cache.cache.textureLock());
        const auto& indexes = cache.cache.map().replacementRegistry.packIndexes;
        return indexes.size() == 1 && indexes[0].size() == entry_count;
    }();
    if (!indexed) {
        state.SkipWithError("the index does not hold every entry");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * entry_count);
}

void load_folder(benchmark::State& state) { load_pack(state, pack().directory); }
void load_zip(benchmark::State& state) { load_pack(state, pack().archive); }

} // namespace
} // namespace texture_pack_index_bench

BENCHMARK(texture_pack_index_bench::walk_folder)->Name("pack_index_folder:baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(texture_pack_index_bench::load_folder)->Name("pack_index_folder:subject")->Unit(benchmark::kMillisecond);
BENCHMARK(texture_pack_index_bench::walk_zip)->Name("pack_index_zip:baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(texture_pack_index_bench::load_zip)->Name("pack_index_zip:subject")->Unit(benchmark::kMillisecond);
