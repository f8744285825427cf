#!/usr/bin/env bash
# Builds the engine core against <experimental/coroutine> (clang with libc++) and runs a routine.
set -euo pipefail
cd "$(dirname "$0")/.."
OUT="${BUILD_DIR:-build}/experimental-coroutine-check"
mkdir -p "$(dirname "$OUT")"
clang++-14 -std=c++20 -stdlib=libc++ -DENGINE_FORCE_EXPERIMENTAL_COROUTINE -Wno-deprecated-experimental-coroutine \
  -I. tests/compat/experimental_coroutine_check.cpp engine/core/*.cpp -o "$OUT"
"$OUT"
