#pragma once
// Images that do not come from files (mod and game-mode thumbnails) on their way to the
// UI's render interface: any thread queues them without a lock, and the present thread
// takes them when a document loads a texture.
#include <concurrentqueue.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace trelicui {

struct ImageFromBytes {
    enum Kind : uint32_t {
        EncodedFile = 0, // the bytes of a DDS or PNG file
        RawRGBA = 1,     // width × height × 4 bytes, R8G8B8A8, rows packed
    };
    uint32_t kind = EncodedFile;
    uint32_t width = 0; // 0 for files
    uint32_t height = 0;
    std::string name; // the image source name documents ask for
    std::vector<char> bytes;
};

/// Many producers, one consumer.
class UiImageQueue {
public:
    static constexpr size_t initial_capacity = 1024;

    UiImageQueue() : requests_(initial_capacity) {}

    void push(ImageFromBytes request) { requests_.enqueue(std::move(request)); }

    /// Hands every request queued so far to `take`, oldest of each producer first.
    template <typename Take>
    void drain(Take&& take) {
        ImageFromBytes request;
        while (requests_.try_dequeue(request)) {
            take(std::move(request));
        }
    }

private:
    moodycamel::ConcurrentQueue<ImageFromBytes> requests_;
};

} // namespace trelicui
