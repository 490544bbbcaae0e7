/*
 * Holds the program's name and ID as two independent strings, where empty means unset: setting one
 * leaves the other's getter throwing std::runtime_error.
 */
#include "trelicui/program_config.h"

#include <stdexcept>

namespace trelicui::programconfig {
namespace {
std::string& program_name() {
    static std::string name;
    return name;
}
std::string& program_id() {
    static std::string id;
    return id;
}
} // namespace

void set_program_name(const std::string& name) { program_name() = name; }
void set_program_id(const std::string& id) { program_id() = id; }

// Returns a reference to the stored string itself, so a later set_program_name() also changes what
// a holder of an earlier result reads.
const std::string& get_program_name() {
    if (program_name().empty())
        throw std::runtime_error("Program name has not been set. Run trelicui::programconfig::set_program_name(...) first.");
    return program_name();
}

const std::string& get_program_id() {
    if (program_id().empty())
        throw std::runtime_error("Program ID has not been set. Run trelicui::programconfig::set_program_id(...) first.");
    return program_id();
}

} // namespace trelicui::programconfig
