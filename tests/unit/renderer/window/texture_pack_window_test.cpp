// A texture pack on screen: the first picture drawn by the renderer application on
// lavapipe, in its own window under the private X server, with a folder pack whose
// entry replaces the textured rectangle's texture by its hash. The pack's image is
// four times the original's size and striped at a finer step than the original's
// texels; it streams in on the cache's stream threads, the screenshot shows its
// stripes where the rectangle was, every other shape unchanged, and once the pack is
// removed the next screenshot shows the original texture again. Each application is a
// fresh process of this binary with the validation layer logging to a file that must
// stay empty: the first finds the rectangle's texture hash, the second draws the pack.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "../support/png_file_builder.h"
#include "child_process.h"
#include "environment_value.h"
#include "first_picture_application.h"
#include "first_picture_check.h"
#include "first_picture_ucode.h"
#include "private_xvfb.h"
#include "renderer/app/screenshots.h"
#include "renderer/textures/replacement_database.h"
#include "renderer/textures/texture_cache.h"
#include "temp_folder.h"
#include "vulkan_validation_log.h"

namespace texture_pack_window_test {
namespace {

namespace fs = std::filesystem;
namespace fp = test::first_picture;

constexpr const char* RunFolderVariable = "TEXTURE_PACK_RUN_FOLDER";
constexpr const char* RunModeVariable = "TEXTURE_PACK_RUN_MODE"; // "hash" or "pack"
constexpr const char* HashFile = "texture_hash.txt";
constexpr const char* PackFolder = "pack";
constexpr const char* ReplacedShot = "replaced.png";
constexpr const char* OriginalShot = "original.png";

// The pack's image: 64 x 64 texels in vertical stripes four texels wide, yellow and
// magenta; one texel per framebuffer pixel of the 64-pixel rectangle.
constexpr int PackSide = 64;
constexpr int StripeTexels = 4;
constexpr fp::Rgb Stripes[2] = {{255, 255, 0}, {255, 0, 255}};

std::vector<uint8_t> stripedPNG() {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < PackSide; y++) {
        for (int x = 0; x < PackSide; x++) {
            const fp::Rgb& c = Stripes[(x / StripeTexels) % 2];
            pixels.insert(pixels.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), 255});
        }
    }
    return test::pngFile(PackSide, PackSide, pixels);
}

void runInChild(const fs::path& folder, const char* mode) {
    const fs::path log = folder / (std::string(mode) + "-validation.log");
    test::ChildOptions options;
    for (const auto& [name, value] : test::vulkan_validation_environment(log)) {
        options.set(name, value);
    }
    options.set("DISPLAY", test::shared_xvfb().display())
        .set(RunFolderVariable, folder.string())
        .set(RunModeVariable, mode)
        .time_limit(std::chrono::minutes(2));
    const test::ChildResult run =
        test::run_command({"/proc/self/exe", "--gtest_filter=TexturePackWindowRun.*"}, options);
    ASSERT_TRUE(run.exited_with(0)) << run.describe();
    EXPECT_EQ(run.out.find("[  SKIPPED ]"), std::string::npos) << run.out;
    EXPECT_EQ(test::read_vulkan_validation_log(log), "");
}

