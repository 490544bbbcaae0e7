#pragma once
// Source file and line of code addresses, from the debug information of the
// loaded program and libraries. Not for signal handlers: it reads files and
// allocates freely.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class SourceLines {
public:
    /// Takes stock of the modules loaded now; later loads are not seen.
    SourceLines();
    ~SourceLines();
    SourceLines(const SourceLines&) = delete;
    SourceLines& operator=(const SourceLines&) = delete;

    /// The source position of `address` (of the call, for a return address);
    /// false when the module has no line information for it.
    bool find(uint64_t address, bool is_return_address, std::string& file, unsigned long& line);

private:
    struct Session;
    std::unique_ptr<Session> session_;
};

} // namespace platform
