#!/usr/bin/env bash
# Installs the Debian packages the build, the game, the tests and the project's scripts need
# (ffmpeg for scripts/make-promo-clip.sh).
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  libsqlite3-dev nlohmann-json3-dev zlib1g-dev libbox2d-dev libcurl4-openssl-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libopenh264-dev libswscale-dev libavutil-dev
  xvfb xdotool gnuplot-nox python3
  openssl fonts-droid-fallback
  clang-14 libc++-14-dev libc++abi-14-dev
  libclang-rt-14-dev
  emscripten chromium tcl openssl fonttools
  ffmpeg
)
# A one-node Slurm cluster for the simulator's job-array test (tests/slurm): that test skips
# without them, so a machine where they cannot be installed still builds and tests the game.
OPTIONAL=(slurmctld slurmd slurm-client munge)
missing=()
optional=()
for p in "${OPTIONAL[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || optional+=("$p")
done
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The web page's browser test runs on node and installs playwright-core with npm; a node that
# brings its own npm needs no Debian one.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -eq 0 ] && [ ${#optional[@]} -eq 0 ]; then
  echo "All build packages are installed."
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
if [ ${#optional[@]} -gt 0 ]; then
  echo "Installing for the Slurm test: ${optional[*]}"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${optional[@]}" ||
    echo "Could not install ${optional[*]}: the Slurm test will be skipped."
fi
