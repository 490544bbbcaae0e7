#pragma once
// The emulated Controller Paks: one 32 KiB image per port, loaded from
// "mempak_p<N>.pak" in the configuration folder on first access, created as a
// freshly formatted pak when the file is missing, and written back by the flush.
// A file of any other size, or one that holds no pak, is never used and never
// overwritten; a symbolic link is written through to its target. An image whose write fails (a read-only file among
// the reasons: it is never replaced) stays in memory and is written again by the next
// flush; the player is told of the failures (PakWriteFailures says when) and, at
// shut-down, of an image that still could not be saved.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>

namespace qev {

inline constexpr std::size_t pak_block_size = 32;
inline constexpr uint32_t pak_block_count = 1024;
inline constexpr std::size_t pak_image_size = pak_block_size * pak_block_count;

using PakImage = std::array<uint8_t, pak_image_size>;

/// An empty, formatted pak: four identification blocks and two page tables of free pages.
PakImage make_empty_pak_image();

/// Whether the image can be a Controller Pak: one of its four identification blocks
/// has checksums that hold. Any other 32 KiB file is never used and never overwritten.
bool could_be_a_pak(const PakImage& image);

/// "mempak_p<port>.pak" in the configuration folder.
std::filesystem::path pak_image_path(uint32_t port);

/// Copies the 32 bytes of `block` to `dst`. False without further effect for a
/// block above 1023, a port above 3 or a null `dst`, and false when the port's
/// image cannot be used.
bool read_pak_block(uint32_t port, uint32_t block, uint8_t* dst);

/// Stores 32 bytes into `block`; the image becomes dirty only when they differ
/// from what it held. Same checks and failures as read_pak_block.
bool write_pak_block(uint32_t port, uint32_t block, const uint8_t* src);

/// Writes every loaded, dirty image to its file; an image whose write failed stays
/// dirty for the next flush.
void flush_controller_paks();

/// The flush at shut-down: tells of each image that still could not be saved.
void flush_controller_paks_at_exit();

/// Guards the images; held by the block accesses and the whole flush.
std::mutex& pak_storage_mutex();

/// Loads the port's image on first use (caller holds pak_storage_mutex), first
/// removing what interrupted writes of earlier runs left beside it; true when the
/// image can be used.
bool ensure_pak_loaded(uint32_t port);

/// Writes the port's image through this process's temporary name beside the image
/// file (platform::temporary_path_for) and moves it over the image file (caller
/// holds pak_storage_mutex). False leaves the image file untouched;
/// failures and the success that ends them are reported as PakWriteFailures says.
bool save_pak_image(uint32_t port);

} // namespace qev
