#!/usr/bin/env bash
# The game as a web page, built with Debian's emscripten.
#   scripts/web.sh build         libraries (once, cached in build-web/deps/) and the page (build-web/site/)
#   scripts/web.sh serve [PORT]  builds, then serves the page on http://localhost:PORT/ (default 8080)
#   scripts/web.sh test          builds, then plays a game and the cash loop in headless Chromium and checks them
# The libraries come from Debian's source packages, built with only what the game uses. Each one is
# kept in build-web/deps/<name>-<version>/ and rebuilt only when its version here changes.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
WEB_BUILD="${WEB_BUILD_DIR:-$ROOT/build-web}"
DEPS="$WEB_BUILD/deps"
SRC="$DEPS/src"
JOBS="${JOBS:-$(nproc)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

SDL2_VERSION=2.26.5+dfsg-1
SDL2_TTF_VERSION=2.20.1+dfsg-2
SDL2_IMAGE_VERSION=2.6.3+dfsg-1
FREETYPE_VERSION=2.12.1+dfsg-5+deb12u4
SQLITE_VERSION=3.40.1-2+deb12u2
BOX2D_VERSION=2.4.1-3
LIBMD_VERSION=1.0.4-2
ZLIB_VERSION=1:1.2.13.dfsg-1
PLAYWRIGHT_VERSION=1.49.1

CFLAGS_DEPS="-O2"

log() { echo "== $*" >&2; }

# Emscripten keeps its system libraries in a cache, which Debian ships prebuilt. Where that cache
# cannot be written (not root), a copy in the build folder is used.
prepare_emscripten_cache() {
  [ -n "${EM_CACHE:-}" ] && return
  if [ ! -w /usr/share/emscripten/cache ]; then
    export EM_CACHE="$WEB_BUILD/emcache"
    if [ ! -d "$EM_CACHE/sysroot" ]; then
      mkdir -p "$EM_CACHE"
      cp -a /usr/share/emscripten/cache/. "$EM_CACHE/"
      rm -f "$EM_CACHE/cache.lock"
    fi
  fi
}

ensure_deb_src() {
  if ! grep -rqs -e '^deb-src' -e '^Types:.*deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    log "adding Debian source package lines"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    local codename
    codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    $sudo tee /etc/apt/sources.list.d/merge-game-src.sources >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $codename-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    $sudo apt-get update -qq
  fi
}

