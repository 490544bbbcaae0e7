// Texture packs as a user may leave them: the pack itself (a zip cut short or of other
// bytes, a link to nothing, to itself, to a pipe or a device), and inside a folder pack
// the database, the low-mip cache and a preloaded image each replaced by an empty file,
// a folder, a pipe, a link to a pipe, to a device or to itself, or a sparse file larger
// than memory. A pack that cannot be opened is refused with its message; a file of a
// pack that cannot be read is named with its reason while the rest of the pack loads;
// nothing blocks and nothing the user left is changed. As root no permission denies a
// read, so unreadable files are made with links that loop instead.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb_image_write.h>

#include "../support/texture_cache_device.h"
#include "../support/zip_archive_builder.h"
#include "child_process.h"
#include "file_stand_ins.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/textures/pack_file_system_zip.h"
#include "renderer/textures/texture_cache.h"
#include "temp_folder.h"

namespace texture_pack_damage_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Vexo::PackSource;

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string pngOf(int width, int height) {
    std::vector<uint8_t> rgba(size_t(width) * height * 4, 0x80);
    std::string file;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<char*>(data), size_t(size));
        },
        &file, width, height, 4, rgba.data(), width * 4);
    return file;
}

json databaseWithPreload() {
    json preloaded = {{"path", "first"},
                      {"hashes", {{"vexo", "00000000000000a1"}, {"rice", ""}}},
                      {"operation", "preload"},
                      {"shift", "auto"}};
    return {{"configuration", {{"configurationVersion", 3}, {"hashVersion", 5}, {"defaultShift", "none"}}},
            {"textures", {preloaded}}};
}

void makeLoop(const fs::path& path) {
    fs::create_symlink(path.filename(), path);
}

void makeLinkToPipe(const fs::path& path) {
    test::make_fifo_stand_in(path.parent_path().parent_path() / (path.filename().string() + ".pipe"));
    fs::create_symlink(path.parent_path().parent_path() / (path.filename().string() + ".pipe"), path);
}

struct Damage {
    const char* description;
    void (*make)(const fs::path& path);
    const char* reason; // empty: passed over as a file the pack does not have
    // The pack's listing, which the database's entries are matched against, leaves out
    // what leads to no file: an image there is as missing, not as unreadable.
    bool listed = true;
};

const char* const unreadable = "empty, or not a file that can be read";

const Damage damages[] = {
    {"an empty file", [](const fs::path& path) { writeFile(path, ""); }, unreadable},
    {"a folder", test::make_folder_stand_in, unreadable},
    {"a FIFO with no writer", test::make_fifo_stand_in, unreadable},
    {"a link to a FIFO with no writer", makeLinkToPipe, unreadable},
    {"a link to /dev/zero", test::make_endless_device_stand_in, unreadable},
    {"a link to itself (unreadable)", makeLoop, unreadable, false},
    {"a link to nothing", [](const fs::path& path) { fs::create_symlink(path.filename().string() + ".gone", path); },
     "", false},
    {"a 64 GiB sparse file", test::make_huge_sparse_stand_in, "larger than 4 GiB, the most a pack file may hold"},
};

class TexturePackDamage : public ::testing::Test {
protected:
    test::TempFolder folder{"vexo-pack-damage-"};
    test::TextureCacheWorkers workers;
    Vexo::ShaderLibrary library{false, false};
    std::unique_ptr<Vexo::TextureCache> cache =
        std::make_unique<Vexo::TextureCache>(&workers.direct, &workers.copy, 1, &library);

    // Loads on its own thread, so that a read blocked on a pipe fails the test instead
    // of hanging it; such pipes are then given a writer so that the load can end.
    bool load(const std::vector<PackSource>& sources, std::string& messages) {
        ::testing::internal::CaptureStderr();
        auto loading = std::async(std::launch::async, [&] { return cache->loadReplacementDirectories(sources); });
        if (loading.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            ADD_FAILURE() << "the load blocked";
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.path())) {
                if (entry.is_fifo()) {
                    ::close(::open(entry.path().c_str(), O_WRONLY | O_NONBLOCK));
                }
            }
        }
        const bool loaded = loading.get();
        messages = ::testing::internal::GetCapturedStderr();
        return loaded;
    }

    /// Returns once the upload thread has applied everything handed to it before.
    void flushUploadThread() {
        static uint64_t marker = 0xF1006000;
        cache->queueTMEMUpload(++marker, 0, nullptr, 0, 1, 1, 0, {}, false);
        cache->waitForUploads();
    }

    template <typename F>
    auto withRegistry(F f) {
        std::lock_guard lock(cache->textureLock());
        return f(cache->map().replacementRegistry);
    }
};

