#!/usr/bin/env bash
# Installs the Debian packages the project needs; skips what is already present.
# With --test it also installs what only the tests use (the run never needs them).
set -euo pipefail

packages=(
  # build; lld links every program (CMakeLists.txt says why)
  cmake ninja-build g++ lld pkg-config ccache
  # libraries
  libgtest-dev libgmock-dev libbenchmark-dev libxxhash-dev libconcurrentqueue-dev
  libsdl2-dev nlohmann-json3-dev
  # the mod code translator's labels, names, messages and C text
  libfmt-dev
  # the mod code translator's live machine-code emitter
  libasmjit-dev
  # the UI's text: FreeType and the fonts the document engine loads
  libfreetype-dev fonts-dejavu-core
  # the UI's own fonts: Lato its primary face, Symbola its emoji and symbols; the
  # button-glyph font is made at build time with fontTools
  fonts-lato fonts-symbola python3-fonttools
  # the walkthrough's contact sheet (tools/make_contact_sheet.py)
  python3-pil
  # the architecture picture drawn from the build's target graph (tools/make_architecture_graph.py)
  graphviz
  # zip texture packs: deflate (zlib1g-dev, below) and Zstandard entries; the tests make
  # their packs with the zip tool
  libzstd-dev zip
  # the developer overlay (Dear ImGui) and PNG screenshots (stb_image_write)
  libimgui-dev libstb-dev
  # the UI document engine's SVG icons
  librsvg2-dev
  # the Vulkan back end: loader, volk, and lavapipe with the validation layers for its tests
  libvulkan-dev libvulkan-volk-dev mesa-vulkan-drivers vulkan-validationlayers
  # the Direct3D 12 back end: the D3D12 API headers, and vkd3d running it on Vulkan
  directx-headers-dev libvkd3d-dev libvkd3d-utils1
  # shaders: compiled and checked at build time
  glslc spirv-tools
  # the run-time SPIR-V reader (its opcode values and grammar) and the stand-in shader
  # compiler of the specialised-shader tests
  spirv-headers libshaderc-dev
  # source lines in hang reports
  libdw-dev
  # test oracles
  xxhash binutils-mips-linux-gnu qemu-user xvfb xauth
  # a person's pointer in the whole-program runs: clicks through XTEST
  xdotool
  # swap-chain tests read the window's pixels back through Xlib; window tests set display modes
  libx11-dev libxrandr-dev
  # o32 calling-convention oracle: C compiled for the console's ABI, run under qemu-mips
  gcc-mips-linux-gnu libc6-dev-mips-cross
  # the guest address map check
  python3
  # audio output level and frequency
  sox
  # controls.json's member order, read by a JSON tool of its own
  jq
  # benchmark baseline
  zlib1g-dev
  # the dense solver's oracle and benchmark baseline (LAPACK's LU solve)
  liblapack-dev
  # fuzz targets: clang, its sanitizer and libFuzzer runtimes, symbolized reports
  clang libclang-rt-14-dev llvm
)

# test-only: the document engine's layout oracle (headless Chromium)
test_packages=(chromium)
if [[ "${1:-}" == "--test" ]]; then
  packages+=("${test_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
