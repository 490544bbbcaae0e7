# The supported ROM's hash as the build takes it (VANTOR_ROM_HASH): 0x and one to
# sixteen hexadecimal digits, or 0, which matches no ROM. Anything else is refused here
# with what to give instead of failing in one file's compile or quietly matching no
# ROM: "0x" with nothing after it, and a printed hash without its 0x, which would be
# read as a decimal number.
function(vantor_check_rom_hash value)
  string(LENGTH "${value}" length)
  if((value MATCHES "^0[xX][0-9a-fA-F]+$" AND length LESS_EQUAL 18) OR value STREQUAL "0")
    return()
  endif()
  message(FATAL_ERROR "VANTOR_ROM_HASH is \"${value}\", which is not a ROM hash: give the ROM's XXH3-64 hash as "
    "0x followed by its 16 hexadecimal digits (what make_synthetic_rom or xxhsum -H3 print), or 0 for none.")
endfunction()

# Run as a script (cmake -DVANTOR_ROM_HASH=<value> -P rom_hash.cmake) it checks that value.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  vantor_check_rom_hash("${VANTOR_ROM_HASH}")
endif()
