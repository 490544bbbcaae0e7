// The host file link from the synthetic image: its file interface at its routines
// wherever it loads, a reload that forgets the descriptors' buffers, the link with its
// own empty transport (every request reads the cleared reply area), and the blocks it
// sends to a host that stands in for the transport: the synchronisation block, each
// command's block, a write's data rounded up to 8 bytes, a read's acknowledgement and
// pieces; then the buffered writes and reads those requests carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "file_access_world.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/front_end/host_file_link.h"
#include "game/kit/guest_memory.h"

namespace front_end_test {
namespace host_file_link_test {
namespace {

namespace filu = game::front_end::host_file_link;
namespace filu_slot = game::front_end::host_file_link::slot;
namespace filu_state = game::front_end::host_file_link::state;
namespace hb = game::front_end::host_file_link::host_buffer;
namespace gmgr_slot = game::engine::graphics_manager::slot;

// The name-length cases below pin this at 256: a 4-byte code, 247 characters, the end byte and 4
// bytes of flags just fill it.
constexpr uint32_t block_bytes = filu::request_bytes;

// Block words travel most significant byte first, whatever order the machine running the test
// uses: 0x101 becomes 00 00 01 01.
std::vector<uint8_t> be32(uint32_t value) {
    return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value)};
}

std::vector<uint8_t> joined(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Byte k holds k, so the block runs 00 to FF. FakeHost tells a synchronisation from other sends by
// comparing the whole content with this.
std::vector<uint8_t> sync_block() {
    std::vector<uint8_t> block(block_bytes);
    for (uint32_t k = 0; k < block_bytes; ++k) {
        block[k] = static_cast<uint8_t>(k);
    }
    return block;
}

/// A command block: its leading bytes over what is left of the synchronisation block.
std::vector<uint8_t> command_block(const std::vector<uint8_t>& leading) {
    // The module writes a command into the same buffer the synchronisation block went out from, so
    // bytes it does not overwrite keep their index as value: a close fills bytes 0 to 7, and byte
    // 8 is still 8.
    std::vector<uint8_t> block = sync_block();
    std::copy(leading.begin(), leading.end(), block.begin());
    return block;
}

// 13 * k alone repeats every 256 bytes, which would let one transfer block pass for the next. The
// k >> 8 term moves each block on by one: with seed 0x21, byte 0 is 0x21 and byte 256 is 0x22.
std::vector<uint8_t> patterned(uint32_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (uint32_t k = 0; k < size; ++k) {
        bytes[k] = static_cast<uint8_t>(seed + 13 * k + (k >> 8));
    }
    return bytes;
}

// ---- The stand-in host ------------------------------------------------------------------

struct Sent {
    // The address and length are kept as the module passed them; the bytes are copied at the
    // moment of sending, because the module reuses its block buffer for the next send.
    uint32_t address;
    uint32_t length;
    std::vector<uint8_t> bytes;
};

/// One request as the host saw it: the command block's words and the data that went
/// with a write, or the address a read's pieces went to.
struct Request {
    // The fields are filled from fixed places in the block. The count is the word at byte 8 for
    // any command, so it is a byte count only for reads and writes; for a seek it is the offset,
    // and for a close it is leftover synchronisation bytes.
    uint32_t code;
    uint32_t descriptor;
    uint32_t count;
    // Set from the send that carries a write's data; it stays 0 for the other commands.
    uint32_t data_address;
    std::vector<uint8_t> data;
};

/// The host's side of the link, answering through the reply area.
struct FakeHost {
    std::vector<Sent> sent;
    std::vector<Request> requests;
    /// Answers of the synchronisation polls in turn; 1 when none is left.
    std::deque<int32_t> sync_answers;
    // Answers of the opens in turn; 0 when none is left, which the module takes as descriptor 0.
    std::deque<int32_t> descriptors;
    int32_t close_answer = 0;
    int32_t seek_answer = 0x1234;
    /// A write's answer for its count; as given by default.
    std::function<int32_t(uint32_t)> write_answer = [](uint32_t count) { return static_cast<int32_t>(count); };
    /// The file the host reads from, and how far it has read.
    std::vector<uint8_t> file = patterned(0x1000, 0x21);
    uint32_t file_position = 0;

    // What the next poll means when the last send was not a synchronisation block. A write waits
    // for one data send and then returns to command; a read stays in read_pieces until the next
    // synchronisation block, since polls alone fetch its pieces.
    enum class Awaiting { command, write_data, read_pieces } awaiting = Awaiting::command;
    uint32_t read_left = 0;
    bool last_was_sync = false;

    // A poll's return value only says whether the exchange worked. The command's own result, such
    // as a descriptor or a written count, goes back in the first word of the reply area.
    void reply_word(uint8_t* rdram, int32_t value) const {
        game::kit::guest_word(rdram, filu::module.address_of(filu_state::reply)) = static_cast<uint32_t>(value);
    }

    // Only records; the answer is worked out in on_poll. The copy stops at 0x1000 bytes, which is
    // above the largest send these tests make, while the length is kept uncut.
    void on_send(uint8_t* rdram, uint32_t address, uint32_t length) {
        Sent s{address, length, {}};
        for (uint32_t k = 0; k < std::min(length, 0x1000u); ++k) {
            s.bytes.push_back(game::kit::guest_u8(rdram, address + k));
        }
        // A data send of exactly the bytes 00 to FF would be mistaken for a synchronisation. Data
        // from patterned() climbs by 13 a byte, so it cannot match.
        last_was_sync = s.bytes == sync_block();
        sent.push_back(std::move(s));
    }

    // Answers the latest send, so there must have been one. The order of the branches matters: a
    // synchronisation overrides any state, and data or a read's acknowledgement must be caught
    // before the code below would parse it as a command block.
    int32_t on_poll(uint8_t* rdram) {
        const Sent& last = sent.back();
        if (last_was_sync) {
            const int32_t answer = sync_answers.empty() ? 1 : sync_answers.front();
            if (!sync_answers.empty()) {
                sync_answers.pop_front();
            }
            // This is also what ends a read, whose branch below never leaves its own state.
            awaiting = Awaiting::command;
            return answer;
        }
        if (awaiting == Awaiting::write_data) {
            // These are the bytes as sent, rounded up to 8, so the data can be longer than the
            // count: a 13-byte write leaves 16 here. The answer is worked out from the count in
            // the command block, not from this length.
            requests.back().data = last.bytes;
            requests.back().data_address = last.address;
            reply_word(rdram, write_answer(requests.back().count));
            awaiting = Awaiting::command;
            return 1;
        }
        if (awaiting == Awaiting::read_pieces) {
            // One poll hands over one piece: a read of 600 gives 256, 256 and 88 over three polls.
            const uint32_t piece = std::min(read_left, hb::data_bytes);
            for (uint32_t k = 0; k < piece; ++k) {
                // Past the end of the file the host supplies zeros. The position runs on across
                // requests and opens; nothing here sets it back.
                const uint8_t byte = file_position < file.size() ? file[file_position] : 0;
                game::kit::guest_put_u8(rdram, filu::module.address_of(filu_state::reply) + k, byte);
                requests.back().data.push_back(byte);
                ++file_position;
            }
            read_left -= piece;
            return 1;
        }
        // Each byte is widened to unsigned first, since a plain byte shifted left by 24 would be
        // shifted as a signed int.
        const auto word = [&last](uint32_t at) {
            return uint32_t{last.bytes[at]} << 24 | uint32_t{last.bytes[at + 1]} << 16 |
                   uint32_t{last.bytes[at + 2]} << 8 | last.bytes[at + 3];
        };
        const uint32_t code = word(0);
        // In an open block the name begins at byte 4, so there is no descriptor to read and 0 is
        // recorded.
        requests.push_back({code, code == filu::command::open ? 0 : word(4), word(8), 0, {}});
        switch (code) {
        case filu::command::open:
            reply_word(rdram, descriptors.empty() ? 0 : descriptors.front());
            if (!descriptors.empty()) {
                descriptors.pop_front();
            }
            break;
        case filu::command::close: reply_word(rdram, close_answer); break;
        case filu::command::seek: reply_word(rdram, seek_answer); break;
        // No reply yet: the result can only follow once the data has arrived, at the next poll.
        case filu::command::write: awaiting = Awaiting::write_data; break;
        case filu::command::read:
            awaiting = Awaiting::read_pieces;
            read_left = word(8);
            break;
        default: break;
        }
        return 1;
    }
};

FakeHost*& host() {
    static FakeHost* current = nullptr;
    return current;
}

void fake_send(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    host()->on_send(rdram, args.word(0), args.word(1));
}

void fake_poll(uint8_t* rdram, trelic_context* ctx) {
    game::kit::return_signed(ctx, host()->on_poll(rdram));
}

// ---- Worlds -------------------------------------------------------------------------------

class HostLink : public FileAccessWorld {
protected:
    HostLink() : FileAccessWorld(filu::module.tag()) {}

    game::kit::GuestRecord cells() { return {rdram(), image()}; }
    // The module keeps one guest pointer per descriptor, 4 bytes apart, with 0 for none. The table
    // covers only descriptors below buffered_descriptors; a larger one would read whatever follows
    // it. The image address is looked up on each call because a reload moves it.
    uint32_t buffer_of(uint32_t descriptor) { return cells().u32(filu_state::buffers + 4 * descriptor); }
    // Meaningful only while the descriptor has a buffer; without one the record would start at
    // guest address 0.
    game::kit::GuestRecord buffer_record(uint32_t descriptor) { return {rdram(), buffer_of(descriptor)}; }

    int32_t open(std::string_view name, uint32_t flags = 0, uint32_t mode = 0) {
        return signed_call(filu_slot::open, {text(name), flags, mode});
    }
    int32_t write(int32_t descriptor, uint32_t source, uint32_t count) {
        return signed_call(filu_slot::write, {static_cast<uint32_t>(descriptor), source, count});
    }
    int32_t read(int32_t descriptor, uint32_t destination, uint32_t count) {
        return signed_call(filu_slot::read, {static_cast<uint32_t>(descriptor), destination, count});
    }
    int32_t close(int32_t descriptor) { return signed_call(filu_slot::close, {static_cast<uint32_t>(descriptor)}); }
    /// The module's request routine, which no slot exports.
    int32_t request(std::initializer_list<uint32_t> words) {
        // Words are added one at a time because the commands take different numbers of arguments.
        // The result is read as signed, since -1 reports a failed request.
        game::kit::GuestCall call = caller();
        for (const uint32_t w : words) {
            call.word(w);
        }
        return static_cast<int32_t>(call.call(image() + filu::fileuxHostRequest_offset).v0);
    }
    uint32_t bytes_at(const std::vector<uint8_t>& bytes) {
        // The 8 spare bytes matter because a write is sent rounded up to 8: a 13-byte source is
        // read as 16, which must still lie within the allocation.
        const uint32_t at = alloc(static_cast<uint32_t>(bytes.size()) + 8);
        ram.write_bytes(at, bytes);
        return at;
    }
};

class FakeHostLink : public HostLink {
protected:
    FakeHostLink() {
        // Both routines are replaced together, as the fake's poll answers from what its send
        // recorded. This is done in the constructor, which runs before the fixture's SetUp.
        module_stand_ins_ = {{filu::module.tag(), filu::filu_hostSend_offset, fake_send},
                             {filu::module.tag(), filu::filu_hostPoll_offset, fake_poll}};
        host() = &fake_;
    }
    // Clears the pointer before fake_ is destroyed, so no later test can reach a dead host.
    ~FakeHostLink() override { host() = nullptr; }

    /// The requests since the last call, forgotten.
    std::vector<Request> take_requests() {
        std::vector<Request> taken = std::move(fake_.requests);
        // A vector that was moved from has no promised content, so it is cleared explicitly. The
        // sends go as well, which lets the next check count from zero; the queued answers and the
        // file position stay.
        fake_.requests.clear();
        fake_.sent.clear();
        return taken;
    }

    FakeHost fake_;
};

// ---- The module ---------------------------------------------------------------------------

TEST_F(HostLink, TheInterfaceStandsAtItsRoutinesWhereverItLoadsAndAReloadForgetsTheBuffers) {
    ASSERT_EQ(filu_slot::count, 5u);
    // The second pass runs after a reload at another address, so the slot checks show that the
    // entries follow the image, and the zero checks that the table is emptied.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const uint32_t game_offsets[] = {0x060, 0x5A0, 0x768, 0x970, 0x9EC};
        for (uint32_t slot = 0; slot < filu_slot::count; ++slot) {
            EXPECT_EQ(ram.read_u32(block_ + 4 * slot), image() + filu::exports[slot]);
            // The literal offsets check the export table itself; the line before would also pass
            // if both sides were wrong in the same way.
            EXPECT_EQ(ram.read_u32(block_ + 4 * slot), image() + game_offsets[slot]);
        }
        for (uint32_t d = 0; d < filu_state::buffered_descriptors; ++d) {
            EXPECT_EQ(buffer_of(d), 0u) << d;
        }
        // With no host the cleared reply reads as descriptor 0. It stays open across the reload,
        // so the zeros found on the second pass cannot be left from a table that was never used.
        ASSERT_EQ(open("log.txt"), 0);
        EXPECT_NE(buffer_of(0), 0u);
        const size_t calls = calls_to(four_cc("GMGR")).size();
        reload_elsewhere(filu_state::bss_end);
        EXPECT_EQ(calls_to(four_cc("GMGR")).size(), calls) << "entry and shutdown send nothing";
    }
}

TEST_F(HostLink, WithNoHostTheClearedReplyAreaAnswersEveryRequest) {
    EXPECT_EQ(request({filu::command::close, 3}), 0);
    EXPECT_EQ(request({filu::command::seek, 3, 16, 0}), 0);
    const uint32_t source = bytes_at(patterned(300, 1));
    EXPECT_EQ(request({filu::command::write, 3, source, 300}), 0);
    const uint32_t destination = alloc(600);
    ram.fill(destination, 600, 0xEE);
    // A read returns the count it asked for, not a word from the reply. The 0xEE fill shows that
    // the zeros were really copied in.
    EXPECT_EQ(request({filu::command::read, 3, destination, 600}), 600);
    EXPECT_EQ(ram.read_bytes(destination, 600), std::vector<uint8_t>(600, 0));
    // Each request first waits for the graphics task.
    EXPECT_EQ(calls_to(four_cc("GMGR"), gmgr_slot::sync).size(), 4u);

    // Through the interface: descriptor 0, its buffer, and a close that gives it back.
    const uint32_t name = text("save/lap.rec");
    // Taken after the name, source and destination are in guest memory, so only the descriptor's
    // buffer can change the total between here and the close.
    const uint32_t free_before = free_total();
    const int32_t descriptor = signed_call(filu_slot::open, {name, 0x101, 0644});
    EXPECT_EQ(descriptor, 0);
    EXPECT_EQ(write(descriptor, source, 300), 0);
    // 256 of the 300 bytes filled the buffer and went out, leaving 44. The host's answer of 0 for
    // that block does not make the write fail.
    EXPECT_EQ(buffer_record(0).s32(hb::held), 44);
    EXPECT_EQ(close(descriptor), 0);
    EXPECT_EQ(buffer_of(0), 0u);
    EXPECT_EQ(free_total(), free_before);
    ram.fill(destination, 600, 0xEE);
    EXPECT_EQ(read(25, destination, 600), 0) << "unbuffered: every piece comes whole";
    EXPECT_EQ(ram.read_bytes(destination, 600), std::vector<uint8_t>(600, 0));
}

// ---- Requests -------------------------------------------------------------------------------

TEST_F(FakeHostLink, EachCommandSendsTheSynchronisationBlockThenItsOwnBlock) {
    const uint32_t name = text("dir/f.txt");
    const std::vector<uint8_t> name_bytes = {'d', 'i', 'r', '/', 'f', '.', 't', 'x', 't', 0};
    const uint32_t source = bytes_at(patterned(13, 0x40));
    fake_.close_answer = 3;
    fake_.descriptors = {7, 8};
    // Differs from the 13 bytes written, so a result of 11 can only have come from the reply.
    fake_.write_answer = [](uint32_t) { return 11; };
    struct Case {
        const char* what;
        std::vector<uint32_t> words;
        std::vector<uint8_t> leading;
        int32_t result;
    };
    // The mode goes into the block only when the flags contain 0x100: the first open passes 0x1B6
    // too, but its block ends with the flags and then the old synchronisation bytes.
    const Case cases[] = {
        {"close", {'C', 5}, joined({be32('C'), be32(5)}), 3},
        {"seek", {'L', 3, 0x100, 2}, joined({be32('L'), be32(3), be32(0x100), be32(2)}), 0x1234},
        {"open", {'O', name, 0x001, 0x1B6}, joined({be32('O'), name_bytes, be32(0x001)}), 7},
        {"open with a mode", {'O', name, 0x101, 0x1B6}, joined({be32('O'), name_bytes, be32(0x101), be32(0x1B6)}), 8},
        {"write", {'W', 4, source, 13}, joined({be32('W'), be32(4), be32(13)}), 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spy_calls().clear();
        game::kit::GuestCall call = caller();
        for (const uint32_t w : c.words) {
            call.word(w);
        }
        EXPECT_EQ(static_cast<int32_t>(call.call(image() + filu::fileuxHostRequest_offset).v0), c.result);
        EXPECT_EQ(calls_to(four_cc("GMGR"), gmgr_slot::sync).size(), 1u);
        ASSERT_GE(fake_.sent.size(), 2u);
        EXPECT_EQ(fake_.sent[0].bytes, sync_block());
        EXPECT_EQ(fake_.sent[1].bytes, command_block(c.leading)) << "the whole block, the rest as it was";
        EXPECT_EQ(fake_.sent[1].address, fake_.sent[0].address);
        if (c.words[0] == 'W') {
            ASSERT_EQ(fake_.sent.size(), 3u);
            EXPECT_EQ(fake_.sent[2].address, source);
            EXPECT_EQ(fake_.sent[2].length, 16u) << "13 bytes go as 16";
        } else {
            EXPECT_EQ(fake_.sent.size(), 2u);
        }
        // Empties the log so that the indices into sent start at 0 again for the next case.
        take_requests();
    }
}

TEST_F(FakeHostLink, AReadIsAcknowledgedAndComesBackInPiecesThroughTheReplyArea) {
    // 600 bytes for the read and 16 beyond them, which must still hold 0xEE afterwards.
    const uint32_t destination = alloc(616);
    ram.fill(destination, 616, 0xEE);
    EXPECT_EQ(request({'R', 4, destination, 600}), 600);
    // Synchronisation, command and acknowledgement; the pieces themselves arrive through polls
    // without further sends.
    ASSERT_EQ(fake_.sent.size(), 3u);
    EXPECT_EQ(fake_.sent[1].bytes, command_block(joined({be32('R'), be32(4), be32(600)})));
    // The acknowledgement is the command block again with the first byte of its code changed to 6.
    EXPECT_EQ(fake_.sent[2].bytes, command_block(joined({{6, 0, 0, 'R'}, be32(4), be32(600)})));
    EXPECT_EQ(ram.read_bytes(destination, 600), std::vector<uint8_t>(fake_.file.begin(), fake_.file.begin() + 600));
    EXPECT_EQ(ram.read_bytes(destination + 600, 16), std::vector<uint8_t>(16, 0xEE));
    EXPECT_EQ(fake_.file_position, 600u) << "three pieces of at most 256 bytes";
}

TEST_F(FakeHostLink, AFailedSynchronisationOrAnUnknownCommandSendsNothingMore) {
    fake_.sync_answers = {0};
    EXPECT_EQ(request({'C', 5}), -1);
    EXPECT_EQ(fake_.sent.size(), 1u);
    // The code is checked only after the synchronisation, so one block has gone out even for a
    // command that is then refused.
    for (const uint32_t code : {uint32_t{'X'}, uint32_t{'D'}, uint32_t{'M'}, uint32_t{0}}) {
        SCOPED_TRACE(code);
        fake_.sent.clear();
        EXPECT_EQ(request({code, 5, 0, 0}), -1);
        ASSERT_EQ(fake_.sent.size(), 1u);
        EXPECT_EQ(fake_.sent[0].bytes, sync_block());
    }
}

TEST_F(FakeHostLink, AnOpenNameThatDoesNotFitTheBlockIsNotSent) {
    // The block holds the code, the name, its end and the flags (and the mode): 247
    // characters fit without a mode, 243 with one.
    struct Case {
        uint32_t length;
        uint32_t flags;
        int32_t result;
    };
    // Two answers for five cases: a refused name never reaches the host and uses none up.
    fake_.descriptors = {9, 9};
    // Without a mode 4 + 247 + 1 + 4 = 256, and with one 4 + 243 + 1 + 4 + 4 = 256. One character
    // more is refused with -1.
    const Case cases[] = {{247, 0, 9}, {248, 0, -1}, {243, 0x100, 9}, {244, 0x100, -1}, {1000, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        fake_.sent.clear();
        const std::string name(c.length, 'n');
        EXPECT_EQ(request({'O', text(name), c.flags, 0x1B6}), c.result);
        ASSERT_EQ(fake_.sent.size(), c.result < 0 ? 1u : 2u);
        if (c.result >= 0) {
            // A block filled exactly ends in the last word written, the mode if there is one and
            // otherwise the flags, which are 0 here. No synchronisation byte is left behind it.
            const std::vector<uint8_t> last = c.flags != 0 ? be32(0x1B6) : be32(0);
            EXPECT_TRUE(std::equal(last.begin(), last.end(), fake_.sent[1].bytes.end() - 4))
                << "ends at the block's end";
        }
    }
}

// ---- Buffered transfers -----------------------------------------------------------------------

TEST_F(FakeHostLink, WritesGatherInTheBufferAndGoInWholeBlocks) {
    struct Step {
        uint32_t count;
        int32_t result;
        std::vector<std::pair<uint32_t, uint32_t>> requests; // (count, offset in the source or ~0 for the buffer)
        // Bytes waiting in the buffer after the step; -1 for an unbuffered descriptor, where there
        // is nothing to look at.
        int32_t held;
    };
    constexpr uint32_t from_buffer = ~0u;
    struct Case {
        const char* what;
        int32_t descriptor;
        int32_t (*answer)(uint32_t);
        std::vector<Step> steps;
    };
    const auto as_given = [](uint32_t count) { return static_cast<int32_t>(count); };
    const auto nothing = [](uint32_t) { return 0; };
    // For 600 bytes the first 256 pass through the buffer, the next 256 go straight from the
    // source, and 88 stay waiting. When the host takes nothing, a buffered block's 0 is passed
    // over, but the 0 for a block sent straight from the source ends the write with 1 and the last
    // 88 are not kept. Descriptor 25 has no buffer, so its first block already ends it.
    const Case cases[] = {
        {"300 on a fresh descriptor", 2, as_given, {{300, 0, {{256, from_buffer}}, 44}}},
        {"100 then 200", 2, as_given, {{100, 0, {}, 100}, {200, 0, {{256, from_buffer}}, 44}}},
        {"exactly a block", 2, as_given, {{256, 0, {{256, from_buffer}}, 0}}},
        {"600", 2, as_given, {{600, 0, {{256, from_buffer}, {256, 256}}, 88}}},
        {"600 to a host that takes nothing", 2, nothing, {{600, 1, {{256, from_buffer}, {256, 256}}, 0}}},
        {"600 unbuffered", 25, as_given, {{600, 0, {{256, 0}, {256, 256}, {88, 512}}, -1}}},
        {"600 unbuffered to a host that takes nothing", 25, nothing, {{600, 1, {{256, 0}}, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake_.descriptors = {c.descriptor};
        fake_.write_answer = c.answer;
        ASSERT_EQ(open("out.bin"), c.descriptor);
        take_requests();
        const std::vector<uint8_t> all = patterned(1000, 0x33);
        uint32_t written = 0;
        for (const Step& step : c.steps) {
            // Each step continues the pattern where the last one stopped, so bytes held over from
            // an earlier step can be told from new ones.
            const uint32_t source =
                bytes_at(std::vector<uint8_t>(all.begin() + written, all.begin() + written + step.count));
            EXPECT_EQ(write(c.descriptor, source, step.count), step.result);
            const std::vector<Request> requests = take_requests();
            ASSERT_EQ(requests.size(), step.requests.size());
            for (size_t k = 0; k < requests.size(); ++k) {
                const auto& [count, offset] = step.requests[k];
                EXPECT_EQ(requests[k].code, filu::command::write);
                EXPECT_EQ(requests[k].descriptor, static_cast<uint32_t>(c.descriptor));
                EXPECT_EQ(requests[k].count, count);
                if (offset == from_buffer) {
                    EXPECT_EQ(requests[k].data_address, buffer_of(static_cast<uint32_t>(c.descriptor)) + hb::data);
                } else {
                    EXPECT_EQ(requests[k].data_address, source + offset);
                }
            }
            if (step.held >= 0) {
                EXPECT_EQ(buffer_record(static_cast<uint32_t>(c.descriptor)).s32(hb::held), step.held);
            }
            written += step.count;
        }
        // Closing sends what waits, then the close.
        const int32_t held = c.descriptor < 20 ? buffer_record(static_cast<uint32_t>(c.descriptor)).s32(hb::held) : 0;
        // The buffer holds the tail of what was written: after 300 bytes these are bytes 256 to
        // 299.
        const std::vector<uint8_t> waiting(all.begin() + written - held, all.begin() + written);
        EXPECT_EQ(close(c.descriptor), 0);
        const std::vector<Request> requests = take_requests();
        ASSERT_EQ(requests.size(), held != 0 ? 2u : 1u);
        if (held != 0) {
            EXPECT_EQ(requests[0].code, filu::command::write);
            EXPECT_EQ(requests[0].count, static_cast<uint32_t>(held));
            // Only the first held bytes are compared, because the send may be padded: 44 bytes go
            // out as 48.
            EXPECT_EQ(std::vector<uint8_t>(requests[0].data.begin(), requests[0].data.begin() + held), waiting);
        }
        EXPECT_EQ(requests.back().code, filu::command::close);
    }
}

TEST_F(FakeHostLink, ReadsTakeABlockAheadAndHandItOutFirst) {
    fake_.descriptors = {4};
    ASSERT_EQ(open("in.bin"), 4);
    take_requests();
    const uint32_t destination = alloc(1000);
    const auto file_part = [this](uint32_t from, uint32_t count) {
        return std::vector<uint8_t>(fake_.file.begin() + from, fake_.file.begin() + from + count);
    };

    // 0 means success, not a byte count. Ten bytes are asked for, but a whole block is fetched;
    // held gives the block's size and position how much has been handed out.
    EXPECT_EQ(read(4, destination, 10), 0);
    std::vector<Request> requests = take_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].count, 256u);
    EXPECT_EQ(ram.read_bytes(destination, 10), file_part(0, 10));
    EXPECT_EQ(buffer_record(4).s32(hb::held), 256);
    EXPECT_EQ(buffer_record(4).s32(hb::position), 10);
    EXPECT_EQ(buffer_record(4).s32(hb::direction), filu::direction::reading);

    EXPECT_EQ(read(4, destination, 100), 0);
    EXPECT_TRUE(take_requests().empty()) << "served from the buffer";
    EXPECT_EQ(ram.read_bytes(destination, 100), file_part(10, 100));

    // 146 from the buffer, two blocks straight to the destination, 88 through the buffer.
    EXPECT_EQ(read(4, destination, 746), 0);
    requests = take_requests();
    // Two requests fill the destination directly and the third fetches a full 256 bytes into the
    // buffer, of which 88 are used: 146 + 512 + 88 = 746.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(ram.read_bytes(destination, 746), file_part(110, 746));
    EXPECT_EQ(buffer_record(4).s32(hb::position), 88);

    // A write against read-ahead data goes unbuffered.
    const uint32_t source = bytes_at(patterned(20, 9));
    // The buffer's 168 unread bytes came from the host, so the new data cannot be gathered there
    // and is sent from its own address.
    EXPECT_EQ(write(4, source, 20), 0);
    requests = take_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].data_address, source);
    EXPECT_EQ(close(4), 0);
    ASSERT_EQ(take_requests().size(), 1u) << "read-ahead data is not sent";
}

TEST_F(FakeHostLink, AReadAgainstWaitingWritesGoesUnbufferedAndAFailedReadLeavesNoBytes) {
    fake_.descriptors = {6};
    ASSERT_EQ(open("mix.bin"), 6);
    const uint32_t source = bytes_at(patterned(10, 2));
    ASSERT_EQ(write(6, source, 10), 0);
    take_requests();
    const uint32_t destination = alloc(300);
    // The ten waiting bytes occupy the buffer, so the read goes straight to the destination as 256
    // and 44.
    EXPECT_EQ(read(6, destination, 300), 0);
    std::vector<Request> requests = take_requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].data.size(), 256u);
    EXPECT_EQ(requests[1].data.size(), 44u);
    EXPECT_EQ(buffer_record(6).s32(hb::held), 10) << "the writes still wait";
    ASSERT_EQ(close(6), 0);
    take_requests();

