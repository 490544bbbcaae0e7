/*
 * Finds the source file and line of an address in this running process through elfutils. The
 * constructor records the modules mapped at that moment, find looks addresses up among them, and
 * the destructor closes the session. If the setup fails, the session keeps a null handle and find
 * returns false from then on.
 */
#include "platform/source_lines.h"

#include <elfutils/libdwfl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace platform {

struct SourceLines::Session {
    Dwfl* dwfl = nullptr;
};

namespace {

// Separate debug files that the system's debug-symbol packages installed, found
// by build id. Never the standard finder: it may fetch them from a debuginfod
// server, and a report must not wait on the network.
int find_installed_debuginfo(Dwfl_Module* module, void**, const char*, Dwarf_Addr, const char*, const char*,
                             GElf_Word, char** debuginfo_file_name) {
    const unsigned char* id = nullptr;
    GElf_Addr id_address = 0;
    const int id_length = dwfl_module_build_id(module, &id, &id_address);
    // The first byte names the folder and the others the file, so a shorter id, or none, has no
    // path. Bytes ab cd ef give "ab/cdef.debug".
    if (id_length < 2) {
        return -1;
    }
    std::string path = "/usr/lib/debug/.build-id/";
    char digits[3];
    for (int i = 0; i < id_length; ++i) {
        std::snprintf(digits, sizeof(digits), "%02x", id[i]);
        path += digits;
        if (i == 0) {
            path += '/';
        }
    }
    path += ".debug";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        *debuginfo_file_name = strdup(path.c_str());
    }
    // The descriptor and the strdup'ed name pass to libdwfl, which releases them; -1 tells it that
    // nothing was found.
    return fd;
}

// libdwfl keeps a pointer to this table, so it must outlive each session.
const Dwfl_Callbacks live_process_callbacks = {
    .find_elf = dwfl_linux_proc_find_elf,
    .find_debuginfo = find_installed_debuginfo,
    .section_address = nullptr,
    .debuginfo_path = nullptr,
};

} // namespace

SourceLines::SourceLines() : session_(std::make_unique<Session>()) {
    Dwfl* dwfl = dwfl_begin(&live_process_callbacks);
    if (dwfl == nullptr) {
        return;
    }
    dwfl_report_begin(dwfl);
    const bool reported = dwfl_linux_proc_report(dwfl, getpid()) == 0;
    // dwfl_report_end stands first so that it runs even when the report failed.
    if (dwfl_report_end(dwfl, nullptr, nullptr) != 0 || !reported) {
        dwfl_end(dwfl);
        return;
    }
    session_->dwfl = dwfl;
}

SourceLines::~SourceLines() {
    if (session_->dwfl != nullptr) {
        dwfl_end(session_->dwfl);
    }
}

// `file` and `line` are written only when the result is true.
bool SourceLines::find(uint64_t address, bool is_return_address, std::string& file, unsigned long& line) {
    if (session_->dwfl == nullptr) {
        return false;
    }
    // A return address points past its call and may belong to the next line. For a 5-byte call at
    // 0x1000 it is 0x1005, and looking up 0x1004 lands inside the call.
    const Dwarf_Addr lookup = is_return_address && address > 0 ? address - 1 : address;
    Dwfl_Line* found = dwfl_getsrc(session_->dwfl, lookup);
    if (found == nullptr) {
        return false;
    }
    int line_number = 0;
    const char* file_name = dwfl_lineinfo(found, nullptr, &line_number, nullptr, nullptr, nullptr);
    if (file_name == nullptr || line_number <= 0) {
        return false;
    }
    file = file_name;
    line = static_cast<unsigned long>(line_number);
    return true;
}

} // namespace platform
