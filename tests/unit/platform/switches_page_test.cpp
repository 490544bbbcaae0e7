// The switch page's table (docs/SWITCHES.md) and the switch registry list the same switches: the
// page is made from the registry's header by a script, and this reads the registry as compiled.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "platform/switches.h"

namespace switches_page_test {
namespace {

constexpr const char* switch_section = "## The switches";

// Each name in backticks in the first column of the section's table, with the
// number of rows that name it.
std::map<std::string, int> names_in_switch_table(std::istream& page) {
    std::map<std::string, int> names;
    std::string line;
    bool inside = false;
    while (std::getline(page, line)) {
        if (line.starts_with("## ")) {
            inside = line == switch_section;
            continue;
        }
        if (!inside || !line.starts_with("|")) {
            continue;
        }
        const size_t cell_end = line.find('|', 1);
        const std::string cell = line.substr(1, cell_end == std::string::npos ? std::string::npos : cell_end - 1);
        for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open + 1)) {
            const size_t close = cell.find('`', open + 1);
            if (close == std::string::npos) {
                break;
            }
            ++names[cell.substr(open + 1, close - open - 1)];
            open = close;
        }
    }
    return names;
}

TEST(SwitchesPage, TableListsEveryRegisteredSwitchAndNoOther) {
    std::ifstream page(PROJECT_SWITCHES_PAGE);
    ASSERT_TRUE(page) << PROJECT_SWITCHES_PAGE;
    const std::map<std::string, int> listed = names_in_switch_table(page);
    ASSERT_FALSE(listed.empty()) << "no \"" << switch_section << "\" table in " << PROJECT_SWITCHES_PAGE;

    for (const platform::switches::SwitchInfo& info : platform::switches::all_switches()) {
        EXPECT_TRUE(listed.contains(info.name)) << info.name << " is missing from the switch page's table";
    }
    for (const auto& [name, rows] : listed) {
        EXPECT_NE(platform::switches::find_switch(name), nullptr)
            << name << " is in the switch page's table but not in the registry";
        EXPECT_EQ(rows, 1) << name << " is named in " << rows << " rows";
    }
}

} // namespace
} // namespace switches_page_test
