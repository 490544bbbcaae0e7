// The zip texture pack: archives made by the zip tool, by Python's zipfile and field by
// field (Zstandard entries, hostile entries) read back byte for byte; entries that leave
// the pack, reach past the file, overlap or lie about their sizes refused one by one
// with the rest still served; the archive kept alive while a reader holds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../support/zip_archive_builder.h"
#include "child_process.h"
#include "missing_tool.h"
#include "renderer/textures/pack_file_system_zip.h"
#include "temp_folder.h"

namespace pack_file_system_zip_test {
namespace {

namespace fs = std::filesystem;
using test::buildZip;
using test::deflatedEntry;
using test::storedEntry;
using test::zstandardEntry;

// Creates the parent folders first, so nested names such as "textures/ui/Sky.PNG" need no set-up
// by the caller. The stream is a temporary that closes at the end of its statement, so the bytes
// are on disk before a tool or openArchive reads the path. Binary mode keeps newline bytes in
// archives and noise as they are.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The standard fixes the sequence of mt19937, so a size and a seed give the same bytes on each run
// and a failure can be repeated. The bytes lie between 0 and 15, about four bits of content in
// eight, which leaves a compressor something to gain but no long runs. Zero bytes occur, so the
// result must be handled by its length and not as a C string.
std::string noise(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::string out(size, '\0');
    for (char& c : out) {
        c = static_cast<char>(random() % 16); // compressible, not trivially
    }
    return out;
}

// Counterpart of Python's b"stored" * 50, for stating the expected contents of entries the script
// writes.
std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; i++) {
        out += piece;
    }
    return out;
}

// Reads a whole pack through its public interface: the iterator gives the names, getSize the
// buffer length, load the bytes. The three have to agree, since a listed name that cannot be
// loaded at its own stated size fails here. The checks are EXPECTs, so the walk goes on after a
// bad entry and the caller still gets a map to compare.
std::map<std::string, std::string> everything(Vexo::FileSystem& files) {
    std::map<std::string, std::string> out;
    const auto end = files.end();
    // compare() is true when two iterators stand at the same place, hence the negation.
    for (auto it = files.begin(); !it->compare(*end); it->increment()) {
        const std::string name = it->value();
        // For an empty entry this buffer has length zero, and load must still return true.
        std::string bytes(files.getSize(name), '\0');
        EXPECT_TRUE(files.load(name, bytes.data(), bytes.size())) << name;
        // emplace refuses a key it already holds, so a name listed twice is reported instead of
        // being merged silently by the map.
        EXPECT_TRUE(out.emplace(name, bytes).second) << name;
    }
    return out;
}

// Gives each test a folder to write archives in and an open() that hands back the pack together
// with what opening it printed.
class ZipPack : public ::testing::Test {
protected:
    // Writing under the same name replaces the previous file, which lets the table-driven tests
    // reuse "pack.vxz" for each case. In those loops the pack of one case is destroyed at the end
    // of its pass, before the next one is written.
    fs::path write(const std::string& bytes, const std::string& name = "pack.vxz") {
        const fs::path path = folder.path() / name;
        writeFile(path, bytes);
        return path;
    }

    /// Opens the archive and returns what it printed.
    std::unique_ptr<Vexo::FileSystemZip> open(const fs::path& path, std::string& messages,
                                              const std::string& archiveFolder = "") {
        ::testing::internal::CaptureStderr();
        // Nothing but this call stands between starting and ending the capture, so the text is
        // that of opening alone. The string is replaced and not appended to, so a second open()
        // discards the messages of the first.
        auto files = Vexo::FileSystemZip::openArchive(path, archiveFolder);
        messages = ::testing::internal::GetCapturedStderr();
        return files;
    }

    // ASSERT_TRUE returns from this helper alone. After a failed command the test is marked as
    // failed but the caller's next statement still runs.
    void run(const std::vector<std::string>& argv, const fs::path& in) {
        const test::ChildResult result = test::run_command(argv, test::ChildOptions().working_folder(in));
        ASSERT_TRUE(result.exited_with(0)) << result.describe();
    }

    test::TempFolder folder{"vexo-zip-pack-"};
};

