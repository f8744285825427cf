#!/usr/bin/env bash
# Configures and builds into build/ (extra arguments go to CMake).
#
#   scripts/build.sh --cashout-settings /path/to/cashout.json [-DCMAKE_BUILD_TYPE=Release]
#
# builds with cash rewards on: the service's settings (kept by the studio, never in the
# repository) are placed beside the assets. MERGE_CASHOUT_SETTINGS=FILE in the environment does
# the same.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
args=()
settings="${MERGE_CASHOUT_SETTINGS:-}"
while [ $# -gt 0 ]; do
  case "$1" in
    --cashout-settings) [ $# -ge 2 ] || { echo "build.sh: --cashout-settings needs a file" >&2; exit 2; }
                        settings="$2"; shift 2 ;;
    --cashout-settings=*) settings="${1#*=}"; shift ;;
    *) args+=("$1"); shift ;;
  esac
done
if [ -n "$settings" ]; then
  [ -f "$settings" ] || { echo "build.sh: $settings is not a file" >&2; exit 2; }
  args+=("-DMERGE_CASHOUT_SETTINGS=$(realpath "$settings")")
fi
cmake -S . -B "$BUILD_DIR" -G Ninja "${args[@]}"
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
