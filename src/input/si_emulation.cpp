/*
 * Turns one guest SI transfer into an immediate answer, written back into the block the game
 * passed in. si_raw_start_dma runs the per-poll duties, then hands a block in direction 0 to
 * answer_block, which tries the layouts in a fixed order: compact status, compact pak command,
 * padded pak command and last four 8-byte records. Both pak layouts meet in si_pak_access, which
 * works from a lead address so that one set of offsets serves both. What a probe write leaves for
 * a later probe read is kept per port in probe_bytes.
 */
#include "qev/input/si_emulation.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "qev/app/pad_poll.h"
#include "guest_map/controller_pak/link_globals.h"
#include "qev/input/controller_pak_images.h"
#include "qev/input/motor_activity.h"
#include "qev/input/port_pad_state.h"
#include "qev/input/si_poll_duties.h"
#include "qev/input/si_switches.h"
#include "pallix/events.h"
#include "pallix/pak_data_crc.h"
#include "platform/log.h"
#include "platform/switches.h"
#include "trelic/abi.h"

namespace qev {

namespace {

using input_config::PakType;

constexpr uint32_t channel_count = 4;
// Bit added to a command's rx byte when nothing answers: a pak read's 0x21 becomes 0xA1.
constexpr uint8_t no_response = 0x80;

constexpr uint8_t command_status = 0x00;
constexpr uint8_t command_read_buttons = 0x01;
constexpr uint8_t command_pak_read = 0x02;
constexpr uint8_t command_pak_write = 0x03;

constexpr uint32_t probe_block = 0x400;   // address 0x8000: accessory probe
constexpr uint32_t motor_block = 0x600;   // address 0xC000: Rumble Pak motor
constexpr uint32_t accessory_address = 0x8000;
constexpr uint32_t pak_data_bytes = 32;

// Host memory only: the last 32 bytes each port's game wrote to the probe address.
std::array<std::array<uint8_t, pak_data_bytes>, channel_count> probe_bytes{};

uint8_t block_byte(uint8_t* rdram, uint32_t block, uint32_t offset) { return trelic::mem_bu(rdram, block + offset); }

void set_block_byte(uint8_t* rdram, uint32_t block, uint32_t offset, uint8_t value) {
    trelic::mem_bu(rdram, block + offset) = value;
}

bool bytes_are(uint8_t* rdram, uint32_t address, uint8_t a, uint8_t b, uint8_t c) {
    return trelic::mem_bu(rdram, address) == a && trelic::mem_bu(rdram, address + 1) == b &&
           trelic::mem_bu(rdram, address + 2) == c;
}

// tx, rx and command of a pak read or write as the game writes them.
bool is_pak_command(uint8_t* rdram, uint32_t address) {
    // A read sends 3 bytes (command, two address bytes) and takes back 0x21 = 33, the data and its
    // CRC. A write sends 0x23 = 35, those 3 and the data, and takes back the CRC alone.
    return bytes_are(rdram, address, 3, 0x21, command_pak_read) ||
           bytes_are(rdram, address, 0x23, 1, command_pak_write);
}

// Each zero byte ahead of the command skips one channel, so the count is the port. It stops at 3,
// which keeps the result a valid port even for a block of zeros.
uint32_t skip_count(uint8_t* rdram, uint32_t block) {
    uint32_t ch = 0;
    while (ch < channel_count - 1 && block_byte(rdram, block, ch) == 0) {
        ++ch;
    }
    return ch;
}

uint8_t pak_present(uint32_t port) { return si_port_pak(port) != PakType::None ? 1 : 0; }

// Compact layout: tx, rx and command from ch on, then three reply bytes. For port 1 the block
// starts 00 01 03 00 and the reply fills bytes 4 to 6.
void answer_short_status(uint8_t* rdram, uint32_t block, uint32_t ch) {
    const bool trace = si_switches().dbg_pak;
    if (!si_port_connected(ch)) {
        // The rx count 3 with the no-response bit; the reply bytes stay as they were.
        set_block_byte(rdram, block, ch + 1, 0x83);
        if (trace) {
            platform::trace_line("QEV_DBG_PAK", "short STATUS port=%u -> no controller", ch);
        }
        return;
    }
    const uint8_t pak = pak_present(ch);
    set_block_byte(rdram, block, ch + 3, 0x05);
    set_block_byte(rdram, block, ch + 4, 0x00);
    set_block_byte(rdram, block, ch + 5, pak);
    if (trace) {
        platform::trace_line("QEV_DBG_PAK", "short STATUS port=%u -> pak=%u", ch, pak);
    }
}

// Also called when the search failed, with channel -1 and command 0. The first part prints the
// block as four 8-byte records, whatever its layout.
void trace_padded_search(uint8_t* rdram, uint32_t block, int channel, uint8_t command) {
    std::string line;
    char part[48];
    for (uint32_t i = 0; i < channel_count; ++i) {
        std::snprintf(part, sizeof(part), " [%u]tx=%02X rx=%02X c=%02X", i, block_byte(rdram, block, 8 * i + 1),
                      block_byte(rdram, block, 8 * i + 2), block_byte(rdram, block, 8 * i + 3));
        line += part;
    }
    line += " | raw:";
    for (uint32_t i = 0; i < 12; ++i) {
        std::snprintf(part, sizeof(part), "%02X", block_byte(rdram, block, i));
        line += part;
    }
    platform::trace_line("QEV_DBG_PAK", "pak_ch=%d cmd=%u |%s", channel, command, line.c_str());
}

// A padded command at channel c: lead byte at c, then tx, rx, command, address, data, CRC.
bool answer_padded_pak_command(uint8_t* rdram, uint32_t block) {
    int found = -1;
    // The lead byte at c is not tested, only the bytes before it. FF 03 21 02 matches at c = 0;
    // four zeros and then 03 21 02 match at c = 3.
    for (uint32_t c = 0; c < channel_count && found < 0; ++c) {
        bool leading_zeros = true;
        for (uint32_t i = 0; i < c; ++i) {
            leading_zeros = leading_zeros && block_byte(rdram, block, i) == 0;
        }
        if (leading_zeros && is_pak_command(rdram, block + c + 1)) {
            found = static_cast<int>(c);
        }
    }
    const uint8_t command = found >= 0 ? block_byte(rdram, block, found + 3) : 0;
    if (si_switches().dbg_pak) {
        trace_padded_search(rdram, block, found, command);
    }
    if (found < 0) {
        return false;
    }
    const uint32_t c = static_cast<uint32_t>(found);
    if (pak_present(c) != 0) {
        si_pak_access(rdram, block + c, c, command);
    } else {
        set_block_byte(rdram, block, c + 2, block_byte(rdram, block, c + 2) | no_response);
    }
    return true;
}

// A record is lead, tx, rx, command and four reply bytes: for port 2 the command is at 19 and the
// reply at 20 to 23.
void answer_four_channels(uint8_t* rdram, uint32_t block) {
    for (uint32_t i = 0; i < channel_count; ++i) {
        const uint32_t record = 8 * i;
        const uint8_t command = block_byte(rdram, block, record + 3);
        if (command > command_read_buttons) {
            continue; // not ours to answer: left as the game wrote it
        }
        if (!si_port_connected(i)) {
            // Replaces the whole rx byte, where the pak answers keep its count and add the bit.
            set_block_byte(rdram, block, record + 2, no_response);
            continue;
        }
        if (command == command_status) {
            const uint8_t status[4] = {0x05, 0x00, pak_present(i), 0x00};
            set_block_byte(rdram, block, record + 2, 3);
            for (uint32_t b = 0; b < 4; ++b) {
                set_block_byte(rdram, block, record + 4 + b, status[b]);
            }
            continue;
        }
        int8_t x = 0;
        int8_t y = 0;
        const uint16_t buttons = poll_pad_state(i, &x, &y);
        // Buttons go high byte first; the signed stick values keep their bit pattern, so x = -5 is
        // stored as 0xFB.
        const uint8_t pad[4] = {static_cast<uint8_t>(buttons >> 8), static_cast<uint8_t>(buttons & 0xFF),
                                static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
        set_block_byte(rdram, block, record + 2, 4);
        for (uint32_t b = 0; b < 4; ++b) {
            set_block_byte(rdram, block, record + 4 + b, pad[b]);
        }
    }
}

// The four-record answer accepts any block, so it has to come last. A record block with lead byte
// FF fails both compact tests, as skip_count stops at that byte.
void answer_block(uint8_t* rdram, uint32_t block) {
    const uint32_t ch = skip_count(rdram, block);
    if (bytes_are(rdram, block + ch, 1, 3, command_status)) {
        answer_short_status(rdram, block, ch);
        return;
    }
    if (is_pak_command(rdram, block + ch)) {
        if (pak_present(ch) != 0) {
            // The compact layout has no lead byte, so lead is one before tx, for port 0 one before
            // the block. si_pak_access never touches the lead byte itself.
            si_pak_access(rdram, block + ch - 1, ch, block_byte(rdram, block, ch + 2));
        } else {
            set_block_byte(rdram, block, ch + 1, block_byte(rdram, block, ch + 1) | no_response);
        }
        return;
    }
    if (answer_padded_pak_command(rdram, block)) {
        return;
    }
    answer_four_channels(rdram, block);
}

} // namespace

bool rumble_pak_allowed() {
    static const bool allowed = !platform::switches::on<platform::switches::Switch::QEV_NO_RUMBLE_PAK>();
    return allowed;
}

bool si_port_connected(uint32_t port) { return is_port_connected(port); }

PakType si_port_pak(uint32_t port) {
    return si_port_connected(port) ? input_config::get_port_pak(port, false) : PakType::None;
}

// The write is recorded on every call; the port's rumble state follows it only in raw mode.
void si_set_motor(uint32_t port, bool on) {
    record_motor_write(port, on);
    if (rumble_raw_enabled()) {
        set_port_rumble_state(port, on);
    }
}

// The port indexes probe_bytes unchecked, so it must be below 4. Any command other than 3 is
// handled as a read.
void si_pak_access(uint8_t* rdram, uint32_t lead, uint32_t port, uint8_t command) {
    const bool write = command == command_pak_write;
    const uint32_t address = (uint32_t{trelic::mem_bu(rdram, lead + 4)} << 8) | trelic::mem_bu(rdram, lead + 5);
    // Address bytes 80 01 give 0x8001, and 0x8001 >> 5 is 0x400, the probe block.
    const uint32_t block = address >> 5; // the low 5 bits are the address check code
    const PakType pak = si_port_pak(port);
    const bool trace = si_switches().dbg_pak;

    // Zeroed, so a read that no branch below fills returns 32 zeros with a matching CRC.
    std::array<uint8_t, pak_data_bytes> buffer{};
    if (write) {
        for (uint32_t i = 0; i < pak_data_bytes; ++i) {
            buffer[i] = trelic::mem_bu(rdram, lead + 6 + i);
        }
    }

    // Tested before the accessory range, which the probe address also falls into.
    if (block == probe_block) {
        if (write) {
            probe_bytes[port] = buffer;
        } else if (rumble_pak_allowed() && (probe_bytes[port][pak_data_bytes - 1] & 0x80) != 0) {
            buffer.fill(0x80); // QUIRK: any pak answers as a Rumble Pak once bit 7 was written
        } else {
            buffer = probe_bytes[port];
        }
    } else if (address >= accessory_address) {
        if (block == motor_block && write && rumble_pak_allowed()) {
            // The first of the 32 data bytes alone switches the motor.
            si_set_motor(port, buffer[0] != 0);
            if (trace) {
                platform::trace_line("QEV_DBG_PAK", "*** RUMBLE motor write port=%u value=0x%02X ***", port,
                                     buffer[0]);
            }
        }
    } else if (pak == PakType::ControllerPak) {
        const bool done = write ? write_pak_block(port, block, buffer.data()) : read_pak_block(port, block, buffer.data());
        if (!done) {
            uint8_t& rx = trelic::mem_bu(rdram, lead + 2);
            // Drops bits 6 and 7 of rx, then sets bit 7: a write's 0x01 becomes 0x81. The return
            // leaves the data and CRC bytes untouched.
            rx = static_cast<uint8_t>((rx & 0x3F) | no_response);
            return;
        }
    }

    if (trace) {
        platform::trace_line("QEV_DBG_PAK", "%s port=%u addr=0x%04X block=0x%X pak=%u data[0..3]=%02X%02X%02X%02X",
                             write ? "WRITE" : "READ", port, address, block, static_cast<unsigned>(pak), buffer[0],
                             buffer[1], buffer[2], buffer[3]);
    }
    if (!write) {
        for (uint32_t i = 0; i < pak_data_bytes; ++i) {
            trelic::mem_bu(rdram, lead + 6 + i) = buffer[i];
        }
    }
    // Both commands have the CRC at this offset: behind the data of a read, and as the single
    // reply byte of a write.
    trelic::mem_bu(rdram, lead + 38) = pallix::pak_data_crc(buffer.data());
}

TRELIC_FUNC void si_get_access(uint8_t*, trelic_context*) {}

TRELIC_FUNC void si_rel_access(uint8_t*, trelic_context*) {}

TRELIC_FUNC void si_raw_start_dma(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t direction = static_cast<uint32_t>(ctx->r4);
    const uint32_t block = static_cast<uint32_t>(ctx->r5);
    trelic::mem_bu(rdram, game::controller_pak::link_globals::max_controllers) = 4;
    // Runs for both directions and before the answer, so the block dump shows the bytes as the
    // game left them.
    run_si_poll_duties(rdram, direction, block);
    if (direction == 0 && si_block_in_range(block)) {
        answer_block(rdram, block);
    }
    // Sent on every path, and after any answer is in the block, so the game finds the reply there
    // when the event arrives.
    pallix::send_si_message();
}

} // namespace qev
