// The music module from the synthetic image on the audio manager's synthesizer, on a
// guest game thread in a child process: its entry with the default configuration and
// heap, the bank and song table from the image's assets, songs copied whole (an odd
// length with one byte more), the exports that post player events (seen by recording
// stand-ins in front of the audio library's routines) and their gating on a stopped
// player, the stop wait that gives up after two seconds when the manager is halted, the
// voice read-outs, and the shutdown that gives everything back.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "audio_world.h"
#include "game/main_segment/audio_library/bank_files.h"
#include "game/main_segment/audio_library/compact_sequence.h"
#include "game/main_segment/audio_library/compact_sequence_player.h"
#include "game/main_segment/audio_library/voice_states.h"
#include "game/kit/module_exports.h"
#include "synthetic_rom/music_asset_builder.h"

namespace engine_test {
namespace music_player_test {
namespace {

using namespace audio_world;
namespace al = game::audio_library;
namespace music = synthetic_rom::music;

constexpr uint32_t music_tag = four_cc("MIDI");
constexpr uint32_t manager_tag = four_cc("AMGR");

/// A call of a player routine as a recording stand-in saw it: its address and its
/// arguments after the player (a1..a3, then the first stack word), those it takes.
struct PlayerCall {
    uint32_t routine;
    std::vector<uint32_t> arguments;
    bool operator==(const PlayerCall&) const = default;
};
// Shared by the recording functions, which are plain functions without access to the fixture.
// SetUp empties it, and tests clear it again before the calls they want to see alone.
std::vector<PlayerCall>& player_calls() {
    static std::vector<PlayerCall> calls;
    return calls;
}

// The routine and its argument count are template parameters, so each instantiation is an ordinary
// function that can be placed at the routine's address. Argument 0, the player, is left out. The
// call is recorded first and then passed on to the real routine, so events still take effect.
template <trelic_func_t* Real, uint32_t Address, int Arguments>
void recording(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    std::vector<uint32_t> words;
    for (int k = 1; k <= Arguments; ++k) {
        words.push_back(args.word(k));
    }
    player_calls().push_back({Address, words});
    Real(rdram, ctx);
}

class MusicPlayer : public AudioWorld {
protected:
    MusicPlayer() {
        const game::sections::PlacedFunction recorded[] = {
            {al::alCSPSetVol_address, recording<alCSPSetVol, al::alCSPSetVol_address, 1>, true},
            {al::alCSPSetTempo_address, recording<alCSPSetTempo, al::alCSPSetTempo_address, 1>, true},
            {al::alCSPSendMidi_address, recording<alCSPSendMidi, al::alCSPSendMidi_address, 4>, true},
            {al::alCSPSetChlPriority_address, recording<alCSPSetChlPriority, al::alCSPSetChlPriority_address, 2>, true},
            {al::alCSPSetChlFXMix_address, recording<alCSPSetChlFXMix, al::alCSPSetChlFXMix_address, 2>, true},
            {al::alCSPSetChlPan_address, recording<alCSPSetChlPan, al::alCSPSetChlPan_address, 2>, true},
            {al::alCSPSetChlProgram_address, recording<alCSPSetChlProgram, al::alCSPSetChlProgram_address, 2>, true},
            {al::alCSPSetChlVol_address, recording<alCSPSetChlVol, al::alCSPSetChlVol_address, 2>, true},
        };
        main_segment_stand_ins_.insert(main_segment_stand_ins_.end(), std::begin(recorded), std::end(recorded));
    }

    void SetUp() override {
        player_calls().clear();
        AudioWorld::SetUp();
        neighbours().commands_to_write = -1; // the real synthesizer
    }

    uint32_t music_image() const { return image_of(music_tag, music_); }
    uint32_t music_cell(uint32_t offset) const { return music_image() + offset; }
    // Read anew from the module's state at each use, so it is valid only while the music module is
    // loaded.
    uint32_t player() { return ram.read_u32(music_cell(midi::state::player_pointer)); }