TEST_F(ZipPack, ArchivesOfTheZipToolAreReadBackByteForByte) {
    // A non-empty failure text is taken to mean that the tool could not be started; the exit code
    // plays no part in this probe.
    if (test::run_command({"zip", "-v"}).failure.size() > 0) {
        SKIP_OR_FAIL_WITHOUT("the zip tool is missing (Debian package zip)");
    }
    const fs::path source = folder.path() / "source";
    // The set mixes a file in the root, nested folders, a name with capitals, an empty file and
    // one of 70000 bytes, which is more than deflate's 32 KiB window and more than one stored
    // deflate block can hold. Being a std::map, it compares directly with the result of
    // everything().
    const std::map<std::string, std::string> files = {
        {"vexo.json", "{}"},
        {"textures/road.dds", noise(70000, 1)},
        {"textures/ui/Sky.PNG", noise(3000, 2)},
        {"empty.png", ""},
    };
    for (const auto& [name, bytes] : files) {
        writeFile(source / name, bytes);
    }
    // With -r the zip tool records this empty folder as an entry of its own, "no files/". It gives
    // the checks below a folder entry that must be neither listed nor found, with or without its
    // slash.
    fs::create_directories(source / "no files");
    // Stored (-0), deflated (-9), and deflated with zip64 records (-fz).
    for (const char* level : {"-0", "-9", "-fz"}) {
        SCOPED_TRACE(level);
        const fs::path archive = folder.path() / (std::string("tool") + level + ".vxz");
        // Running inside the source folder with "." keeps the entry names relative to the pack
        // root. The archive itself is written one level above, so zip does not meet it while
        // walking the folder.
        run({"zip", "-q", "-r", level, archive.string(), "."}, source);
        std::string messages;
        auto pack = open(archive, messages);
        ASSERT_NE(pack, nullptr);
        EXPECT_EQ(messages, "");
        EXPECT_EQ(everything(*pack), files); // the folders are not listed
        EXPECT_FALSE(pack->exists("no files/"));
        EXPECT_FALSE(pack->exists("no files"));
        // Lookups ignore case, and name the entry as the archive stores it.
        EXPECT_EQ(pack->getSize("TEXTURES/UI/sky.png"), 3000u);
        EXPECT_EQ(pack->makeCanonical("TEXTURES/UI/sky.png"), "textures/ui/Sky.PNG");
        EXPECT_EQ(pack->makeCanonical("not/there.dds"), "not/there.dds");
    }
}

TEST_F(ZipPack, ArchivesOfPythonsZipfileAreReadBackWithTheirOddNames) {
    const fs::path archive = folder.path() / "python.vxz";
    // Backslash names, a duplicate name (the later entry counts), a folder entry, an
    // entry of another method (bzip2), and a pack kept in a folder of the archive.
    const std::string script = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("pack/", b"")
    z.writestr(zipfile.ZipInfo("pack\\win\\a.dds"), b"backslashes", compress_type=zipfile.ZIP_DEFLATED)
    z.writestr("pack/stored.png", b"stored" * 50, compress_type=zipfile.ZIP_STORED)
    z.writestr("pack/twice.dds", b"first", compress_type=zipfile.ZIP_STORED)
    z.writestr("pack/twice.dds", b"second and last" * 10, compress_type=zipfile.ZIP_DEFLATED)
    z.writestr("pack/bzip.dds", b"bzip2" * 10, compress_type=zipfile.ZIP_BZIP2)
    z.writestr("outside.dds", b"not in the pack folder")
    z.writestr("PACK/upper.dds", b"folder named in capitals")
)";
    // With -c, the first argument after the script text is sys.argv[1], the path the script writes
    // to.
    const test::ChildResult result = test::run_command({"python3", "-c", script, archive.string()});
    if (!result.failure.empty()) {
        SKIP_OR_FAIL_WITHOUT("python3 is missing (Debian package python3)");
    }
    // Reached once python3 has started, so a script that exits with an error fails the test and
    // does not count as a missing tool.
    ASSERT_TRUE(result.exited_with(0)) << result.describe();

    std::string messages;
    auto whole = open(archive, messages);
    ASSERT_NE(whole, nullptr);
    // Backslashes in a stored name become slashes when the archive is read, and the lookup then
    // knows the entry by that form and not by the stored one.
    EXPECT_TRUE(whole->exists("pack/win/a.dds"));
    EXPECT_FALSE(whole->exists("pack\\win\\a.dds"));
    EXPECT_TRUE(whole->exists("outside.dds"));

    // Opening with a folder strips "pack/" from the names and leaves out what lies elsewhere. The
    // folder is compared without regard to case, which is why "PACK/upper.dds" turns up as
    // "upper.dds" while "outside.dds" is gone.
    auto pack = open(archive, messages, "pack");
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(messages, "");
    const std::map<std::string, std::string> expected = {
        {"win/a.dds", "backslashes"},
        {"stored.png", repeat("stored", 50)},
        {"twice.dds", repeat("second and last", 10)},
        {"upper.dds", "folder named in capitals"},
    };
    EXPECT_EQ(everything(*pack), expected);
    // The bzip2 entry is dropped without a message, as the empty text above shows. An absent name
    // has size 0, the same answer as an empty file, so exists() is needed to tell the two apart.
    EXPECT_FALSE(pack->exists("bzip.dds"));
    EXPECT_EQ(pack->getSize("bzip.dds"), 0u);
    EXPECT_EQ(pack->makeCanonical("any/path"), "any/path");
}

