#!/usr/bin/env bash
# The game as a web page, built with Debian's emscripten.
#   scripts/web.sh build         libraries (once, cached in build-web/deps/) and the page (build-web/site/)
#   scripts/web.sh serve [PORT]  builds, then serves the page on http://localhost:PORT/ (default 8080)
#   scripts/web.sh bench         builds the page at -Os and at -O3 and prints their sizes and frame times
#   scripts/web.sh test [NAME]   builds, then runs the browser tests (web/test/*.test.mjs: a whole game,
#                                the cash loop, the page kept, thumbs) in headless Chromium; with NAME
#                                only the files whose names contain it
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
# Built for size: FreeType with only the modules a TrueType font needs, SQLite at -Os without the
# parts the settings store never calls. A change here renames the folders, so they build again.
FREETYPE_BUILD="$FREETYPE_VERSION-truetype3"
SQLITE_BUILD="$SQLITE_VERSION-small"
# SDL without joysticks, sensors, YUV pixel formats and run-length surfaces, none of which the
# page uses.
SDL2_BUILD="$SDL2_VERSION-small"
SDL2_LEAN="-DSDL_JOYSTICK_DISABLED=1 -DSDL_SENSOR_DISABLED=1 -DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0"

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
  SDL2_PREFIX="$DEPS/sdl2-$SDL2_BUILD"
  [ -f "$SDL2_PREFIX/.done" ] && return
  log "building SDL2 $SDL2_VERSION"
  local src
  src="$(fetch_source libsdl2 "$SDL2_VERSION")"
  rm -rf "$DEPS/build-sdl2" "$SDL2_PREFIX"
  mkdir -p "$DEPS/build-sdl2" "$SDL2_PREFIX/lib" "$SDL2_PREFIX/include/SDL2"
  cp "$src/include/"*.h "$SDL2_PREFIX/include/SDL2/"
  local d
  for d in $SDL2_DIRS; do ls "$src/$d/"*.c; done | awk -v out="$DEPS/build-sdl2" '{ o = $0; gsub("/", "_", o); print $0 " " out "/" o ".o" }' |
    xargs -P "$JOBS" -n 2 sh -c 'emcc '"$CFLAGS_DEPS $SDL2_LEAN"' -c "$0" -o "$1" -I"'"$src"'/include" -idirafter "'"$src"'/src/video/khronos" -fvisibility=hidden' \
    >"$DEPS/sdl2.log" 2>&1
  emar rcs "$SDL2_PREFIX/lib/libSDL2.a" "$DEPS/build-sdl2/"*.o
  write_pc "$SDL2_PREFIX" sdl2 "${SDL2_VERSION%%+*}" "-lSDL2" "-I\${includedir}/SDL2" ""
  touch "$SDL2_PREFIX/.done"
}