    // The manager comes first because the music player runs on its synthesizer driver. A failed
    // ASSERT only leaves this helper, not the test that called it.
    void load_music() {
        load_manager();
        music_ = acquire(music_tag);
        ASSERT_NE(music_, 0u);
    }
    game::kit::CallResult music_call(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(music_, slot, words);
    }
    float music_float(uint32_t slot, std::initializer_list<uint32_t> words = {}) { return music_call(slot, words).f0; }
    int32_t state() { return static_cast<int32_t>(music_call(midi::slot::get_state).v0); }

    /// A song started, its play event taken by one audio frame.
    void play_song(uint32_t song) {
        // The order matters: the bank gives the instruments, set_song fills the sequence, and play
        // only posts an event. The state becomes playing when an audio frame has taken that event,
        // hence the retrace before the check.
        music_call(midi::slot::load_bank, {music::bank_id});
        music_call(midi::slot::set_song, {song});
        music_call(midi::slot::play);
        send_to_manager(amgr::message::retrace);
        ASSERT_EQ(state(), al::player_state::playing);
    }

    std::vector<PlayerCall> calls_of(uint32_t routine) {
        std::vector<PlayerCall> found;
        for (const PlayerCall& c : player_calls()) {
            if (c.routine == routine) {
                found.push_back(c);
            }
        }
        return found;
    }