    // A read whose block does not come: the synchronisation fails.
    fake_.descriptors = {6};
    ASSERT_EQ(open("mix.bin"), 6);
    // Set after the open, whose own synchronisation would otherwise use the answer up.
    fake_.sync_answers = {0};
    EXPECT_EQ(read(6, destination, 10), 1);
    // The request returned -1, and storing that as the held count would upset the next read; the
    // buffer is left empty instead.
    EXPECT_EQ(buffer_record(6).s32(hb::held), 0) << "no count from the failure";
    fake_.sync_answers = {};
    EXPECT_EQ(read(6, destination, 10), 0) << "the next read takes its block";
    EXPECT_EQ(buffer_record(6).s32(hb::held), 256);
}

TEST_F(FakeHostLink, OpenGivesDescriptorsBelowTwentyABufferAndCloseGivesItBack) {
    const uint32_t name = text("a");
    // Reuses one name string. The open() helper would place a new one on each call and disturb the
    // free totals compared below.
    const auto open_name = [&] { return signed_call(filu_slot::open, {name, 0, 0}); };
    // The heap block the buffer will take, left full of other bytes.
    const uint32_t earlier = alloc(hb::size);
    ram.fill(earlier, hb::size, 0x7F);
    call(qzMemFree, {earlier});
    const uint32_t free_before = free_total();
    fake_.descriptors = {3, 20, -5, 3};
    EXPECT_EQ(open_name(), 3);
    // The freed block is handed out again, so it still held 0x7F bytes when the open took it; the
    // zeros checked next must have been written by the open.
    EXPECT_EQ(buffer_of(3), earlier);
    const game::kit::GuestRecord buffer = buffer_record(3);
    EXPECT_EQ(buffer.s32(hb::held), 0);
    EXPECT_EQ(buffer.s32(hb::position), 0);
    const uint32_t one_buffer = free_total();
    // At least the buffer's size, as the heap may take more for its own bookkeeping.
    EXPECT_GE(free_before - one_buffer, hb::size);
    EXPECT_EQ(open_name(), 20);
    EXPECT_EQ(open_name(), -5);
    EXPECT_EQ(free_total(), one_buffer) << "no buffer for 20 or a failure";
    EXPECT_EQ(open_name(), 3);
    EXPECT_EQ(free_total(), one_buffer) << "a descriptor handed out again keeps one buffer";

    take_requests();
    EXPECT_EQ(close(-1), -1);
    EXPECT_TRUE(fake_.sent.empty()) << "a negative descriptor sends nothing";
    fake_.close_answer = -2;
    // The host's failure comes back as -1 whatever its value, and the buffer is released all the
    // same.
    EXPECT_EQ(close(3), -1);
    EXPECT_EQ(buffer_of(3), 0u);
    EXPECT_EQ(free_total(), free_before);
    fake_.close_answer = 0;
    EXPECT_EQ(close(20), 0);
    const std::vector<Request> requests = take_requests();
    // One close for descriptor 3 and one for 20. Nothing was written, so no data goes ahead of
    // them, and close(-1) left no request.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].code, filu::command::close);
    EXPECT_EQ(requests[1].descriptor, 20u);
}

} // namespace
} // namespace host_file_link_test
} // namespace front_end_test
