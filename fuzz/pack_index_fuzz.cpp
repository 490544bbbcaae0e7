// A texture pack's index built from any database and any file names: the input is the
// pack's vexo.json, a NUL, then the pack's file names one a line. Every entry names a
// file the pack holds, under the hash its database texture states, and only preloaded
// entries' files are requested.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "renderer/textures/replacement_registry.h"

namespace {

// A pack in memory whose names match exactly (the folder and zip packs' case folding
// has fuzz targets and tests of its own).
class NamedFiles final : public Vexo::FileSystem {
public:
    // Inside the initialiser the parameter hides the member, so the move takes from the argument.
    explicit NamedFiles(std::vector<std::string> names) : names(std::move(names)) {}

    class Iterator final : public Vexo::FileSystemIteratorImplementation {
    public:
        // Holds a reference to the pack's own list, so an iterator must not outlive its
        // NamedFiles.
        Iterator(const std::vector<std::string>& names, size_t position) : names(names), position(position) {}
        const std::string& value() override { return names[position]; }
        void increment() override { position++; }
        bool compare(const FileSystemIteratorImplementation& other) const override {
            // The cast relies on being given another Iterator of this class. Only positions are
            // compared, so both must come from the same pack.
            return position == static_cast<const Iterator&>(other).position;
        }

    private:
        const std::vector<std::string>& names;
        size_t position;
    };

    std::shared_ptr<Vexo::FileSystemIteratorImplementation> begin() override {
        return std::make_shared<Iterator>(names, 0);
    }
    std::shared_ptr<Vexo::FileSystemIteratorImplementation> end() override {
        return std::make_shared<Iterator>(names, names.size());
    }
    // The names have no contents behind them, so every load fails; a held name reports a size of 1
    // and any other 0.
    bool load(const std::string&, void*, uint64_t) override { return false; }
    uint64_t getSize(const std::string& relativePath) override { return exists(relativePath) ? 1 : 0; }
    bool exists(const std::string& relativePath) override {
        for (const std::string& name : names) {
            if (name == relativePath) {
                return true;
            }
        }
        return false;
    }
    // An empty string is the answer for a name the pack does not hold.
    std::string makeCanonical(const std::string& relativePath) override {
        return exists(relativePath) ? relativePath : std::string();
    }

    std::vector<std::string> names;
};

std::string forward(std::string path) { return Vexo::forwardSlashes(std::move(path)); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Without a NUL, the find gives npos: the whole input is then the database text and the pack
    // holds no files.
    const size_t split = input.find('\0');
    const std::string_view text = input.substr(0, split);
    std::vector<std::string> names;
    if (split != std::string_view::npos) {
        std::string_view rest = input.substr(split + 1);
        // "a\n\nb\n" gives "a", "" and "b": a blank line makes an empty name, but a final newline
        // adds none. Duplicates are kept.
        while (!rest.empty()) {
            const size_t line = rest.find('\n');
            names.emplace_back(rest.substr(0, line));
            rest = line == std::string_view::npos ? std::string_view() : rest.substr(line + 1);
        }
    }
    // With exceptions turned off, malformed text comes back as a discarded value.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        return 0;
    }
    Vexo::ReplacementDatabase database;
    // JSON with values of the wrong type is an accepted refusal. Any other exception leaves the
    // function and ends the run as a failure.
    try {
        database.read(json);
    } catch (const nlohmann::json::type_error&) {
        return 0;
    }

    NamedFiles files(names);
    std::unordered_map<uint64_t, Vexo::PackIndexEntry> index;
    std::set<std::string> requested;
    // The pack index 7 has to come back in each entry, which the loop below checks.
    Vexo::buildPackIndex(7, database, files, index, requested);

    // Index entries hold forward slashes while the input's names may hold backslashes, so the
    // names are converted before they are compared.
    std::set<std::string> paths;
    for (const std::string& name : names) {
        paths.insert(forward(name));
    }
    // Used in one direction only: an indexed hash must be stated by the database, but a stated
    // hash may have no entry, for instance when the pack lacks its file.
    std::set<uint64_t> statedHashes;
    for (const Vexo::ReplacementTexture& texture : database.textures) {
        statedHashes.insert(Vexo::parseHash(texture.hashes.vexo));
    }
    std::set<std::string> preloaded;
    for (const auto& [hash, entry] : index) {
        FUZZ_CHECK(entry.hash == hash && entry.packIndex == 7);
        FUZZ_CHECK(statedHashes.contains(hash));
        FUZZ_CHECK(paths.contains(entry.relativePath));
        FUZZ_CHECK(entry.relativePath.find('\\') == std::string::npos);
        // The stored operation must match what the database resolves again from the entry's path
        // and declared operation.
        FUZZ_CHECK(entry.operation == database.resolveOperation(entry.relativePath, entry.declaredOperation));
        if (entry.operation == Vexo::ReplacementOperation::Preload) {
            preloaded.insert(entry.relativePath);
        }
    }
    // Equality checks both directions: a missing request fails and so does an extra one. Both are
    // sets of paths, so two hashes preloading the same file make one request.
    FUZZ_CHECK(requested == preloaded);
    return 0;
}
