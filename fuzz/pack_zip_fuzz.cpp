// A zip texture pack of any contents, its directory read and every entry it keeps
// decoded, with and without an archive folder: nothing is read outside the bytes, and
// every kept entry lies in the file, stays inside the pack and is as large as it says.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "renderer/textures/pack_file_system_zip_directory.h"

namespace {

// Entries past this are left undecoded: a few inputs can honestly claim hundreds of
// MiB (Zstandard's run-length blocks), which only makes the run slow.
constexpr uint64_t largestDecoded = uint64_t{64} << 20;

bool leavesThePack(const std::string& name) {
    return name.empty() || name.front() == '/' || name.find("../") == 0 || name.find("/../") != std::string::npos ||
           name == ".." || (name.size() >= 3 && name.compare(name.size() - 3, 3, "/..") == 0) ||
           (name.size() >= 2 && name[1] == ':');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader sees the bytes in an allocation of their own, so that a read past them
    // is reported.
    const std::vector<uint8_t> bytes(data, data + size);
    for (const char* prefix : {"", "pack/"}) {
        const Vexo::ZipDirectory directory =
            Vexo::readZipDirectory(bytes.data(), bytes.size(), prefix, "Texture pack fuzz.vxz");
        if (!directory.valid) {
            FUZZ_CHECK(directory.entries.empty());
            continue;
        }
        for (const auto& [name, entry] : directory.entries) {
            FUZZ_CHECK(!leavesThePack(name));
            FUZZ_CHECK(entry.dataOffset <= bytes.size() && entry.compressedSize <= bytes.size() - entry.dataOffset);
            FUZZ_CHECK(entry.uncompressedSize <= Vexo::maxZipEntryBytes);
            if (entry.kind == Vexo::ZipEntryKind::Stored) {
                FUZZ_CHECK(entry.compressedSize == entry.uncompressedSize);
            }
            if (entry.uncompressedSize > largestDecoded) {
                continue;
            }
            std::vector<uint8_t> out(entry.uncompressedSize);
            Vexo::decodeZipEntry(bytes.data(), entry, out.data(), "Texture pack fuzz.vxz", name);
        }
    }
    return 0;
}