    uint32_t music_ = 0;
};

TEST_F(MusicPlayer, EntryBankAndSongsFromTheImageAndAShutdownThatGivesEverythingBack) {
    run_scenario([this] {
        load_manager();
        // Measured with the manager already loaded, so the comparison at the end covers only what
        // the music module takes.
        const uint32_t free_before = free_total();
        music_ = acquire(music_tag);
        // Where each export's routine begins within the module image, in slot order. The loop
        // below runs to slot::count, so the table needs one entry for each slot.
        const uint32_t offsets[] = {0x3B4, 0x454, 0x62C, 0x6F4, 0x77C, 0x7B8, 0x810, 0x854, 0x878, 0x8C0,
                                    0x8E4, 0x940, 0x9C0, 0xA04, 0xA38, 0xA84, 0xAC8, 0xAFC, 0xB48, 0xB8C,
                                    0xBC0, 0xC0C, 0xC3C, 0xC70, 0xCB8, 0xCFC, 0xD30, 0xD7C, 0xDC0, 0xE10,
                                    0xE60, 0xEC4, 0xED4, 0xEF8, 0xF04, 0xFC8, 0xFEC};
        for (uint32_t slot = 0; slot < midi::slot::count; ++slot) {
            EXPECT_EQ(game::kit::export_slot(rdram(), music_, slot), music_image() + offsets[slot]) << slot;
        }
        // Without a parameter block: 16 voices, 256 events, 16 channels and the computed heap.
        const uint32_t config = music_cell(midi::state::config);
        EXPECT_EQ(ram.read_u32(config + 0x00), 16u);
        EXPECT_EQ(ram.read_u32(config + 0x04), 256u);
        EXPECT_EQ(ram.read_u8(config + 0x08), 16u);
        EXPECT_EQ(ram.read_u32(config + 0x0C), music_cell(midi::state::heap));
        // 896 for the voices, 7168 for the events, 256 for the channels and 300 more: 8620 bytes.
        EXPECT_EQ(ram.read_u32(music_cell(midi::state::heap_size)), 56u * 16 + 28 * 256 + 16 * 16 + 300);
        EXPECT_EQ(ram.read_u16(music_cell(midi::state::flags)), midi::flag::owns_heap);
        EXPECT_EQ(player(), music_cell(midi::state::player)) << "the image's word names the player in the state";
        EXPECT_EQ(music_call(midi::slot::get_player).v0, player());
        EXPECT_EQ(ram.read_u32(player() + al::seq_player::drvr), manager_cell(amgr::state::driver));
        // No voice is in use yet, so the head of the free list is also the start of the voice
        // pool.
        EXPECT_EQ(music_call(midi::slot::get_voice_base).v0, ram.read_u32(player() + al::seq_player::v_free_list));
        EXPECT_EQ(ram.read_u32(music_cell(midi::state::audio_manager)), manager_);
        EXPECT_EQ(music_float(midi::slot::get_tempo), 0.0f) << "no sequence yet";
        EXPECT_EQ(state(), 0);
        EXPECT_EQ(music_float(midi::slot::get_channel_program, {3}), -1.0f) << "no bank, no instrument";

        music_call(midi::slot::load_bank, {music::bank_id});
        // The flags record what the module has to give back: the heap since its entry, and now the
        // bank as well.
        EXPECT_EQ(ram.read_u16(music_cell(midi::state::flags)), midi::flag::owns_heap | midi::flag::owns_bank);
        const uint32_t bank_file = ram.read_u32(music_cell(midi::state::bank_file));
        EXPECT_EQ(bank_file % 16, 0u);
        const uint32_t bank = ram.read_u32(music_cell(midi::state::bank));
        EXPECT_EQ(bank, ram.read_u32(bank_file + 4)) << "relocated: the first bank's address";
        EXPECT_EQ(ram.read_u16(bank + al::al_bank::inst_count), music::bank_instruments().size());
        const std::vector<music::Song> songs = music::songs();
        EXPECT_EQ(music_call(midi::slot::get_song_count).v0, songs.size());
        const uint32_t table = ram.read_u32(music_cell(midi::state::song_table));
        const std::vector<uint8_t> first_song = music::compact_sequence(songs[0]);
        const std::vector<uint8_t> second_song = music::compact_sequence(songs[1]);
        // The copy check below needs an odd length to show the extra byte, so the test stops here
        // if the builder's song has an even one.
        ASSERT_EQ(second_song.size() % 2, 1u);
        EXPECT_EQ(ram.read_u32(table + 8), first_song.size());

        // Song 1 has an odd length: one byte more is copied, and the buffer has room.
        const uint32_t buffer = ram.read_u32(music_cell(midi::state::song_buffer));
        const uint32_t buffer_bytes = static_cast<uint32_t>(first_song.size() + 1); // the longest, made even
        // The fill marks bytes that were not written. With an odd length n, set_song copies n + 1
        // bytes: the byte at n must lose the mark and the byte at n + 1 must keep it.
        ram.fill(buffer, buffer_bytes, 0xEE);
        music_call(midi::slot::set_song, {1});
        EXPECT_EQ(ram.read_bytes(buffer, static_cast<uint32_t>(second_song.size())), second_song);
        EXPECT_NE(ram.read_u8(buffer + static_cast<uint32_t>(second_song.size())), 0xEE);
        EXPECT_EQ(ram.read_u8(buffer + static_cast<uint32_t>(second_song.size()) + 1), 0xEE);
        EXPECT_EQ(ram.read_u32(music_cell(midi::state::sequence)), buffer) << "the sequence state reads the buffer";
        music_call(midi::slot::set_song, {0});
        EXPECT_EQ(ram.read_bytes(buffer, static_cast<uint32_t>(first_song.size())), first_song);
        // A song the table does not hold leaves the buffer and the sequence as they were.
        const uint32_t sequence_words = ram.read_u32(music_cell(midi::state::sequence));
        // The count itself is the first index past the end. The other two are negative when read
        // as signed numbers, 0x8000 in 16 bits and 0xFFFFFFFF in 32, so a comparison with the
        // upper bound alone could let them through.
        for (const uint32_t missing : {static_cast<uint32_t>(songs.size()), 0x8000u, 0xFFFFFFFFu}) {
            music_call(midi::slot::set_song, {missing});
            EXPECT_EQ(ram.read_bytes(buffer, static_cast<uint32_t>(first_song.size())), first_song) << missing;
            EXPECT_EQ(ram.read_u32(music_cell(midi::state::sequence)), sequence_words) << missing;
        }

        release(music_tag);
        EXPECT_EQ(free_total(), free_before) << "heap, bank file, song table and buffer go back";
        EXPECT_NE(get(manager_tag), 0u) << "the game's own reference keeps the manager";
        release(manager_tag);
    });
}

TEST_F(MusicPlayer, ExportsPostTheirEventsAndVolumeAndTempoWaitForAPlayingPlayer) {
    run_scenario([this] {
        load_music();
        // Set before play, because play itself reads the manager's volume and sends it to the
        // player: 20000 x 0.5 gives the 10000 expected below.
        caller().single(0.5f).call_export(manager_, amgr::slot::set_music_volume);
        // Stopped: volume and tempo change nothing.
        caller().single(0.25f).call_export(music_, midi::slot::set_volume);
        caller().single(90.0f).call_export(music_, midi::slot::set_tempo);
        // The values set while stopped are dropped, not kept for later: after play the record
        // holds the manager's 10000 and no 7000 from the 0.25 given here.
        EXPECT_TRUE(calls_of(al::alCSPSetVol_address).empty());
        EXPECT_TRUE(calls_of(al::alCSPSetTempo_address).empty());

        play_song(0);
        // Play applies the manager's music volume through Kplay (20000 in the image).
        EXPECT_EQ(calls_of(al::alCSPSetVol_address), (std::vector<PlayerCall>{{al::alCSPSetVol_address, {10000}}}));
        player_calls().clear();
        caller().single(0.25f).call_export(music_, midi::slot::set_volume);
        caller().single(120.0f).call_export(music_, midi::slot::set_tempo);
        EXPECT_EQ(calls_of(al::alCSPSetVol_address).at(0).arguments[0], 7000u) << "Kvol 28000 x 0.25";
        EXPECT_EQ(calls_of(al::alCSPSetTempo_address).at(0).arguments[0], 400000u) << "Ktempo 48e6 / 120";
        // Past a word the console's truncation gives 0x7FFFFFFF: a tempo of 0 divides to infinity.
        player_calls().clear();
        caller().single(0.0f).call_export(music_, midi::slot::set_tempo);
        caller().single(1.0e6f).call_export(music_, midi::slot::set_volume);
        // The volume overflows too: 28000 x 1e6 is far above 2147483647 and becomes 0x7FFFFFFF.
        // Only its low 16 bits are passed on, and 0xFFFF sign-extended reads as 0xFFFFFFFF.
        EXPECT_EQ(calls_of(al::alCSPSetTempo_address).at(0).arguments[0], 0x7FFFFFFFu);
        EXPECT_EQ(calls_of(al::alCSPSetVol_address).at(0).arguments[0], 0xFFFFFFFFu) << "0x7FFFFFFF's low half";
        // Puts an ordinary tempo back after the saturated one, so that the read-back below and the
        // frames that follow work with a usable value.
        caller().single(120.0f).call_export(music_, midi::slot::set_tempo);

        // Tempo back from the player: Kbeat / its tempo.
        send_to_manager(amgr::message::retrace);
        const auto tempo = static_cast<int32_t>(
            caller().word(player()).call(al::alCSPGetTempo_address).v0);
        // The expected value divides by this number. Reading uses 50e6 where setting used 48e6, so
        // the two are not inverses: a player tempo of 400000 reads as 125.
        ASSERT_NE(tempo, 0);
        EXPECT_EQ(music_float(midi::slot::get_tempo), 50000000.0f / static_cast<float>(tempo));

        // The channel setters and senders, and raw messages and notes.
        player_calls().clear();
        struct Send {
            uint32_t slot;
            std::initializer_list<uint32_t> words;
            PlayerCall expected;
        };
        // Each setting has two ways in. The set_ exports call the library's own setter; the send_
        // exports post a MIDI message at tick 0 whose status byte carries the channel: priority 9
        // on channel 3 becomes 0xB3, controller 16, value 9. Channel and value are cut to a byte,
        // so 0x104 and 0x1FF arrive as 4 and 0xFF.
        const Send sends[] = {
            {midi::slot::set_channel_priority, {3, 9}, {al::alCSPSetChlPriority_address, {3, 9}}},
            {midi::slot::send_channel_priority, {3, 9}, {al::alCSPSendMidi_address, {0, 0xB3, 16, 9}}},
            {midi::slot::set_channel_fx_mix, {0x104, 0x1FF}, {al::alCSPSetChlFXMix_address, {4, 0xFF}}},
            {midi::slot::send_channel_fx_mix, {4, 50}, {al::alCSPSendMidi_address, {0, 0xB4, 91, 50}}},
            {midi::slot::set_channel_pan, {5, 20}, {al::alCSPSetChlPan_address, {5, 20}}},
            {midi::slot::send_channel_pan, {5, 20}, {al::alCSPSendMidi_address, {0, 0xB5, 10, 20}}},
            {midi::slot::set_channel_program, {6, 2}, {al::alCSPSetChlProgram_address, {6, 2}}},
            {midi::slot::send_channel_program, {6, 2}, {al::alCSPSendMidi_address, {0, 0xC6, 2, 0}}},
            {midi::slot::set_channel_volume, {7, 99}, {al::alCSPSetChlVol_address, {7, 99}}},
            {midi::slot::send_channel_volume, {7, 99}, {al::alCSPSendMidi_address, {0, 0xB7, 7, 99}}},
            {midi::slot::send_message, {0xE2, 0x10, 0x40}, {al::alCSPSendMidi_address, {0, 0xE2, 0x10, 0x40}}},
            {midi::slot::note_on, {9, 60, 100}, {al::alCSPSendMidi_address, {0, 0x99, 60, 100}}},
            {midi::slot::note_off, {9, 60, 0}, {al::alCSPSendMidi_address, {0, 0x89, 60, 0}}},
        };
        for (const Send& s : sends) {
            player_calls().clear();
            music_call(s.slot, s.words);
            // The whole record is compared, so an export that made a second recorded call would
            // fail as well.
            EXPECT_EQ(player_calls(), (std::vector<PlayerCall>{s.expected})) << "slot " << s.slot;
        }

        // The getters convert the library's bytes once a frame took the events; a channel
        // without instrument reads -1.
        for (int k = 0; k < 3; ++k) {
            send_to_manager(amgr::message::retrace);
        }
        // The values come back as sent because both ways in used the same number. Only the effect
        // mix differs: 0xFF by the setter, then 50 by the controller, and events are taken in
        // order, so 50 remains.
        EXPECT_EQ(music_float(midi::slot::get_channel_pan, {5}), 20.0f);
        EXPECT_EQ(music_float(midi::slot::get_channel_volume, {7}), 99.0f);
        EXPECT_EQ(music_float(midi::slot::get_channel_priority, {3}), 9.0f);
        EXPECT_EQ(music_float(midi::slot::get_channel_fx_mix, {4}), 50.0f) << "the controller sent after the set";
        EXPECT_EQ(music_float(midi::slot::get_channel_program, {0}), 0.0f) << "the song's program change";
        EXPECT_GT(music_call(midi::slot::get_ticks).v0, 0u);
        EXPECT_GT(music_float(midi::slot::get_seconds), 0.0f);

        // Seek goes back to the song's start.
        music_call(midi::slot::seek, {0});
        // Read without a frame in between: the position is already 0 when seek returns.
        EXPECT_EQ(music_call(midi::slot::get_ticks).v0, 0u);
        call_slot(manager_, amgr::slot::halt);
        release(music_tag);
        release(manager_tag);
    });
}

TEST_F(MusicPlayer, StopWaitGivesUpAfterTwoSecondsWhenTheManagerIsHalted) {
    run_scenario([this] {
        load_music();
        play_song(0);
        // Halted before the stop is asked for. Stopping needs an audio frame to take its event,
        // and no more frames come, so the wait can end only by its time limit.
        call_slot(manager_, amgr::slot::halt);
        const int resets = neighbours().timer_106_resets;
        const auto start = std::chrono::steady_clock::now();
        music_call(midi::slot::stop);
        // steady_clock does not jump when the system time is changed. The lower bound proves that
        // the full two seconds were waited, the upper one that the wait ends at all.
        const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(neighbours().timer_106_resets, resets + 1) << "the wait restarts timer 106";
        EXPECT_GE(waited.count(), 2.0);
        EXPECT_LT(waited.count(), 30.0);
        EXPECT_NE(state(), 0) << "no frame brought the player to rest";
        release(music_tag);
        release(manager_tag);
    });
}

TEST_F(MusicPlayer, VoiceReadOutsWalkTheSoundingVoicesUpToTheLastOne) {
    run_scenario([this] {
        load_music();
        // Taken before the lists are changed by hand. No song is played in this test, so no voice
        // is sounding and the player's list can be written freely.
        const uint32_t base = music_call(midi::slot::get_voice_base).v0;
        const uint32_t out = scratch_;
        const uint32_t count = scratch_ + 0x30;
        // Voice states 2, 0 and 5 of the pool sounding in that order; 5 is the list's last.
        const uint32_t nodes[] = {base + 2 * 56, base, base + 5 * 56};
        const uint8_t phases[] = {3, 1, 4};
        // Builds the player's list of sounding voices. The first word of a voice state is its link
        // to the next, 0 at the end. The tail is given separately, so that a chain can be tested
        // whose tail word names none of its voices.
        const auto link = [&](std::initializer_list<uint32_t> chain, uint32_t last) {
            uint32_t previous = 0;
            for (const uint32_t n : chain) {
                if (previous != 0) {
                    ram.write_u32(previous, n);
                }
                previous = n;
            }
            if (previous != 0) {
                ram.write_u32(previous, 0);
            }
            ram.write_u32(player() + al::seq_player::v_alloc_head, chain.size() != 0 ? *chain.begin() : 0);
            ram.write_u32(player() + al::seq_player::v_alloc_tail, last);
        };
        for (size_t k = 0; k < 3; ++k) {
            // The phase is the byte at 0x34 of a voice state. It stays set through all the cases,
            // since `link` writes only the first word.
            ram.write_u8(nodes[k] + 0x34, phases[k]);
        }

        struct Case {
            const char* what;
            std::initializer_list<uint32_t> chain;
            uint32_t last;
            int32_t capacity;
            uint32_t visited;
            std::vector<uint8_t> listed;
        };
        // The walk stops when it reaches the tail, before counting it: with three voices it visits
        // 2 and lists phases 3 and 1. The capacity limits only what is written, so with room for 1
        // the count is still 2 and only the 3 is stored.
        const Case cases[] = {
            {"the last voice is not visited", {nodes[0], nodes[1], nodes[2]}, nodes[2], 8, 2, {3, 1}},
            {"capacity below the count", {nodes[0], nodes[1], nodes[2]}, nodes[2], 1, 2, {3}},
            {"one voice that is also the last", {nodes[0]}, nodes[0], 8, 0, {}},
            {"no voices", {}, 0, 8, 0, {}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            link(c.chain, c.last);
            // The mark shows where writing stopped: the byte right after the listed phases must
            // still be 0xAA, also when nothing is listed.
            ram.fill(out, 16, 0xAA);
            music_call(midi::slot::get_active_voice_phases, {out, static_cast<uint32_t>(c.capacity), count});
            EXPECT_EQ(ram.read_u32(count), c.visited);
            const auto listed = static_cast<uint32_t>(c.listed.size());
            EXPECT_EQ(ram.read_bytes(out, listed), c.listed);
            EXPECT_EQ(ram.read_u8(out + listed), 0xAA);
        }

        // By index: every entry 0xFF but the voices walked.
        link({nodes[0], nodes[1], nodes[2]}, 0);
        ram.fill(out, 17, 0x11);
        music_call(midi::slot::get_voice_phase_table, {out});
        std::vector<uint8_t> expected(16, 0xFF);
        // The index is the distance from the pool's start divided by 56: the first voice of the
        // chain lies at base + 112, so its phase 3 belongs to entry 2.
        expected[2] = 3;
        expected[0] = 1;
        expected[5] = 4;
        EXPECT_EQ(ram.read_bytes(out, 16), expected);
        EXPECT_EQ(ram.read_u8(out + 16), 0x11) << "one entry per voice";
        link({}, 0);
        music_call(midi::slot::get_voice_phase_table, {out});
        EXPECT_EQ(ram.read_bytes(out, 16), std::vector<uint8_t>(16, 0xFF));

        link({nodes[0], nodes[1]}, nodes[1]);
        // The two output words receive the head and the tail of the list, so with two voices
        // linked they must differ.
        music_call(midi::slot::get_active_voice_ends, {out, out + 4});
        EXPECT_EQ(ram.read_u32(out), nodes[0]);
        EXPECT_EQ(ram.read_u32(out + 4), nodes[1]);
        EXPECT_EQ(music_call(midi::slot::get_free_voice_list).v0, ram.read_u32(player() + al::seq_player::v_free_list));
        // The hand-made list is emptied before the module is released, so that the shutdown finds
        // no voice sounding.
        link({}, 0);
        release(music_tag);
        release(manager_tag);
    });
}

} // namespace
} // namespace music_player_test
} // namespace engine_test
