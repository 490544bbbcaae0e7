#pragma once
// raphnet USB adapters for N64 controllers (vendor 0x289B) show the pad to SDL
// as a plain joystick. We teach SDL a game-controller mapping for them so they
// arrive through the ordinary hot-plug path, and recognise an adapter that uses
// exactly that mapping (its L + R + Start opens the menu; its C buttons get
// their own default bindings).
#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>

namespace qev::raphnet {

inline constexpr uint16_t raphnet_vendor_id = 0x289B;
inline constexpr std::array<uint16_t, 5> raphnet_product_ids{0x0030, 0x0036, 0x003C, 0x0063, 0x0064};
inline constexpr const char* raphnet_mapping_text =
    ",QEV raphnet Dual N64,a:b0,b:b1,lefttrigger:b2,start:b3,leftshoulder:b4,rightshoulder:b5,y:b6,x:b7,"
    "leftstick:b8,rightstick:b9,dpup:b10,dpdown:b11,dpleft:b12,dpright:b13,leftx:a0,lefty:a1,";

bool is_raphnet_product(uint16_t vendor, uint16_t product);

/// The GUID text followed by the adapter mapping.
std::string make_raphnet_mapping(SDL_JoystickGUID guid);

/// Gives every adapter SDL does not yet know as a game controller its mapping
/// and announces each accepted one with a controller-added event. Returns how
/// many mappings SDL accepted.
int register_raphnet_mappings();

/// An adapter whose SDL mapping is exactly ours.
bool is_raphnet_adapter(SDL_GameController* controller);

} // namespace qev::raphnet
