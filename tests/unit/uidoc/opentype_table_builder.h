#pragma once
// Small OpenType layout tables (GSUB, GPOS) written byte by byte for the readers'
// tests: one feature for the Latin script's default language, turning on one lookup
// whose table the test appends at offset 48.
#include <cstdint>
#include <vector>

namespace uidoc_test {

class OpenTypeTableBuilder {
public:
    explicit OpenTypeTableBuilder(const char* feature) {
        u16(1), u16(0), u16(10), u16(30), u16(44); // version 1.0, script, feature, lookup lists
        u16(1), tag("latn"), u16(8);               // 10: script list
        u16(4), u16(0);                            // 18: script: default language
        u16(0), u16(0xFFFF), u16(1), u16(0);       // 22: language: feature 0
        u16(1), tag(feature), u16(8);              // 30: feature list
        u16(0), u16(1), u16(0);                    // 38: feature: lookup 0
        u16(1), u16(4);                            // 44: lookup list: the lookup at 48
    }
    OpenTypeTableBuilder& u16(int v) {
        bytes_.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
        bytes_.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    OpenTypeTableBuilder& tag(const char* t) {
        bytes_.insert(bytes_.end(), t, t + 4);
        return *this;
    }
    size_t size() const { return bytes_.size(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

} // namespace uidoc_test
