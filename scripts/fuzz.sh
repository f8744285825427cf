#!/usr/bin/env bash
# Builds the fuzz targets (clang with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each for SECONDS. The seeds in fuzz/corpus/<target> are copied into a working corpus
# under the build folder, so new inputs never land in the repository; a crash is kept in
# <build>/artifacts and fails the run.
#   scripts/fuzz.sh [SECONDS] [TARGET...]      (default 15 seconds each, every target)
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-15}"
shift || true
OUT="${FUZZ_BUILD_DIR:-build-fuzz}"
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then TARGETS=(config script data_folder settings cashout mp4); fi

sources() {
  case "$1" in
    script) echo "app/Script.cpp" ;;
    data_folder) echo "engine/sdk/SimulatedAdNetwork.cpp engine/services/Json.cpp engine/services/DataFolder.cpp engine/core/Log.cpp" ;;
    cashout) echo "game/cashout_client/QxWire.cpp game/cashout_client/QxLog.cpp engine/services/Md5.cpp
                   engine/services/Json.cpp engine/services/DataFolder.cpp engine/core/Log.cpp" ;;
    settings) echo "engine/services/SettingsStore.cpp engine/core/Log.cpp game/frame/PackedDateTime.cpp" ;;
    config) echo "game/frame/GameConfig.cpp game/frame/GameConfigCheck.cpp game/frame/PlayerPrefs.cpp game/frame/Assets.cpp
                  game/frame/cash/PPWrapper.cpp game/frame/cash/CashOutData.cpp game/frame/cash/PPProgressionWinData.cpp
                  engine/services/SettingsStore.cpp engine/services/Json.cpp engine/services/DataFolder.cpp engine/core/Log.cpp engine/core/Random.cpp
                  engine/tween/Ease.cpp engine/core/Scene.cpp engine/core/Object.cpp engine/core/Routine.cpp engine/core/Transform.cpp" ;;
    mp4) echo "engine/platform/video/Mp4Demuxer.cpp" ;;
    *) echo "unknown fuzz target '$1' (config, script, data_folder, settings, cashout, mp4)" >&2; return 1 ;;
  esac
}

CXX="${FUZZ_CXX:-clang++-14}"
# Clang builds the targets on the system's standard library (its <coroutine> too), which is also
# what Debian's libFuzzer runtime is built against.
FLAGS=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I.)
mkdir -p "$OUT/artifacts"
pids=()
for t in "${TARGETS[@]}"; do
  src="$(sources "$t")"
  # shellcheck disable=SC2086
  "$CXX" "${FLAGS[@]}" "fuzz/fuzz_$t.cpp" $src -lsqlite3 -o "$OUT/fuzz_$t" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done

status=0
for t in "${TARGETS[@]}"; do
  corpus="$OUT/corpus/$t"
  mkdir -p "$corpus"
  cp -n fuzz/corpus/"$t"/* "$corpus"/ 2>/dev/null || true
  echo "== fuzz_$t for ${SECONDS_EACH} s"
  if ! ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$OUT/fuzz_$t" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -max_len=65536 -timeout=10 \
      -artifact_prefix="$OUT/artifacts/$t-" -print_final_stats=1 "$corpus" >"$OUT/fuzz_$t.log" 2>&1; then
    echo "fuzz_$t found a fault; see $OUT/fuzz_$t.log and $OUT/artifacts/"
    tail -40 "$OUT/fuzz_$t.log"
    status=1
  fi
  grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$OUT/fuzz_$t.log" | sed "s/^/  /" || true
done
exit $status
