// The console library's PI routines as runtime entry points: transfers go straight to
// trelic::do_dma, so no PI manager thread or device registers are involved.
#include <cstdint>
#include <span>

#include "pallix/errors.h"
#include "trelic/game_registry.h"
#include "trelic/pi.h"

namespace {

// Offsets in the console's PI handle record.
constexpr uint32_t handle_type_offset = 4;      // byte
constexpr uint32_t handle_domain_offset = 9;    // byte
constexpr uint32_t handle_base_offset = 12;     // word

// Offsets in the console's I/O message record.
constexpr uint32_t io_return_queue_offset = 4;
constexpr uint32_t io_ram_address_offset = 8;
constexpr uint32_t io_device_address_offset = 12;
constexpr uint32_t io_size_offset = 16;

// Under the o32 calling convention the first four arguments come in r4 to r7 and the fifth sits at
// offset 16 from the stack pointer, r29, as the first 16 bytes are reserved for those four.
uint32_t stack_argument(uint8_t* rdram, const trelic_context* ctx, uint32_t offset) {
    return trelic::mem_wu(rdram, ctx->r29 + offset);
}

void write_pi_handle(uint8_t* rdram, uint32_t handle, uint8_t type, uint32_t base_address) {
    trelic::mem_bu(rdram, handle + handle_type_offset) = type;
    trelic::mem_bu(rdram, handle + handle_domain_offset) = 0;
    trelic::mem_wu(rdram, handle + handle_base_offset) = base_address;
}

// Joins the handle's base to the device address and drops the top three bits: base 0xB0000000 with
// device address 0x1000 gives 0x10001000, and base 0xA6000000 gives 0x06001000. The join is an OR,
// so a device address that already contains the base gives the same result.
uint32_t handle_physical_address(uint8_t* rdram, uint32_t handle, uint32_t device_address) {
    return (trelic::mem_wu(rdram, handle + handle_base_offset) | device_address) & 0x1FFFFFFFu;
}

// The text shown when a raw PI routine is reached: its callers should have been replaced.
#define RAW_DMA_STUB_MESSAGE(name)                                                           \
    "Stub `" name "` function called!\n"                                                    \
    "Most games do not call this function directly, which means the libultra function\n"   \
    "that uses this function was not properly named.\n"                                     \
    "\n"                                                                                    \
    "If you triggered this message, please make sure you have properly identified\n"       \
    "every libultra function on your treliced game. If you are sure every libultra\n"      \
    "function has been identified and you still get this problem then open an issue on\n"  \
    "the Ulmar Github repository mentioning the game you are trying to\n"                   \
    "trelicile and steps to reproduce the issue.\n"                                         \
    "\n"                                                                                    \
    "The application will close now, bye and good luck!"

} // namespace

// Takes direction and device address from registers and the rest from the stack; r4 and r5 are not
// read. The top four address bits are replaced rather than kept, so 0xB0001000 and 0x00001000 both
// reduce to 0x1000 before the ROM base is joined on.
TRELIC_FUNC void osPiStartDma_trelic(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t direction = static_cast<uint32_t>(ctx->r6);
    const uint32_t device_address = static_cast<uint32_t>(ctx->r7);
    const uint32_t ram_address = stack_argument(rdram, ctx, 16);
    const uint32_t length = stack_argument(rdram, ctx, 20);
    const uint32_t queue = stack_argument(rdram, ctx, 24);
    // This entry only ever serves the cartridge ROM, whatever segment the address names.
    const uint32_t physical_address = (device_address & 0x0FFFFFFFu) | trelic::pi_rom_base;
    trelic::do_dma(rdram, queue, ram_address, physical_address, length, direction);
    // r2 carries the guest's return value, here 0 for a transfer that has already been carried
    // out.
    ctx->r2 = 0;
}