# FreeType's module list is the TrueType driver, the SFNT tables it reads and the anti-aliasing
# renderer (web/freetype-modules.h), with the options those faces need (web/freetype-options.h):
# the other font formats, the auto-hinter (the game's faces carry their own hints), variable,
# colour and bitmap glyphs are left out of the page.
build_freetype() {
  FREETYPE_PREFIX="$DEPS/freetype-$FREETYPE_BUILD"
  [ -f "$FREETYPE_PREFIX/.done" ] && return
  log "building FreeType $FREETYPE_VERSION (TrueType only)"
  local src
  src="$(fetch_source freetype "$FREETYPE_VERSION")"
  rm -rf "$DEPS/build-freetype" "$FREETYPE_PREFIX"
  mkdir -p "$FREETYPE_PREFIX/config"
  cp "$ROOT/web/freetype-modules.h" "$FREETYPE_PREFIX/config/ftmodule.h"
  cp "$ROOT/web/freetype-options.h" "$FREETYPE_PREFIX/config/ftoption.h"
  printf '#define FT_CONFIG_MODULES_H "%s"\n#define FT_CONFIG_OPTIONS_H "%s"\n' "$FREETYPE_PREFIX/config/ftmodule.h" \
    "$FREETYPE_PREFIX/config/ftoption.h" >"$FREETYPE_PREFIX/config/web.h"
  emcmake cmake -S "$src" -B "$DEPS/build-freetype" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="-Os -include $FREETYPE_PREFIX/config/web.h" \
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
  SDL2_TTF_PREFIX="$DEPS/sdl2-ttf-$SDL2_TTF_VERSION-freetype-$FREETYPE_BUILD"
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
# shared memory, which the browser's file system does not have. At -Os, without JSON functions,
# UTF-16 calls and the other parts the settings store never uses.
build_sqlite() {
  SQLITE_PREFIX="$DEPS/sqlite-$SQLITE_BUILD"
  [ -f "$SQLITE_PREFIX/.done" ] && return
  log "building SQLite $SQLITE_VERSION"
  local src
  src="$(fetch_source sqlite3 "$SQLITE_VERSION")"
  rm -rf "$DEPS/build-sqlite" "$SQLITE_PREFIX"
  mkdir -p "$DEPS/build-sqlite" "$SQLITE_PREFIX/lib" "$SQLITE_PREFIX/include"
  (cd "$DEPS/build-sqlite" && "$src/configure" --disable-tcl --disable-readline >"$DEPS/sqlite.log" && make -j"$JOBS" sqlite3.c >>"$DEPS/sqlite.log")
  emcc -Os -c "$DEPS/build-sqlite/sqlite3.c" -o "$SQLITE_PREFIX/lib/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_LOCKING_MODE=1 -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_DEPRECATED \
    -DSQLITE_OMIT_JSON -DSQLITE_OMIT_DECLTYPE -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_UTF16 \
    -DSQLITE_OMIT_COMPLETE -DSQLITE_OMIT_GET_TABLE -DSQLITE_OMIT_TCL_VARIABLE -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_MAX_EXPR_DEPTH=0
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

# build_game [GAME_DIR SITE_DIR OPT]: the page, by default built for size (-Os) in build-web/game
# and written to build-web/site: it is downloaded on every first visit, and the game's own work
# differs little (scripts/web.sh bench measures it against -O3).
build_game() {
  local game="${1:-$WEB_BUILD/game}" site="${2:-$WEB_BUILD/site}" opt="${3:--Os}"
  local link="$opt"
  [ "$opt" = "-Os" ] && link=-Oz
  build_deps
  log "building the web page ($opt)"
  export PKG_CONFIG_LIBDIR="$SDL2_PREFIX/lib/pkgconfig:$SDL2_TTF_PREFIX/lib/pkgconfig:$SDL2_IMAGE_PREFIX/lib/pkgconfig:$BOX2D_PREFIX/lib/pkgconfig:$LIBMD_PREFIX/lib/pkgconfig"
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # CMake keeps what pkg-config said: libraries built anew in other folders need a fresh cache.
  local deps_used="$SDL2_PREFIX $SDL2_TTF_PREFIX $SDL2_IMAGE_PREFIX $BOX2D_PREFIX $LIBMD_PREFIX $SQLITE_PREFIX $ZLIB_PREFIX $JSON_PREFIX"
  if [ "$(cat "$game/.deps-used" 2>/dev/null)" != "$deps_used" ]; then rm -f "$game/CMakeCache.txt"; fi
  emcmake cmake -S "$ROOT" -B "$game" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMERGE_WERROR=OFF \
    "-DCMAKE_CXX_FLAGS_RELEASE=$opt -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=$opt -DNDEBUG" "-DCMAKE_EXE_LINKER_FLAGS_RELEASE=$link" \
    -DMERGE_BUILD_TESTS=OFF -DMERGE_BUILD_BENCH=OFF "${launcher[@]}" -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=BOTH \
    -DSQLite3_INCLUDE_DIR="$SQLITE_PREFIX/include" -DSQLite3_LIBRARY="$SQLITE_PREFIX/lib/libsqlite3.a" \
    -Dnlohmann_json_DIR="$JSON_PREFIX/share/cmake/nlohmann_json" -Dbox2d_DIR="$BOX2D_PREFIX/lib/cmake/box2d" \
    -DZLIB_INCLUDE_DIR="$ZLIB_PREFIX/include" -DZLIB_LIBRARY="$ZLIB_PREFIX/lib/libz.a" \
    -DMERGE_WEB_SITE_DIR="$site" >/dev/null
  echo "$deps_used" >"$game/.deps-used"
  cmake --build "$game" --parallel "$JOBS"
  log "page in $site ($(du -sk --apparent-size "$site" | cut -f1) KiB)"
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
  bench)
    # The page at -Os (as shipped) and at -O3 side by side: bytes and the game's work per frame.
    build_game
    build_game "$WEB_BUILD/game-O3" "$WEB_BUILD/site-O3" -O3
    install_playwright
    NODE_PATH="$WEB_BUILD/npm/node_modules:$NODE_PATH" node "$ROOT/web/bench/frames.mjs" --site "$WEB_BUILD/site" --site "$WEB_BUILD/site-O3"
    ;;
  test)
    build_game
    install_playwright
    [ -x "$ROOT/build/merge-game" ] || { echo "the desktop build (build/merge-game) makes the reference picture: run scripts/build.sh first" >&2; exit 1; }
    # Every web/test/*.test.mjs, one after another (each starts its own Chromium); a name after
    # "test" runs only the files whose names contain it.
    failed=()
    for t in "$ROOT"/web/test/*.test.mjs; do
      case "$(basename "$t")" in *"${2:-}"*) ;; *) continue ;; esac
      log "browser test $(basename "$t")"
      # Each file its own output folder (the game's own test keeps build-web/test-output).
      out="$WEB_BUILD/test-output"
      case "$(basename "$t")" in play.test.mjs) ;; *) out="$WEB_BUILD/test-output-$(basename "$t" .test.mjs)" ;; esac
      NODE_PATH="$WEB_BUILD/npm/node_modules:$NODE_PATH" node "$t" --site "$WEB_BUILD/site" \
        --game "$ROOT/build/merge-game" --out "$out" || failed+=("$(basename "$t")")
    done
    [ ${#failed[@]} -eq 0 ] || { echo "failed: ${failed[*]}" >&2; exit 1; }
    ;;
  *) echo "usage: scripts/web.sh build|serve [PORT]|bench|test [NAME]" >&2; exit 2 ;;
esac
