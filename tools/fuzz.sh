#!/usr/bin/env bash
# Builds the fuzz targets in build-fuzz/ (clang, address and undefined sanitizers)
# and runs each on its seed corpus for FUZZ_SECONDS (20 by default), as many side by
# side as there are cores (FUZZ_JOBS to choose). Without FUZZ_SECONDS, the runs of all
# targets together take about FUZZ_BUDGET_SECONDS (240 by default) of wall time at most:
# on few cores each target gets its share of it, 20 s at most and 5 s at least. Any finding,
# crash or hang fails the run; the input that caused it is left in build-fuzz/findings/.
#
#   bash tools/fuzz.sh                       every target, its share of the budget
#   FUZZ_SECONDS=600 bash tools/fuzz.sh chunk_file_fuzz
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-fuzz
all_targets=(rom_import_fuzz save_file_fuzz option_store_fuzz graphics_json_fuzz input_json_fuzz controls_json_fuzz player_layout_json_fuzz
             cheats_cfg_fuzz chunk_file_fuzz controller_pak_fuzz audio_command_list_fuzz display_list_fuzz texture_dump_json_fuzz
             texture_image_dds_fuzz low_mip_cache_fuzz
             user_configuration_json_fuzz content_switches_fuzz environment_asset_fuzz texture_chunk_fuzz texture_sequence_asset_fuzz
             model_chunk_fuzz animation_chunk_fuzz terrain_asset_fuzz
             chunk_asset_fuzz raw_data_asset_fuzz font_asset_fuzz bitmap_asset_fuzz replacement_database_json_fuzz pack_zip_fuzz pack_index_fuzz
             spirv_module_fuzz material_preset_library_fuzz light_preset_library_fuzz hud_tag_file_fuzz
             asset_group_fuzz track_data_asset_fuzz volume_list_asset_fuzz file_access_fuzz particle_effect_asset_fuzz hud_format_fuzz
             replay_file_fuzz race_text_fuzz uidoc_markup_fuzz trelicui_color_fuzz uidoc_event_queue_fuzz uidoc_image_fuzz
             trelicui_markup_listeners_fuzz mod_package_fuzz trelicgen_decoder_fuzz trelicgen_symbols_fuzz mod_manifest_fuzz mod_config_schema_fuzz mods_json_fuzz bps_patch_fuzz)
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=("${all_targets[@]}")
fi

if [[ ! -f $build/build.ninja ]]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_FUZZ=ON \
    -DVANTOR_BUILD_TESTS=OFF -DVANTOR_BUILD_BENCH=OFF
fi
cmake --build "$build" --target "${targets[@]}"

findings=$build/findings
mkdir -p "$findings"
# The targets write their files for every input: in memory that is ten times faster.
scratch_root=$build/scratch
if [[ -d /dev/shm && -w /dev/shm ]]; then
  scratch_root=/dev/shm
fi
# The longest input of each target: the size of what it reads, so that the fuzzer
# reaches every part of it (libFuzzer's own default stops at 4 KiB).
max_len_of() {
  case $1 in
    controller_pak_fuzz) echo 32768 ;;                      # a whole pak bank
    # The type byte, a save file (its length field has 16 bits), then a whole 128 KiB .bak.
    save_file_fuzz) echo $((1 + 2 + 65535 + 131072)) ;;
    audio_command_list_fuzz) echo $((2 + 2 * 16384)) ;;     # a frame's command list and the samples it reads
    display_list_fuzz | chunk_file_fuzz) echo 65536 ;;      # a frame's display list with its data; a packed asset
    rom_import_fuzz) echo 4096 ;;                           # four times the fuzz game's whole image
    content_switches_fuzz) echo 4096 ;;                     # one environment value
    texture_chunk_fuzz) echo 8192 ;;                        # a texture's chunk: 4096 texels, its list, palettes
    terrain_asset_fuzz | chunk_asset_fuzz | raw_data_asset_fuzz) echo 65536 ;; # a terrain, chunk or raw data file
    pack_zip_fuzz) echo 65536 ;;                            # a small zip texture pack
    mod_package_fuzz) echo 65536 ;;                         # a small container of mod packages
    bps_patch_fuzz) echo 65536 ;;                           # a small source and its patch
    pack_index_fuzz) echo 65536 ;;                          # a pack's database and its file names
    *) echo 16384 ;;                                        # a settings file (and its .bak)
  esac
}

# The targets run side by side, one per core, each in its own scratch folder and
# log; the reports are printed in the order the targets are listed.
jobs=${FUZZ_JOBS:-$(nproc)}
# CI may have two cores: the stage's wall time is bounded, not each target's share.
if [[ -n ${FUZZ_SECONDS:-} ]]; then
  seconds=$FUZZ_SECONDS
else
  budget=${FUZZ_BUDGET_SECONDS:-240}
  rounds=$(((${#targets[@]} + jobs - 1) / jobs))
  seconds=$((budget / rounds))
  if ((seconds > 20)); then seconds=20; fi
  if ((seconds < 5)); then seconds=5; fi
fi
run_target() {
  local target=$1
  local corpus=fuzz/corpus/$target
  # New inputs go to a scratch corpus, so the committed seeds stay as they are.
  local work=$build/corpus/$target
  local scratch
  scratch=$(mkdir -p "$scratch_root" && mktemp -d "$scratch_root/vantor-fuzz-$target.XXXXXX")
  mkdir -p "$work"
  # stdout and stderr of the code under test are closed (libFuzzer keeps its own
  # reports); one input taking over 10 s counts as a hang.
  local status=0
  TMPDIR=$scratch \
    "$build/bin/$target" "$work" "$corpus" -max_total_time="$seconds" -max_len="$(max_len_of "$target")" \
    -timeout=10 -rss_limit_mb=4096 \
    -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$findings/$target-" 2>"$build/$target.log" || status=$?
  rm -rf "$scratch"
  echo "$status" >"$build/$target.status"
}

for target in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
  rm -f "$build/$target.status"
  run_target "$target" &
done
wait

failed=()
for target in "${targets[@]}"; do
  echo "== $target: ${seconds} s"
  if [[ $(cat "$build/$target.status" 2>/dev/null) != 0 ]]; then
    failed+=("$target")
    # The report: from the first line of the finding on.
    sed -n '/ERROR\|fuzz check failed\|Test unit written/,$p' "$build/$target.log" | head -n 80
  else
    grep -E "^(stat::number_of_executed_units|stat::new_units_added)" "$build/$target.log" | tr '\n' ' '
    echo
  fi
done

echo "fuzz: $((${#targets[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
if ((${#failed[@]})); then
  echo "Findings in: ${failed[*]} (the inputs are in $findings/; run a target on one to see it again)"
  exit 1
fi
