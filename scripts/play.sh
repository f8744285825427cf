#!/usr/bin/env bash
# Sets up a fresh machine, builds the game and opens it in a window. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh -DMERGE_BUILD_TESTS=OFF -DMERGE_BUILD_BENCH=OFF >/dev/null
exec build/merge-game "$@"
