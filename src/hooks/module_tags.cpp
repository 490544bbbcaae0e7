/*
 * Maps a module's four-character name tag to its overlay id, which is the name's position in one
 * table. The names are packed into integer tags at compile time, and lookups compare those
 * integers. The module relocation hook uses the id found here to move a module's translated code.
 */
#include "qev/module_tags.h"

#include <array>

namespace qev {

namespace {

// Index = overlay id. Case matters: "ISCT" and "isct" are different modules.
constexpr char module_names[module_count][5] = {
    "aimd", "aied", "airc", "batl", "bubl", "camm", "cara", "caud", "cbar", "demo",  // 0-9
    "dled", "envm", "esnd", "expl", "filr", "filu", "frol", "flag", "game", "ggui",  // 10-19
    "glar", "intr", "lttr", "lev1", "lght", "logo", "medt", "menu", "misc", "motn",  // 20-29
    "mp01", "mp02", "mp03", "mp04", "mp05", "mp06", "mp07", "mp08", "mp09", "paus",  // 30-39
    "piec", "plyr", "pwup", "prof", "race", "rain", "rply", "resu", "ripl", "rumb",  // 40-49
    "scen", "scrn", "slct", "shad", "skid", "smak", "sndm", "spar", "spla", "spry",  // 50-59
    "tdta", "tedt", "tk01", "tk02", "tk03", "tk04", "tk05", "tk06", "tk07", "trig",  // 60-69
    "txtv", "ufov", "ufom", "AMGR", "BILL", "QZBT", "CBCK", "CHAN", "MIDI", "COLR",  // 70-79
    "CONT", "QZCT", "UDBG", "DGEO", "DOBJ", "QZDS", "udyn", "AEAR", "EMIT", "UENV",  // 80-89
    "QZEN", "FMTX", "FONT", "QZFT", "FVEC", "FXFX", "GEOM", "GMGR", "STAT", "grph",  // 90-99
    "ugui", "IMTX", "ISCT", "isct", "JANM", "QZAN", "ULED", "LGHT", "MATH", "MODL",  // 100-109
    "QZMD", "UPFX", "QZPX", "QUAT", "QERY", "SORT", "SPRT", "STRG", "TERR", "QZTR",  // 110-119
    "TANM", "TEXT", "QZTX", "QZTP", "QZTT", "TSEQ", "QZTS", "QZRW", "VATR", "QZVL",  // 120-129
    "vict", "volt", "wpon",  // 130-132
};

// Runs at compile time, so the tags need no start-up step and are ready for any caller.
constexpr std::array<uint32_t, module_count> build_tags() {
    std::array<uint32_t, module_count> tags{};
    for (uint32_t id = 0; id < module_count; ++id) {
        tags[id] = make_module_tag(module_names[id]);
    }
    return tags;
}

constexpr std::array<uint32_t, module_count> tags = build_tags();

// Pins the byte order with "aimd": 'a' is 0x61 and must land in the top byte. With another order,
// tags read from module headers would match nothing here.
static_assert(tags[0] == 0x61696D64u, "tags keep their first character in the top byte");

} // namespace

std::span<const uint32_t, module_count> module_tags() {
    return tags;
}

// A linear search over the table: the tag of "GMGR" gives 97, and an unknown tag gives no id,
// which the caller must handle.
std::optional<uint32_t> find_module_id(uint32_t tag) {
    for (uint32_t id = 0; id < module_count; ++id) {
        if (tags[id] == tag) {
            return id;
        }
    }
    return std::nullopt;
}

} // namespace qev
