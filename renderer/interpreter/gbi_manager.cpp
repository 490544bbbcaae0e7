#include "renderer/interpreter/gbi_manager.h"

#include "renderer/common/rdram_access.h"
#include "renderer/interpreter/gbi_families.h"
#include "renderer/interpreter/rdp_commands.h"

#include "platform/log.h"

#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

namespace Vexo {
namespace {

// Process-wide, as every manager fills it with the same handlers.
ExtendedCommandTable extendedCommandTable{};

constexpr uint32_t nameSearchLength = 2048;

// The size words of a microcode's data; refused (false) when the value does not lie
// wholly inside the 8 MiB, so no size made up of zeros is printed.
bool readConsoleWord(const uint8_t* rdram, uint32_t address, uint32_t& value) {
    if (!rdramContains(address, 4)) {
        return false;
    }
    value = rdramReadWord(rdram, address);
    return true;
}

bool readConsoleHalf(const uint8_t* rdram, uint32_t address, uint16_t& value) {
    if (!rdramContains(address, 2)) {
        return false;
    }
    value = rdramReadHalfword(rdram, address);
    return true;
}

void sortBySize(std::vector<GBISegment>& segments) {
    std::stable_sort(segments.begin(), segments.end(),
                     [](const GBISegment& a, const GBISegment& b) { return a.size < b.size; });
}

} // namespace

// The incremental hash of one segment: the bytes fed so far and their digest.
struct GBIManager::SegmentLookup {
    const uint8_t* bytes;
    uint32_t available; // bytes of the segment inside emulated RAM
    uint32_t hashedBytes;
    uint64_t currentHash;
};

void GBIManager::HashStateDeleter::operator()(XXH3_state_s* state) const {
    XXH3_freeState(state);
}

GBIManager::GBIManager() : GBIManager(builtInUCodeDatabase()) {}

GBIManager::GBIManager(UCodeDatabase& database) : database(database), hashState(XXH3_createState()) {
    if (!hashState) {
        throw std::bad_alloc();
    }
    fillExtendedCommandTable(extendedCommandTable);
    if (!database.sortedBySize) {
        sortBySize(database.text);
        sortBySize(database.data);
        database.sortedBySize = true;
    }
}

GBIManager::~GBIManager() = default;

GBI* GBIManager::getGBIForRDRAM(const uint8_t* rdram, uint32_t textAddress, uint32_t dataAddress) {
    const int textIndex = findSegment(database.text, rdram, textAddress);
    const int dataIndex = findSegment(database.data, rdram, dataAddress);
    if (textIndex < 0 || dataIndex < 0) {
        platform::log_line(platform::LogChannel::runtime,
                           "Unable to find a matching GBI in the current database. This game is not supported in HLE.");
        detectUCodeName(rdram, dataAddress);
        return nullptr;
    }

    const GBIInstance* variant = sharedVariant(database.text[textIndex], database.data[dataIndex]);
    if (variant == nullptr) {
        platform::log_line(platform::LogChannel::runtime,
                           "Unable to find a GBI that is shared between the text and data segment. Is the GBI "
                           "database configured incorrectly?");
        return nullptr;
    }

    GBI& gbi = gbis[static_cast<size_t>(variant->ucode)];
    // An Unknown table keeps ucode 0 and is rebuilt, identically, at each detection.
    if (gbi.ucode == GBIUCode::Unknown) {
        gbi.ucode = variant->ucode;
        setupRDPCommands(gbi, true);
        if (const GBIFamilySetup setup = familySetup(variant->ucode)) {
            setup(gbi);
        }
    }
    gbi.flags = variant->flags;
    return &gbi;
}

GBI* GBIManager::getGBIForRDP() {
    GBI& gbi = gbis[static_cast<size_t>(GBIUCode::RDP)];
    if (gbi.ucode == GBIUCode::Unknown) {
        gbi.ucode = GBIUCode::RDP;
        setupRDPCommands(gbi, false);
    }
    return &gbi;
}

GBIFunction GBIManager::getExtendedFunction() const {
    return extendedDispatch;
}

void GBIManager::extendedDispatch(State* state, DisplayList** dl) {
    const uint32_t index = (*dl)->p0(0, 24);
    if (index >= extendedCommandTable.size()) {
        return;
    }
    if (const GBIFunction command = extendedCommandTable[index]) {
        command(state, dl);
    }
}

int GBIManager::findSegment(const std::vector<GBISegment>& segments, const uint8_t* rdram, uint32_t address) {
    XXH3_64bits_reset(hashState.get());
    // Only the part of the segment inside the 8 MiB is ever hashed.
    const uint32_t available = rdramClampLength(address, UINT32_MAX);
    SegmentLookup lookup{rdramBlock(rdram, address, available), available, 0, XXH3_64bits_digest(hashState.get())};
    int foundIndex = -1;
    for (size_t index = 0; index < segments.size(); ++index) {
        checkHash(static_cast<int>(index), segments[index], lookup, foundIndex);
    }
    return foundIndex;
}

void GBIManager::checkHash(int index, const GBISegment& entry, SegmentLookup& lookup, int& foundIndex) {
    // A segment cut off by the end of emulated RAM cannot be the entry's: refuse it
    // rather than hash beyond the 8 MiB.
    if (entry.size > lookup.available) {
        return;
    }
    if (entry.size > lookup.hashedBytes) {
        XXH3_64bits_update(hashState.get(), lookup.bytes + lookup.hashedBytes, entry.size - lookup.hashedBytes);
        lookup.currentHash = XXH3_64bits_digest(hashState.get());
        lookup.hashedBytes = entry.size;
    }
    if (entry.hash == lookup.currentHash) {
        foundIndex = index;
    }
    if (entry.hash == placeholderSegmentHash) {
        platform::log_line(platform::LogChannel::runtime_stdout, "HASH: 0x%016llXULL SIZE: 0x%X",
                           static_cast<unsigned long long>(lookup.currentHash), lookup.hashedBytes);
    }
}

void GBIManager::detectUCodeName(const uint8_t* rdram, uint32_t dataAddress) const {
    // The name is text in the console's byte order: console byte a is host byte a ^ 3.
    char buffer[nameSearchLength];
    const uint32_t length = rdramClampLength(dataAddress, nameSearchLength);
    for (uint32_t i = 0; i < length; ++i) {
        buffer[i] = static_cast<char>(rdramReadByte(rdram, dataAddress + i));
    }
    const std::string_view data(buffer, length);
    const size_t start = data.find("RSP");
    if (start == std::string_view::npos) {
        return;
    }
    size_t end = start;
    while (end < data.size() && static_cast<uint8_t>(data[end]) > 0x0A) {
        ++end;
    }
    const std::string_view name = data.substr(start, end - start);
    if (name.empty()) {
        return;
    }
    platform::log_line(platform::LogChannel::runtime, "Detected name in data: %.*s", static_cast<int>(name.size()),
                       name.data());
    if (name.size() == 1) {
        return;
    }

    const bool longName = name.size() >= 5;
    const bool version2 = name.find("2.") != std::string_view::npos;
    // The text size is a segment offset plus a length minus one, stored at places that
    // differ between the two kinds of microcode.
    const auto printTextSize = [&](uint32_t offsetAddress, uint32_t lengthAddress) {
        uint32_t offset = 0;
        uint16_t lengthMinusOne = 0;
        if (readConsoleWord(rdram, dataAddress + offsetAddress, offset) &&
            readConsoleHalf(rdram, dataAddress + lengthAddress, lengthMinusOne)) {
            platform::log_line(platform::LogChannel::runtime, "Detected text size is 0x%X",
                               offset + lengthMinusOne + 1u);
        }
    };
    if (longName && version2 && name.find("F3DEX") != std::string_view::npos) {
        printTextSize(0x410, 0x414);
        uint16_t dataSize = 0;
        if (readConsoleHalf(rdram, dataAddress + 0x380, dataSize)) {
            platform::log_line(platform::LogChannel::runtime, "Estimated data size is 0x%X", dataSize);
        }
    }
    if (longName && version2 && name.find("S2DEX") != std::string_view::npos) {
        printTextSize(0x31C, 0x320);
    }
}

} // namespace Vexo