TEST_F(ZipPack, ZstandardEntriesDecodeWhetherOrNotTheirFramesStateTheSize) {
    // Larger than the 128 KiB a Zstandard block can hold, so decoding has to carry on across
    // blocks.
    const std::string big = noise(200000, 3);
    std::string messages;
    // The false argument leaves the size out of the frame, so "streamed.dds" has its size from the
    // zip directory alone.
    auto files = open(write(buildZip({zstandardEntry("stated.dds", big), zstandardEntry("streamed.dds", big, false),
                                      zstandardEntry("empty.png", ""), deflatedEntry("deflated.dds", big),
                                      storedEntry("stored.dds", "plain")})),
                      messages);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(messages, "");
    EXPECT_EQ(everything(*files), (std::map<std::string, std::string>{{"stated.dds", big},
                                                                      {"streamed.dds", big},
                                                                      {"empty.png", ""},
                                                                      {"deflated.dds", big},
                                                                      {"stored.dds", "plain"}}));
    // A buffer one byte short is refused before anything is written.
    std::string shortBuffer(big.size() - 1, '\0');
    for (const char* name : {"stated.dds", "deflated.dds"}) {
        EXPECT_FALSE(files->load(name, shortBuffer.data(), shortBuffer.size())) << name;
    }
    char byte = 0;
    // The stored entry has five bytes, "plain", and is held to the same rule as the compressed
    // ones.
    EXPECT_FALSE(files->load("stored.dds", &byte, 1));
}