// The transfer's details come from the I/O message record in guest memory, and the handle supplies
// the base. Unlike osPiStartDma_trelic this keeps the region the address names, so do_dma can
// route it to save memory as well as to ROM.
TRELIC_FUNC void osEPiStartDma_trelic(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t handle = static_cast<uint32_t>(ctx->r4);
    const uint32_t io_message = static_cast<uint32_t>(ctx->r5);
    const uint32_t direction = static_cast<uint32_t>(ctx->r6);
    const uint32_t queue = trelic::mem_wu(rdram, io_message + io_return_queue_offset);
    const uint32_t ram_address = trelic::mem_wu(rdram, io_message + io_ram_address_offset);
    const uint32_t device_address = trelic::mem_wu(rdram, io_message + io_device_address_offset);
    const uint32_t length = trelic::mem_wu(rdram, io_message + io_size_offset);
    trelic::do_dma(rdram, queue, ram_address, handle_physical_address(rdram, handle, device_address), length,
                   direction);
    ctx->r2 = 0;
}

// Reads one word directly from the ROM image, with no queue or message involved. The word goes to
// the guest address in r6, while r2 holds only the status.
TRELIC_FUNC void osEPiReadIo_trelic(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t handle = static_cast<uint32_t>(ctx->r4);
    const uint32_t device_address = static_cast<uint32_t>(ctx->r5);
    const uint32_t word_address = static_cast<uint32_t>(ctx->r6);
    const uint32_t physical_address = handle_physical_address(rdram, handle, device_address);
    if (physical_address >= trelic::pi_rom_base) {
        const std::span<const uint8_t> rom = trelic::get_rom();
        const uint64_t offset = physical_address - trelic::pi_rom_base;
        uint32_t word = 0;
        // MENDED: ROM word 0 is readable (the base counts) and bytes past the image's end read as zeros.
        for (uint64_t i = 0; i < 4; ++i) {
            // Shifting puts the first byte in the top bits: 80 37 12 40 gives 0x80371240. If the
            // image ended after two of those bytes, the result would be 0x80370000.
            word = (word << 8) | (offset + i < rom.size() ? rom[offset + i] : 0u);
        }
        trelic::mem_wu(rdram, word_address) = word;
    }
    ctx->r2 = 0;
}

// The handle record sits at one fixed guest address and is rewritten with the same values on each
// call, so repeated calls return the same pointer.
TRELIC_FUNC void osCartRomInit_trelic(uint8_t* rdram, trelic_context* ctx) {
    write_pi_handle(rdram, trelic::cart_pi_handle_address, 0, 0xB0000000u);
    // Guest registers hold a 32-bit address sign-extended, so 0x80001000 would be returned as
    // 0xFFFFFFFF80001000.
    ctx->r2 = trelic::sign_extend_word(trelic::cart_pi_handle_address);
}

// Works like the cartridge handle, but with its own record, type 1 and a base that
// handle_physical_address turns into 0x06000000.
TRELIC_FUNC void osDriveRomInit_trelic(uint8_t* rdram, trelic_context* ctx) {
    write_pi_handle(rdram, trelic::drive_pi_handle_address, 1, 0xA6000000u);
    ctx->r2 = trelic::sign_extend_word(trelic::drive_pi_handle_address);
}

TRELIC_FUNC void osCreatePiManager_trelic(uint8_t* rdram, trelic_context* ctx) {
    // Transfers complete synchronously on the caller's thread: there is no manager to create.
}

TRELIC_FUNC void osPiRawStartDma_trelic(uint8_t* rdram, trelic_context* ctx) {
    // Shown before fatal_exit, or the player would see no reason for the exit.
    pallix::show_error(RAW_DMA_STUB_MESSAGE("osPiRawStartDma_trelic"));
    pallix::fatal_exit(__FILE__, __LINE__, "osPiRawStartDma_trelic", 1);
}

TRELIC_FUNC void osEPiRawStartDma_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::show_error(RAW_DMA_STUB_MESSAGE("osEPiRawStartDma_trelic"));
    pallix::fatal_exit(__FILE__, __LINE__, "osEPiRawStartDma_trelic", 1);
}

// Leaves the registers as they are, r2 included; pi_zero_entry_trelic is the variant that reports
// 0.
TRELIC_FUNC void pi_noop_entry_trelic(uint8_t* rdram, trelic_context* ctx) {}

TRELIC_FUNC void pi_second_noop_entry_trelic(uint8_t* rdram, trelic_context* ctx) {}

TRELIC_FUNC void pi_zero_entry_trelic(uint8_t* rdram, trelic_context* ctx) {
    ctx->r2 = 0;
}

#undef RAW_DMA_STUB_MESSAGE
