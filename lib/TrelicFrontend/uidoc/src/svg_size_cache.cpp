#include "svg_size_cache.h"

#include <sys/stat.h>

#include <mutex>
#include <unordered_map>

#include "uidoc/document.h"
#include "uidoc/image_file.h"

namespace uidoc {

namespace {

struct FileVersion {
    long long seconds = 0;
    long long nanoseconds = 0;
    long long length = 0;
    bool operator==(const FileVersion&) const = default;
};

struct CachedSize {
    FileVersion version;
    Vector2i size{0, 0};
};

// Shared by every context: the files are the process's. Icons are few; a cache that
// somehow grows past this starts again rather than keep every file ever asked for.
constexpr size_t most_files = 512;

std::mutex cache_mutex;
std::unordered_map<std::string, CachedSize>& cache() {
    static std::unordered_map<std::string, CachedSize> sizes;
    return sizes;
}

} // namespace

Vector2i svg_file_intrinsic_size(const std::string& file) {
    struct stat info {};
    if (file.empty() || ::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return {0, 0};
    }
    const FileVersion version{static_cast<long long>(info.st_mtim.tv_sec), static_cast<long long>(info.st_mtim.tv_nsec),
                              static_cast<long long>(info.st_size)};
    {
        std::lock_guard lock(cache_mutex);
        const auto found = cache().find(file);
        if (found != cache().end() && found->second.version == version) return found->second.size;
    }
    // Read outside the lock: another thread's icons need not wait for this parse.
    const auto bytes = read_file_bytes(file);
    const Vector2i size = bytes ? svg_intrinsic_size(*bytes).value_or(Vector2i{0, 0}) : Vector2i{0, 0};
    std::lock_guard lock(cache_mutex);
    if (cache().size() >= most_files) cache().clear();
    cache()[file] = CachedSize{version, size};
    return size;
}

const std::string& SvgSizeLookup::resolve(const Document& document, const std::string& source) {
    auto& sources = resolved_[&document];
    const auto found = sources.find(source);
    if (found != sources.end()) return found->second;
    return sources.emplace(source, document.resolve_path(source)).first->second;
}

Vector2i SvgSizeLookup::size_of(const std::string& file) {
    const auto found = sizes_.find(file);
    if (found != sizes_.end()) return found->second;
    const Vector2i size = svg_file_intrinsic_size(file);
    sizes_.emplace(file, size);
    return size;
}

} // namespace uidoc
