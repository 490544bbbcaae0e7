#pragma once
// Which command set does the RSP microcode at a text and data address speak? The
// manager hashes both segments in emulated RAM, looks them up in the microcode
// database and hands out the family table of the variant both lookups name,
// building each table on first use. It also owns the raw RDP table and the
// dispatcher of the extended commands.
#include "renderer/interpreter/gbi.h"
#include "renderer/interpreter/ucode_database.h"

#include <array>
#include <cstdint>
#include <memory>

struct XXH3_state_s;

namespace Vexo {

class GBIManager {
public:
    /// Detects with the built-in database.
    GBIManager();
    /// Detects with `database`, which must outlive the manager (tests add their own entries).
    explicit GBIManager(UCodeDatabase& database);
    ~GBIManager();
    GBIManager(const GBIManager&) = delete;
    GBIManager& operator=(const GBIManager&) = delete;

    /// The family table of the microcode whose text and data segments start at these
    /// offsets of `rdram` (already masked to 24 bits and 8-byte alignment), with the
    /// detected variant's flags; null when the microcode is not recognised.
    GBI* getGBIForRDRAM(const uint8_t* rdram, uint32_t textAddress, uint32_t dataAddress);

    /// The table of raw RDP commands, built on first use.
    GBI* getGBIForRDP();

    /// The dispatcher the interpreter calls for commands under the extended opcode.
    GBIFunction getExtendedFunction() const;

    /// Diagnostics for an unrecognised microcode: prints the name text the data
    /// segment carries and the segment sizes it describes.
    void detectUCodeName(const uint8_t* rdram, uint32_t dataAddress) const;

private:
    struct SegmentLookup;

    int findSegment(const std::vector<GBISegment>& segments, const uint8_t* rdram, uint32_t address);
    void checkHash(int index, const GBISegment& entry, SegmentLookup& lookup, int& foundIndex);
    static void extendedDispatch(State* state, DisplayList** dl);

    UCodeDatabase& database;
    std::array<GBI, GBIUCodeCount> gbis{};
    struct HashStateDeleter {
        void operator()(XXH3_state_s* state) const;
    };
    std::unique_ptr<XXH3_state_s, HashStateDeleter> hashState;
};

} // namespace Vexo