TEST_F(ZipPack, HostileEntriesAreRefusedOneByOneAndTheRestServed) {
    const std::string good = noise(5000, 4);
    // One altered entry together with the ending of the single message it must cause.
    struct Case {
        const char* what;
        test::ZipBuilderEntry entry;
        const char* message; // after "zip entry <name> "
    };
    // Takes the entry by value and changes fields after the builder helper has filled them in, so
    // each case departs from a well-formed entry just where its lambda says.
    auto with = [](test::ZipBuilderEntry entry, auto change) {
        change(entry);
        return entry;
    };
    // Each entry is meant to trip one check. Offset 40 lies among the bytes of good.dds, whose
    // noise stays below 16 and cannot spell the "PK" of a header. The size 0xFFFFFFF0 is just
    // under 0xFFFFFFFF, the value that sends a reader to the zip64 field. A size of 1 << 30 is far
    // beyond what the few bytes of "tiny" could expand to, and 4999 is one less than the 5000 the
    // frame states.
    const std::vector<Case> cases = {
        {"a parent folder", storedEntry("../escape.dds", "x"), "leaves the pack"},
        {"a parent inside", storedEntry("textures/../../escape.dds", "x"), "leaves the pack"},
        {"backslash parents", storedEntry("textures\\..\\..\\escape.dds", "x"), "leaves the pack"},
        {"an absolute path", storedEntry("/etc/escape.dds", "x"), "leaves the pack"},
        {"a drive letter", storedEntry("C:/escape.dds", "x"), "leaves the pack"},
        {"a header past the end",
         with(storedEntry("far.dds", "x"), [](auto& e) { e.localHeaderOffset = 0x7FFFFF00; }),
         "has its local header past the end of the file"},
        {"no header where it points",
         with(storedEntry("inside.dds", "x"), [](auto& e) { e.localHeaderOffset = 40; }),
         "has no local header where the directory says"},
        {"data past the end",
         with(storedEntry("long.dds", "abc"),
              [](auto& e) {
                  // Both sizes are raised to 1048576. Had they differed, the entry could be
                  // refused for a stored size that lies, and the check against the end of the file
                  // would go untested.
                  e.compressedSize = 0x100000;
                  e.size = 0x100000;
              }),
         "has data past the end of the file"},
        {"a stored size that lies", with(storedEntry("stored.dds", "abc"), [](auto& e) { e.size = 4; }),
         "claims a size other than the one it stores"},
        {"an absurd size", with(deflatedEntry("huge.dds", good), [](auto& e) { e.size = 0xFFFFFFF0; }),
         "claims an absurd uncompressed size"},
        {"more than deflate can hold", with(deflatedEntry("bomb.dds", "tiny"), [](auto& e) { e.size = 1u << 30; }),
         "claims more bytes than its deflate data can hold"},
        {"a Zstandard size that lies", with(zstandardEntry("zstd.dds", good), [](auto& e) { e.size = 4999; }),
         "claims a size other than its Zstandard frames give"},
        {"more than Zstandard can hold",
         with(zstandardEntry("zbomb.dds", "tiny", false), [](auto& e) { e.size = 1u << 30; }),
         "claims more bytes than its Zstandard data can hold"},
        {"no Zstandard frame", with(storedEntry("garbage.dds", "not a frame"), [](auto& e) { e.method = 93; }),
         "holds no Zstandard frames"},
        {"encrypted", with(storedEntry("secret.dds", "x"), [](auto& e) { e.flags = 1; }), "is encrypted"},
        // The good entry is first in the file: an entry pointing into it is the intruder.
        {"overlapping data", with(storedEntry("alias.dds", "x"), [](auto& e) { e.localHeaderOffset = 0; }),
         "overlaps another entry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The altered entry stands between two good ones, so last.png shows that reading goes on
        // after a refusal.
        const fs::path path = write(buildZip({storedEntry("good.dds", good), c.entry, storedEntry("last.png", "z")}));
        std::string messages;
        auto files = open(path, messages);
        ASSERT_NE(files, nullptr);
        std::string name = c.entry.name;
        // Messages give the name after its backslashes have been turned, so
        // "textures\..\..\escape.dds" is expected as "textures/../../escape.dds".
        std::replace(name.begin(), name.end(), '\\', '/');
        // The whole text is compared, so a second message, or one that blames a good entry, fails
        // the case too.
        EXPECT_EQ(messages, "Texture pack " + path.string() + ": zip entry " + name + " " + c.message +
                                "; it is skipped.\n");
        EXPECT_EQ(everything(*files), (std::map<std::string, std::string>{{"good.dds", good}, {"last.png", "z"}}));
        EXPECT_FALSE(files->exists(name));
    }
}

TEST_F(ZipPack, ADeflateOrZstandardEntryDecodingToAnotherSizeFailsItsLoad) {
    const std::string bytes = noise(5000, 5);
    // Changes the stated size and leaves the compressed data alone.
    auto claim = [](test::ZipBuilderEntry entry, uint32_t size) {
        entry.size = size;
        return entry;
    };
    // The data decodes to 5000 bytes, so 5010 and 4990 are believable claims that pass the checks
    // made on opening. The Zstandard entry must leave its size out of the frame; a frame stating
    // 5000 would already be refused by open().
    const fs::path path =
        write(buildZip({claim(deflatedEntry("shorter.dds", bytes), 5010), claim(deflatedEntry("longer.dds", bytes), 4990),
                        claim(zstandardEntry("zshort.dds", bytes, false), 5010)}));
    std::string messages;
    auto files = open(path, messages);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(messages, ""); // only decoding shows it
    for (const char* name : {"shorter.dds", "longer.dds", "zshort.dds"}) {
        SCOPED_TRACE(name);
        // Sized by the claim, so the buffer check passes and the refusal has to come from
        // decoding: at 5010 the data ends ten bytes early, at 4990 ten bytes are left over.
        std::string buffer(files->getSize(name), '\0');
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(files->load(name, buffer.data(), buffer.size()));
        const std::string printed = ::testing::internal::GetCapturedStderr();
        // The text after "does not" is left open, so one check serves both compression methods.
        EXPECT_NE(printed.find(std::string("zip entry ") + name + " does not"), std::string::npos) << printed;
    }
}

TEST_F(ZipPack, ATruncatedDirectoryKeepsTheEntriesBeforeTheCut) {
    const std::vector<test::ZipBuilderEntry> entries = {storedEntry("a.dds", "aa"), storedEntry("b.dds", "bb"),
                                                        storedEntry("c.dds", "cc")};
    struct Case {
        const char* what;
        test::ZipBuilderOptions options;
        std::map<std::string, std::string> kept;
        const char* message;
    };
    // The first option is the number of entries the end record states, the second the number of
    // bytes cut from the directory. With {5, 0} three whole records are found where five were
    // promised. With no stated number and a cut of 10, the record of c.dds is incomplete and the
    // two before it are kept.
    const Case cases[] = {
        {"more entries stated than written", {5, 0},
         {{"a.dds", "aa"}, {"b.dds", "bb"}, {"c.dds", "cc"}}, "ends after 3 of 5 entries"},
        {"the last record cut short", {std::nullopt, 10}, {{"a.dds", "aa"}, {"b.dds", "bb"}},
         "ends after 2 of 3 entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = write(buildZip(entries, c.options));
        std::string messages;
        auto files = open(path, messages);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(everything(*files), c.kept);
        EXPECT_EQ(messages, "Texture pack " + path.string() + ": the zip directory " + c.message +
                                "; the rest are skipped.\n");
    }
}

TEST_F(ZipPack, AFileThatIsNoArchiveIsNotOpened) {
    const std::string archive = buildZip({storedEntry("a.dds", "aa")});
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // The empty file fails when it is mapped, and that step prints. The other three can be mapped
    // and are turned down without a message, since they are simply not zip archives.
    const Case cases[] = {
        {"an empty file", "", "CreateFileMappingW failed with error 22.\n"},
        {"cut before its end record", archive.substr(0, archive.size() - 10), ""},
        {"not a zip", std::string(100, 'x'), ""},
        {"a directory past its end record", [&] {
             std::string bytes = archive;
             // The end record is 22 bytes long without a comment and holds the directory's offset
             // at byte 16, low byte first, so six bytes from the end is the lowest byte of that
             // offset. Setting it to 127 points beyond this tiny archive's directory.
             bytes[bytes.size() - 6] = static_cast<char>(0x7F); // the directory's offset
             return bytes;
         }(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string messages;
        EXPECT_EQ(open(write(c.bytes), messages), nullptr);
        EXPECT_EQ(messages, c.message);
    }
    std::string messages;
    EXPECT_EQ(open(folder.path() / "missing.vxz", messages), nullptr);
    EXPECT_EQ(messages, "CreateFileW for " + (folder.path() / "missing.vxz").string() + " failed with error 2.\n");
}

TEST_F(ZipPack, AReaderKeepsTheArchiveOpenAfterItsOwnerLetsItGo) {
    const std::string bytes = noise(100000, 6);
    std::shared_ptr<Vexo::FileSystem> owner =
        Vexo::FileSystemZip::openArchive(write(buildZip({deflatedEntry("a.dds", bytes)})), "");
    ASSERT_NE(owner, nullptr);
    // Taken while the pack is still owned and used again on the last line, after the owner has let
    // go.
    auto iterator = owner->begin();
    std::promise<void> released;
    // The capture copies the shared pointer on this thread while the lambda is being made, so the
    // reader holds its reference before the reset below, whenever its thread starts.
    std::future<std::string> read = std::async(std::launch::async, [files = owner, wait = released.get_future()]() mutable {
        wait.wait();
        std::string out(files->getSize("a.dds"), '\0');
        return files->load("a.dds", out.data(), out.size()) ? out : std::string("failed");
    });
    owner.reset(); // the registry closing its packs
    // Has to follow the reset: the reader waits for this signal, so its getSize and load run after
    // the owner's reference is gone.
    released.set_value();
    EXPECT_EQ(read.get(), bytes);
    EXPECT_EQ(iterator->value(), "a.dds"); // an iterator keeps the entry table
}

} // namespace
} // namespace pack_file_system_zip_test
