// The installer's view of a package the player hands it, cut while it is open (the
// download still being written, or another copy put over it): the entries past the cut
// fail their reads with a line, where reading them from the mapping raised SIGBUS; the
// entry before the cut reads. In a child, which the signal would end.
#include "mods/mod_package_archive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "mod_package_files.h"
#include "temp_folder.h"

namespace mod_package_archive_test {
namespace {

namespace fs = std::filesystem;

TEST(ModPackageArchiveCutWhileOpen, EntriesPastTheCutFailTheirReadsAndTheInstallerGoesOn) {
    test::TempFolder folder{"mod-archive-cut-"};
    const fs::path package = folder.path() / "cut.tlm";
    const std::string manifest = "{\"id\": \"cut\"}";
    const std::string code(300 * 1024, 'c');
    test::write_stored_zip(package, {{"mod.json", manifest}, {"mod_binary.bin", code}});
    // A death test run afresh: earlier tests of this program leave threads, and a fork
    // of this process could wait for ever on a lock one of them held.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto read_after_the_cut = [&] {
        const std::unique_ptr<trelicui::ModPackageArchive> archive = trelicui::ModPackageArchive::open_file(package);
        if (archive == nullptr) {
            std::exit(2);
        }
        fs::resize_file(package, 4096);
        std::vector<uint8_t> first;
        std::vector<uint8_t> second;
        const bool manifest_read =
            archive->read_file("mod.json", first) && std::string(first.begin(), first.end()) == manifest;
        const bool code_read = archive->read_file("mod_binary.bin", second);
        fs::remove_all(folder.path()); // the child's own folder: exit() runs no destructor
        std::exit(manifest_read && !code_read ? 0 : 3);
    };
    EXPECT_EXIT(read_after_the_cut(), testing::ExitedWithCode(0),
                "Mod package cut\\.tlm: zip entry mod_binary\\.bin cannot be read: the file was cut short since it "
                "was opened; it is skipped\\.\n$");
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace
} // namespace mod_package_archive_test