# fetch_source PACKAGE VERSION: unpacks the upstream sources of PACKAGE=VERSION into $SRC/PACKAGE-VERSION
# and prints that folder.
fetch_source() {
  local pkg="$1" version="$2"
  local dir="$SRC/$pkg-$version"
  if [ ! -f "$dir/.unpacked" ]; then
    mkdir -p "$SRC/dl-$pkg"
    if ! ls "$SRC/dl-$pkg/"*.orig.tar.* >/dev/null 2>&1; then
      ensure_deb_src
      # A newer Debian revision of the same upstream release serves when this one has left the archive.
      (cd "$SRC/dl-$pkg" && { apt-get source --download-only -qq "$pkg=$version" >&2 || apt-get source --download-only -qq "$pkg" >&2; })
    fi
    rm -rf "$dir"
    mkdir -p "$dir"
    local upstream_version="${version%-*}"
    upstream_version="${upstream_version#*:}"
    local tarball
    tarball="$(ls "$SRC/dl-$pkg/${pkg}_${upstream_version}.orig.tar."* | grep -v '\.asc$' | head -n 1)"
    tar xf "$tarball" -C "$dir" --strip-components=1
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

write_pc() {  # write_pc PREFIX NAME VERSION LIBS CFLAGS REQUIRES
  mkdir -p "$1/lib/pkgconfig"
  cat >"$1/lib/pkgconfig/$2.pc" <<EOF
prefix=$1
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: $2
Description: $2 for the web page
Version: $3
Requires: $6
Libs: -L\${libdir} $4
Cflags: -I\${includedir} $5
EOF
}

# SDL2 ships its emscripten configuration (SDL_config_emscripten.h), so its sources are compiled
# directly: its CMake set-up runs hundreds of compiler checks, several minutes on two cores.
SDL2_DIRS="src src/atomic src/audio src/audio/disk src/audio/dummy src/audio/emscripten src/cpuinfo src/dynapi src/events
  src/file src/filesystem/emscripten src/haptic src/haptic/dummy src/joystick src/joystick/emscripten src/libm
  src/loadso/dlopen src/locale src/locale/emscripten src/misc src/misc/emscripten src/power src/power/emscripten
  src/render src/render/opengles2 src/render/software src/sensor src/sensor/dummy src/stdlib src/thread
  src/thread/generic src/timer src/timer/unix src/video src/video/emscripten src/video/yuv2rgb"
build_sdl2() {
  SDL2_PREFIX="$DEPS/sdl2-$SDL2_VERSION"
  [ -f "$SDL2_PREFIX/.done" ] && return
  log "building SDL2 $SDL2_VERSION"
  local src
  src="$(fetch_source libsdl2 "$SDL2_VERSION")"
  rm -rf "$DEPS/build-sdl2" "$SDL2_PREFIX"
  mkdir -p "$DEPS/build-sdl2" "$SDL2_PREFIX/lib" "$SDL2_PREFIX/include/SDL2"
  cp "$src/include/"*.h "$SDL2_PREFIX/include/SDL2/"
  local d
  for d in $SDL2_DIRS; do ls "$src/$d/"*.c; done | awk -v out="$DEPS/build-sdl2" '{ o = $0; gsub("/", "_", o); print $0 " " out "/" o ".o" }' |
    xargs -P "$JOBS" -n 2 sh -c 'emcc '"$CFLAGS_DEPS"' -c "$0" -o "$1" -I"'"$src"'/include" -idirafter "'"$src"'/src/video/khronos" -fvisibility=hidden' \
    >"$DEPS/sdl2.log" 2>&1
  emar rcs "$SDL2_PREFIX/lib/libSDL2.a" "$DEPS/build-sdl2/"*.o
  write_pc "$SDL2_PREFIX" sdl2 "${SDL2_VERSION%%+*}" "-lSDL2" "-I\${includedir}/SDL2" ""
  touch "$SDL2_PREFIX/.done"
}

build_freetype() {
  FREETYPE_PREFIX="$DEPS/freetype-$FREETYPE_VERSION"
  [ -f "$FREETYPE_PREFIX/.done" ] && return
  log "building FreeType $FREETYPE_VERSION"
  local src
  src="$(fetch_source freetype "$FREETYPE_VERSION")"
  rm -rf "$DEPS/build-freetype" "$FREETYPE_PREFIX"
  emcmake cmake -S "$src" -B "$DEPS/build-freetype" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="$CFLAGS_DEPS" \
    -DCMAKE_INSTALL_PREFIX="$FREETYPE_PREFIX" -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$ZLIB_PREFIX/include" \
    -DZLIB_LIBRARY="$ZLIB_PREFIX/lib/libz.a" -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=BOTH -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=BOTH -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON >"$DEPS/freetype.log"
  cmake --build "$DEPS/build-freetype" --parallel "$JOBS" >>"$DEPS/freetype.log"
  cmake --install "$DEPS/build-freetype" >>"$DEPS/freetype.log"
  touch "$FREETYPE_PREFIX/.done"
}

# SDL2_ttf and SDL2_image are one or two files each: compiled directly, SDL2_image with its PNG
# writer only (miniz inside, no libpng), which is all the game asks of it.
build_sdl2_ttf() {
  SDL2_TTF_PREFIX="$DEPS/sdl2-ttf-$SDL2_TTF_VERSION"
  [ -f "$SDL2_TTF_PREFIX/.done" ] && return
  log "building SDL2_ttf $SDL2_TTF_VERSION"
  local src
  src="$(fetch_source libsdl2-ttf "$SDL2_TTF_VERSION")"
  rm -rf "$SDL2_TTF_PREFIX"
  mkdir -p "$SDL2_TTF_PREFIX/lib" "$SDL2_TTF_PREFIX/include/SDL2"
  emcc $CFLAGS_DEPS -c "$src/SDL_ttf.c" -o "$SDL2_TTF_PREFIX/lib/SDL_ttf.o" -I"$SDL2_PREFIX/include/SDL2" \
    -I"$FREETYPE_PREFIX/include/freetype2" -DTTF_USE_HARFBUZZ=0
  emar rcs "$SDL2_TTF_PREFIX/lib/libSDL2_ttf.a" "$SDL2_TTF_PREFIX/lib/SDL_ttf.o"
  cp "$src/SDL_ttf.h" "$SDL2_TTF_PREFIX/include/SDL2/"
  write_pc "$SDL2_TTF_PREFIX" SDL2_ttf "${SDL2_TTF_VERSION%%+*}" "-lSDL2_ttf -L$FREETYPE_PREFIX/lib -lfreetype" \
    "-I\${includedir}/SDL2" sdl2
  touch "$SDL2_TTF_PREFIX/.done"
}

build_sdl2_image() {
  SDL2_IMAGE_PREFIX="$DEPS/sdl2-image-$SDL2_IMAGE_VERSION"
  [ -f "$SDL2_IMAGE_PREFIX/.done" ] && return
  log "building SDL2_image $SDL2_IMAGE_VERSION (PNG writer)"
  local src
  src="$(fetch_source libsdl2-image "$SDL2_IMAGE_VERSION")"
  rm -rf "$SDL2_IMAGE_PREFIX"
  mkdir -p "$SDL2_IMAGE_PREFIX/lib" "$SDL2_IMAGE_PREFIX/include/SDL2"
  for f in IMG.c IMG_png.c; do
    emcc $CFLAGS_DEPS -c "$src/$f" -o "$SDL2_IMAGE_PREFIX/lib/${f%.c}.o" -I"$SDL2_PREFIX/include/SDL2" -DSDL_IMAGE_SAVE_PNG=1
  done
  emar rcs "$SDL2_IMAGE_PREFIX/lib/libSDL2_image.a" "$SDL2_IMAGE_PREFIX/lib/"*.o
  cp "$src/SDL_image.h" "$SDL2_IMAGE_PREFIX/include/SDL2/"
  write_pc "$SDL2_IMAGE_PREFIX" SDL2_image "${SDL2_IMAGE_VERSION%%+*}" "-lSDL2_image" "-I\${includedir}/SDL2" sdl2
  touch "$SDL2_IMAGE_PREFIX/.done"
}

# SQLite's single-file form is generated from its source tree with the host compiler and tclsh.
# Built without threads or extension loading; exclusive locking lets the WAL journal run without
# shared memory, which the browser's file system does not have.
build_sqlite() {
  SQLITE_PREFIX="$DEPS/sqlite-$SQLITE_VERSION"
  [ -f "$SQLITE_PREFIX/.done" ] && return
  log "building SQLite $SQLITE_VERSION"
  local src
  src="$(fetch_source sqlite3 "$SQLITE_VERSION")"
  rm -rf "$DEPS/build-sqlite" "$SQLITE_PREFIX"
  mkdir -p "$DEPS/build-sqlite" "$SQLITE_PREFIX/lib" "$SQLITE_PREFIX/include"
  (cd "$DEPS/build-sqlite" && "$src/configure" --disable-tcl --disable-readline >"$DEPS/sqlite.log" && make -j"$JOBS" sqlite3.c >>"$DEPS/sqlite.log")
  emcc $CFLAGS_DEPS -c "$DEPS/build-sqlite/sqlite3.c" -o "$SQLITE_PREFIX/lib/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_LOCKING_MODE=1 -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_DEPRECATED
  emar rcs "$SQLITE_PREFIX/lib/libsqlite3.a" "$SQLITE_PREFIX/lib/sqlite3.o"
  cp "$DEPS/build-sqlite/sqlite3.h" "$src/src/sqlite3ext.h" "$SQLITE_PREFIX/include/" 2>/dev/null ||
    cp "$DEPS/build-sqlite/sqlite3.h" "$SQLITE_PREFIX/include/"
  touch "$SQLITE_PREFIX/.done"
}

build_box2d() {
  BOX2D_PREFIX="$DEPS/box2d-$BOX2D_VERSION"
  [ -f "$BOX2D_PREFIX/.done" ] && return
  log "building Box2D $BOX2D_VERSION"
  local src
  src="$(fetch_source box2d "$BOX2D_VERSION")"
  rm -rf "$DEPS/build-box2d" "$BOX2D_PREFIX"
  emcmake cmake -S "$src" -B "$DEPS/build-box2d" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="$CFLAGS_DEPS" \
    -DCMAKE_INSTALL_PREFIX="$BOX2D_PREFIX" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF \
    -DBUILD_SHARED_LIBS=OFF >"$DEPS/box2d.log"
  cmake --build "$DEPS/build-box2d" --parallel "$JOBS" >>"$DEPS/box2d.log"
  cmake --install "$DEPS/build-box2d" >>"$DEPS/box2d.log"
  write_pc "$BOX2D_PREFIX" box2d "${BOX2D_VERSION%-*}" "-lbox2d" "" ""
  touch "$BOX2D_PREFIX/.done"
}

# From libmd only its MD5, which is what the game uses.
build_libmd() {
  LIBMD_PREFIX="$DEPS/libmd-$LIBMD_VERSION"
  [ -f "$LIBMD_PREFIX/.done" ] && return
  log "building libmd $LIBMD_VERSION (MD5)"
  local src
  src="$(fetch_source libmd "$LIBMD_VERSION")"
  rm -rf "$LIBMD_PREFIX"
  mkdir -p "$LIBMD_PREFIX/lib" "$LIBMD_PREFIX/include" "$LIBMD_PREFIX/config"
  printf '#include <fcntl.h>\n#include <unistd.h>\n' >"$LIBMD_PREFIX/config/config.h"
  for f in md5.c md5hl.c; do
    emcc $CFLAGS_DEPS -c "$src/src/$f" -o "$LIBMD_PREFIX/lib/${f%.c}.o" -I"$LIBMD_PREFIX/config" -I"$src/include" -I"$src/src"
  done
  emar rcs "$LIBMD_PREFIX/lib/libmd.a" "$LIBMD_PREFIX/lib/"*.o
  cp "$src/include/md5.h" "$LIBMD_PREFIX/include/"
  write_pc "$LIBMD_PREFIX" libmd "${LIBMD_VERSION%-*}" "-lmd" "" ""
  touch "$LIBMD_PREFIX/.done"
}

# zlib for the PNG writer and FreeType: its library sources compiled as they are.
build_zlib() {
  ZLIB_PREFIX="$DEPS/zlib-${ZLIB_VERSION#*:}"
  [ -f "$ZLIB_PREFIX/.done" ] && return
  log "building zlib $ZLIB_VERSION"
  local src f
  src="$(fetch_source zlib "$ZLIB_VERSION")"
  rm -rf "$ZLIB_PREFIX"
  mkdir -p "$ZLIB_PREFIX/lib" "$ZLIB_PREFIX/include"
  for f in adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil; do
    emcc $CFLAGS_DEPS -c "$src/$f.c" -o "$ZLIB_PREFIX/lib/$f.o" -DHAVE_UNISTD_H &
  done
  wait
  emar rcs "$ZLIB_PREFIX/lib/libz.a" "$ZLIB_PREFIX/lib/"*.o
  cp "$src/zlib.h" "$src/zconf.h" "$ZLIB_PREFIX/include/"
  touch "$ZLIB_PREFIX/.done"
}

# nlohmann-json is headers only: the system's copy is used as it is, with its CMake package files.
prepare_json() {
  JSON_PREFIX="$DEPS/nlohmann-json-$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)"
  [ -f "$JSON_PREFIX/.done" ] && return
  rm -rf "$JSON_PREFIX"
  mkdir -p "$JSON_PREFIX/include" "$JSON_PREFIX/share/cmake"
  cp -r /usr/include/nlohmann "$JSON_PREFIX/include/"
  cp -r /usr/share/cmake/nlohmann_json "$JSON_PREFIX/share/cmake/"
  touch "$JSON_PREFIX/.done"
}

build_deps() {
  mkdir -p "$DEPS"
  prepare_emscripten_cache
  build_sdl2
  build_zlib
  build_freetype
  build_sdl2_ttf
  build_sdl2_image
  build_sqlite
  build_box2d
  build_libmd
  prepare_json
}

build_game() {
  build_deps
  log "building the web page"
  export PKG_CONFIG_LIBDIR="$SDL2_PREFIX/lib/pkgconfig:$SDL2_TTF_PREFIX/lib/pkgconfig:$SDL2_IMAGE_PREFIX/lib/pkgconfig:$BOX2D_PREFIX/lib/pkgconfig:$LIBMD_PREFIX/lib/pkgconfig"
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  emcmake cmake -S "$ROOT" -B "$WEB_BUILD/game" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMERGE_WERROR=OFF \
    -DMERGE_BUILD_TESTS=OFF -DMERGE_BUILD_BENCH=OFF "${launcher[@]}" -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=BOTH \
    -DSQLite3_INCLUDE_DIR="$SQLITE_PREFIX/include" -DSQLite3_LIBRARY="$SQLITE_PREFIX/lib/libsqlite3.a" \
    -Dnlohmann_json_DIR="$JSON_PREFIX/share/cmake/nlohmann_json" -Dbox2d_DIR="$BOX2D_PREFIX/lib/cmake/box2d" \
    -DZLIB_INCLUDE_DIR="$ZLIB_PREFIX/include" -DZLIB_LIBRARY="$ZLIB_PREFIX/lib/libz.a" \
    -DMERGE_WEB_SITE_DIR="$WEB_BUILD/site" >/dev/null
  cmake --build "$WEB_BUILD/game" --parallel "$JOBS"
  log "page in $WEB_BUILD/site ($(du -sk --apparent-size "$WEB_BUILD/site" | cut -f1) KiB)"
}

install_playwright() {
  if [ ! -f "$WEB_BUILD/npm/node_modules/playwright-core/package.json" ]; then
    log "installing playwright-core $PLAYWRIGHT_VERSION from npm (no browser download: Debian's Chromium is used)"
    mkdir -p "$WEB_BUILD/npm"
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --silent --no-audit --no-fund --prefix "$WEB_BUILD/npm" "playwright-core@$PLAYWRIGHT_VERSION" >/dev/null
  fi
}

case "${1:-build}" in
  build) build_game ;;
  deps) build_deps ;;
  serve)
    build_game
    exec node "$ROOT/web/serve.mjs" --root "$WEB_BUILD/site" --port "${2:-8080}"
    ;;
  test)
    build_game
    install_playwright
    [ -x "$ROOT/build/merge-game" ] || { echo "the desktop build (build/merge-game) makes the reference picture: run scripts/build.sh first" >&2; exit 1; }
    NODE_PATH="$WEB_BUILD/npm/node_modules:$NODE_PATH" node "$ROOT/web/test/play.test.mjs" --site "$WEB_BUILD/site" \
      --game "$ROOT/build/merge-game" --out "$WEB_BUILD/test-output"
    # The cash loop against the development cash-out service, over HTTPS.
    NODE_PATH="$WEB_BUILD/npm/node_modules:$NODE_PATH" node "$ROOT/web/test/cash.test.mjs" --site "$WEB_BUILD/site" \
      --out "$WEB_BUILD/test-output-cash"
    ;;
  *) echo "usage: scripts/web.sh build|serve [PORT]|test" >&2; exit 2 ;;
esac
