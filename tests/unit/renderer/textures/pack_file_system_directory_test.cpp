// The folder texture pack: the recursive walk that lists files only, reads and sizes,
// names matched regardless of case as packs made on Windows need, canonical paths, and
// paths that would leave the pack; a file that shrank before it was read fails its read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "renderer/textures/pack_file_system_directory.h"
#include "temp_folder.h"

namespace pack_file_system_directory_test {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::multiset<std::string> listed(Vexo::FileSystem& files) {
    std::multiset<std::string> out;
    const auto end = files.end();
    for (auto it = files.begin(); !it->compare(*end); it->increment()) {
        out.insert(it->value());
    }
    return out;
}

std::string loaded(Vexo::FileSystem& files, const std::string& path) {
    std::string bytes(files.getSize(path), '\0');
    EXPECT_TRUE(files.load(path, bytes.data(), bytes.size())) << path;
    return bytes;
}

class FolderPack : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(pack / "vexo.json", "{}");
        writeFile(pack / "Textures" / "Road.DDS", "road bytes");
        writeFile(pack / "textures" / "deep" / "er" / "sky.png", "sky");
        writeFile(folder.path() / "outside.dds", "secret");
        fs::create_directories(pack / "empty");
        fs::create_directory_symlink(folder.path() / "elsewhere", pack / "linked folder");
        writeFile(folder.path() / "elsewhere" / "hidden.dds", "not listed");
        fs::create_symlink(pack / "vexo.json", pack / "link.json");
        fs::create_symlink(folder.path() / "outside.dds", pack / "link.dds");
    }

    test::TempFolder folder{"vexo-folder-pack-"};
    fs::path pack = folder.path() / "pack";
};

TEST_F(FolderPack, TheWalkListsFilesAtEveryDepthButNoFoldersAndNoLinkedFolders) {
    Vexo::FileSystemDirectory files(pack);
    // A link to a file is listed under its target, or where that lies outside the
    // pack, under its own name, which is the one a read takes.
    EXPECT_EQ(listed(files), (std::multiset<std::string>{"vexo.json", "vexo.json", "Textures/Road.DDS",
                                                         "textures/deep/er/sky.png", "link.dds"}));
    // Two end iterators are equal; a fresh walk is not at the end.
    EXPECT_TRUE(files.end()->compare(*Vexo::FileSystemDirectory(pack).end()));
    EXPECT_FALSE(files.begin()->compare(*files.end()));
}

TEST_F(FolderPack, AFolderWithoutFilesEndsTheWalkAtOnce) {
    Vexo::FileSystemDirectory files(pack / "empty");
    EXPECT_TRUE(files.begin()->compare(*files.end()));
    EXPECT_THROW(Vexo::FileSystemDirectory(pack / "missing").begin(), fs::filesystem_error);
}

TEST_F(FolderPack, FilesAreFoundReadAndSizedUnderAnyCase) {
    Vexo::FileSystemDirectory files(pack);
    struct Case {
        const char* asked;
        const char* canonical;
        const char* bytes;
    };
    const Case cases[] = {
        {"Textures/Road.DDS", "Textures/Road.DDS", "road bytes"},
        {"textures/road.dds", "Textures/Road.DDS", "road bytes"},
        {"TEXTURES/DEEP/ER/SKY.PNG", "textures/deep/er/sky.png", "sky"},
        {"./textures/deep/er/sky.png", "textures/deep/er/sky.png", "sky"},
        {"link.json", "vexo.json", "{}"}, // links resolved
        {"LINK.DDS", "link.dds", "secret"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_TRUE(files.exists(c.asked));
        EXPECT_EQ(files.makeCanonical(c.asked), c.canonical);
        EXPECT_EQ(loaded(files, c.asked), c.bytes);
    }
}

TEST_F(FolderPack, MissingFilesAndPathsThatLeaveThePackAreNotFound) {
    Vexo::FileSystemDirectory files(pack);
    const std::string outside = (folder.path() / "outside.dds").string();
    for (const std::string& path : {std::string(), std::string("missing.dds"), std::string("../outside.dds"),
                                    std::string("textures/../../outside.dds"), outside}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(files.exists(path));
        EXPECT_EQ(files.makeCanonical(path), "");
        EXPECT_EQ(files.getSize(path), 0u);
        char byte = 0;
        EXPECT_FALSE(files.load(path, &byte, 1));
    }
    EXPECT_EQ(files.getSize("textures"), 0u); // a folder has no size
}

TEST_F(FolderPack, AFileThatShrankSinceItsSizeWasTakenIsAFailedRead) {
    Vexo::FileSystemDirectory files(pack);
    const std::string path = "textures/deep/er/sky.png";
    std::string buffer(files.getSize(path), '.');
    ASSERT_EQ(buffer.size(), 3u);
    writeFile(pack / path, "s"); // rewritten by the pack's author meanwhile
    EXPECT_FALSE(files.load(path, buffer.data(), buffer.size()));
    // Read at its new size, it loads again.
    buffer.assign(files.getSize(path), '.');
    EXPECT_TRUE(files.load(path, buffer.data(), buffer.size()));
    EXPECT_EQ(buffer, "s");
}

} // namespace
} // namespace pack_file_system_directory_test