TEST_F(TexturePackDamage, APackThatCannotBeOpenedIsRefusedWithItsMessage) {
    const std::string zip = test::buildZip(
        {test::storedEntry("vexo.json", databaseWithPreload().dump()), test::storedEntry("first.png", pngOf(4, 2))});
    const std::string unknown = "Failed to identify what type of filesystem the path is.\n";
    const std::string notAZip = "Failed to load file system as a pack for replacements.\n";
    const struct {
        const char* description;
        void (*make)(const fs::path& path, const std::string& zip);
        std::string message;
    } cases[] = {
        {"a zip cut in half", [](const fs::path& p, const std::string& z) { writeFile(p, z.substr(0, z.size() / 2)); },
         notAZip},
        {"a zip without its last byte",
         [](const fs::path& p, const std::string& z) { writeFile(p, z.substr(0, z.size() - 1)); }, notAZip},
        {"an empty file", [](const fs::path& p, const std::string&) { writeFile(p, ""); }, notAZip},
        {"a file of other bytes", [](const fs::path& p, const std::string&) { writeFile(p, std::string(300, 'x')); },
         notAZip},
        {"a link to nothing",
         [](const fs::path& p, const std::string&) { fs::create_symlink(p.parent_path() / "gone.zip", p); }, unknown},
        {"a link to itself (unreadable)", [](const fs::path& p, const std::string&) { makeLoop(p); }, unknown},
        {"a FIFO with no writer", [](const fs::path& p, const std::string&) { test::make_fifo_stand_in(p); }, unknown},
        {"a link to /dev/zero", [](const fs::path& p, const std::string&) { test::make_endless_device_stand_in(p); },
         unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        const fs::path pack = folder.path() / "packs" / "pack.zip";
        fs::remove_all(pack.parent_path());
        fs::create_directories(pack.parent_path());
        c.make(pack, zip);
        const std::string before = test::fingerprint(pack);
        std::string messages;
        EXPECT_FALSE(load({{pack, ""}}, messages));
        EXPECT_TRUE(messages.ends_with(c.message)) << messages;
        withRegistry([](Vexo::ReplacementRegistry& registry) { EXPECT_TRUE(registry.fileSystems.empty()); });
        EXPECT_FALSE(cache->hasReplacement(0xa1));
        EXPECT_EQ(test::fingerprint(pack), before);
    }
}

TEST_F(TexturePackDamage, AFileOfAFolderPackThatCannotBeReadIsNamedAndTheRestOfThePackLoads) {
    const struct {
        const char* file;
        const char* afterReason; // what the loader says after the reason
    } roles[] = {
        {"vexo.json", ""},
        {"vexo-low-mip-cache.bin", "Failed to load low mip cache.\n"},
        {"first.png", ""},
    };
    for (const auto& role : roles) {
        for (const Damage& damage : damages) {
            SCOPED_TRACE(std::string(role.file) + " is " + damage.description);
            const fs::path pack = folder.path() / "packs" / "pack";
            fs::remove_all(folder.path() / "packs");
            fs::create_directories(pack);
            if (std::string_view(role.file) != "vexo.json") {
                writeFile(pack / "vexo.json", databaseWithPreload().dump());
            }
            if (std::string_view(role.file) != "first.png") {
                writeFile(pack / "first.png", pngOf(4, 2));
            }
            damage.make(pack / role.file);
            const std::string before = test::fingerprint(pack / role.file);

            const bool isImage = std::string_view(role.file) == "first.png";
            const bool said = *damage.reason != '\0' && (damage.listed || !isImage);
            std::string messages;
            ASSERT_TRUE(load({{pack, ""}}, messages)) << messages;
            EXPECT_EQ(messages,
                      said ? pack.string() + ": " + role.file + ": " + damage.reason + "\n" + role.afterReason : "");
            flushUploadThread();
            withRegistry([&](Vexo::ReplacementRegistry& registry) {
                ASSERT_EQ(registry.fileSystems.size(), 1u);
                EXPECT_TRUE(registry.editable);
                // Without its database, or without a file for its one entry, the pack
                // replaces nothing; the image that cannot be read is never made.
                const bool indexed = std::string_view(role.file) != "vexo.json" && (damage.listed || !isImage);
                EXPECT_EQ(registry.packIndexes[0].count(0xa1), indexed ? 1u : 0u);
                EXPECT_EQ(registry.findLoaded(0, "first.png") != nullptr,
                          std::string_view(role.file) == "vexo-low-mip-cache.bin");
            });
            EXPECT_EQ(test::fingerprint(pack / role.file), before);
        }
    }
}

// A zip pack cut while it is open, as copying another pack over it does: the entries
// past the cut fail their reads with a message, where reading them from the mapping
// raised SIGBUS; the entry before the cut still reads. In a child, which the signal
// would end.
TEST(TexturePackCutWhileOpen, EntriesPastTheCutFailTheirReadsAndTheProgramGoesOn) {
    test::TempFolder folder{"vexo-pack-cut-"};
    const fs::path pack = folder.path() / "pack.vxz";
    const std::string first(100, 'a');
    std::string stored(256 * 1024, '\0');
    std::string deflated(256 * 1024, '\0');
    for (size_t i = 0; i < stored.size(); i++) {
        stored[i] = static_cast<char>(i * 7 + i / 4096);
        deflated[i] = static_cast<char>(i % 251 < 128 ? i / 1024 : 'z');
    }
    writeFile(pack, test::buildZip({test::storedEntry("first.png", first), test::storedEntry("stored.dds", stored),
                                    test::deflatedEntry("deflated.dds", deflated)}));
    const std::string label = "Texture pack " + pack.string() + ": zip entry ";
    const std::string cut = " cannot be read: the file was cut short since it was opened; it is skipped.\n";
    const test::ChildResult result = test::run_in_child([&] {
        const std::unique_ptr<Vexo::FileSystemZip> zip = Vexo::FileSystemZip::openArchive(pack, "");
        if (zip == nullptr) {
            std::exit(2);
        }
        fs::resize_file(pack, 4096);
        std::vector<uint8_t> bytes(deflated.size());
        const bool firstRead = zip->load("first.png", bytes.data(), first.size()) &&
                               std::string(bytes.begin(), bytes.begin() + 100) == first;
        const bool storedRead = zip->load("stored.dds", bytes.data(), stored.size());
        const bool deflatedRead = zip->load("deflated.dds", bytes.data(), deflated.size());
        std::exit(firstRead && !storedRead && !deflatedRead ? 0 : 3);
    });
    EXPECT_TRUE(test::exited_with(result, 0, "^" + label + "stored.dds" + cut + label + "deflated.dds" + cut + "$"));
}

} // namespace
} // namespace texture_pack_damage_test