// The pack as a player would drop it in: the image named by the hash and a database
// that names it, made by the system's own database writer.
void writePack(const fs::path& folder, const std::string& hash) {
    fs::create_directories(folder);
    const std::vector<uint8_t> png = stripedPNG();
    std::ofstream(folder / (hash + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    Vexo::ReplacementDatabase database;
    database.configuration.defaultShift = Vexo::ReplacementShift::None;
    Vexo::ReplacementTexture texture;
    texture.path = hash + ".png";
    texture.hashes.vexo = hash;
    texture.operation = Vexo::ReplacementOperation::Stream;
    database.addReplacement(texture);
    std::ofstream(folder / "vexo.json") << database.write().dump(4) << "\n";
}

// The screenshot's point for a framebuffer pixel centre: the picture is fitted into the
// window at the largest scale and centred, as the first-picture check maps it.
const stbi_uc* pointOf(const stbi_uc* rgba, int w, int h, double x, double y) {
    const double scale = std::min(w / double(fp::width), h / double(fp::height));
    const double left = (w - fp::width * scale) / 2, top = (h - fp::height * scale) / 2;
    const int px = static_cast<int>(left + x * scale), py = static_cast<int>(top + y * scale);
    return rgba + (size_t(py) * size_t(w) + size_t(px)) * 4;
}

::testing::AssertionResult near(const stbi_uc* p, const fp::Rgb& want) {
    const int got[3] = {p[0], p[1], p[2]};
    const int expected[3] = {want.r, want.g, want.b};
    for (int c = 0; c < 3; c++) {
        if (std::abs(got[c] - expected[c]) > fp::colour_tolerance) {
            return ::testing::AssertionFailure() << "got " << got[0] << "," << got[1] << "," << got[2] << ", want "
                                                 << want.r << "," << want.g << "," << want.b;
        }
    }
    return ::testing::AssertionSuccess();
}

void expectPackShown(const fs::path& shot) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* rgba = stbi_load(shot.string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(rgba, nullptr) << shot;
    // Every stripe, at its two middle pixels, across the rectangle's height.
    for (int stripe = 0; stripe < PackSide / StripeTexels; stripe++) {
        for (const double row : {4.5, 31.5, 59.5}) {
            for (const double inStripe : {1.5, 2.5}) {
                const double x = fp::texrect_left + stripe * StripeTexels + inStripe, y = fp::texrect_top + row;
                EXPECT_TRUE(near(pointOf(rgba, w, h, x, y), Stripes[stripe % 2]))
                    << "stripe " << stripe << " at " << x << "," << y;
            }
        }
    }
    // The other shapes are the first picture's.
    for (const fp::Probe& probe : fp::probes()) {
        if (std::string(probe.what).rfind("texture", 0) != 0) {
            EXPECT_TRUE(near(pointOf(rgba, w, h, probe.x, probe.y), probe.colour)) << probe.what;
        }
    }
    stbi_image_free(rgba);
}

TEST(TexturePackWindow, APackReplacesTheTexturedRectangleAtItsResolutionUntilItIsRemoved) {
    if (test::environment_value(RunFolderVariable) != nullptr) {
        GTEST_SKIP() << "the run itself";
    }
    ASSERT_TRUE(test::shared_xvfb().running());
    test::TempFolder folder("texture-pack-window-");
    runInChild(folder.path(), "hash");
    std::string hash;
    std::ifstream(folder.path() / HashFile) >> hash;
    ASSERT_EQ(hash.size(), 16u) << "the rectangle's texture hash";

    writePack(folder.path() / PackFolder, hash);
    runInChild(folder.path(), "pack");
    expectPackShown(folder.path() / ReplacedShot);
    EXPECT_TRUE(fp::screenshot_shows_first_picture((folder.path() / OriginalShot).string()));
}

// ---- The runs, in child processes that the test above starts ----------------------

// The replacement of the hash's slot, if any.
const Vexo::Texture* replacementOf(Vexo::TextureCache& cache, uint64_t hash) {
    std::lock_guard lock(cache.textureLock());
    const Vexo::TextureMap& map = cache.map();
    const auto slot = map.hashMap.find(hash);
    return slot == map.hashMap.end() ? nullptr : map.replacements[slot->second];
}

void shoot(fp::ApplicationRun& run, const fs::path& shot) {
    Vexo::requestScreenshot(shot.string());
    run.wait_for_present(run.draw_frame());
    // The shot is written by the present thread once the frame's list has executed.
    for (int attempt = 0; attempt < 500 && !fs::exists(shot); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(fs::exists(shot));
}

TEST(TexturePackWindowRun, FindsTheTextureOrDrawsThePack) {
    const char* folder = test::environment_value(RunFolderVariable);
    if (folder == nullptr) {
        GTEST_SKIP() << "runs only as a child of TexturePackWindow";
    }
    const std::string mode = test::environment_value(RunModeVariable);
    fp::register_ucode();
    fp::ApplicationRun run(1);
    ASSERT_EQ(run.setup(), Vexo::Application::SetupResult::Success);
    EXPECT_TRUE(test::vulkan_validation_layer_loaded());
    Vexo::TextureCache& cache = *run.application().textureCache;

    if (mode == "hash") {
        run.wait_for_present(run.draw_frame());
        std::lock_guard lock(cache.textureLock());
        ASSERT_EQ(cache.map().hashMap.size(), 1u) << "the rectangle's is the scene's only texture";
        std::ofstream(fs::path(folder) / HashFile) << Vexo::hashToString(cache.map().hashMap.begin()->first);
        run.end();
        return;
    }

    std::string hashText;
    std::ifstream(fs::path(folder) / HashFile) >> hashText;
    const uint64_t hash = Vexo::parseHash(hashText);
    ASSERT_TRUE(cache.loadReplacementDirectories({{fs::path(folder) / PackFolder, ""}}));
    // The first frame asks for the stream; later frames draw it once it has arrived.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (replacementOf(cache, hash) == nullptr && std::chrono::steady_clock::now() < deadline) {
        run.wait_for_present(run.draw_frame());
    }
    const Vexo::Texture* replacement = replacementOf(cache, hash);
    ASSERT_NE(replacement, nullptr) << "the pack's texture arrived";
    EXPECT_EQ(replacement->width, uint32_t(PackSide));
    EXPECT_EQ(replacement->height, uint32_t(PackSide));
    shoot(run, fs::path(folder) / ReplacedShot);

    cache.clearReplacements();
    EXPECT_EQ(replacementOf(cache, hash), nullptr);
    shoot(run, fs::path(folder) / OriginalShot);
    run.end();
}

} // namespace
} // namespace texture_pack_window_test
