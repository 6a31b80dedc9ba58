#!/usr/bin/env bash
# Builds the browser build's libraries from Debian's sources with Debian's emscripten, into a
# cache folder kept between runs (NH_WEB_DEPS, by default ~/.cache/nighthouse-web):
#   SDL2 2.26.5 and Bullet 3.24 as this release packages them, Recast/Detour 1.6.0 as unstable
#   does (the tarball of this release's 1.5.1 is not served; 1.6.0 gives the same traces, checked
#   by scripts/web_test.sh), each from its upstream tarball in Debian's pool, checked by SHA-256;
#   GoogleTest from the sources libgtest-dev installs,
#   and a folder of links to the header-only libraries (never all of /usr/include).
# Prints the prefix to pass as NH_WEB_PREFIX. Each library is rebuilt only when its version or
# this script's flags change.
set -euo pipefail
DEPS="${NH_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/nighthouse-web}"
JOBS="${NH_WEB_JOBS:-$(nproc)}"
PREFIX="$DEPS/prefix"
mkdir -p "$DEPS/src" "$DEPS/build" "$PREFIX/include" "$PREFIX/lib"
export NODE_PATH=/usr/share/nodejs
# One flag set for every library: exceptions on (the game's gone references need them), -O2.
FLAGS="-O2 -fexceptions"
STAMP_FLAGS="$FLAGS v1"

say() { echo "web deps: $*" >&2; }

# Debian's archive, where the upstream tarballs lie in the pool whatever the release.
MIRROR="${NH_DEBIAN_MIRROR:-http://deb.debian.org/debian}"

# fetch PATH SHA256: the upstream tarball at PATH in the main part of Debian's pool, downloaded
# by apt's own downloader (which refuses any other checksum) and unpacked into $DEPS/src/NAME,
# NAME being the tarball's name without .orig.tar.*. Prints that folder.
fetch() {
  local path=$1 sum=$2 file
  file=$(basename "$path")
  local dir="$DEPS/src/${file%.orig.tar.*}"
  [ -e "$dir/.unpacked" ] && { echo "$dir"; return; }
  local tmp="$DEPS/src/.$file" log="$DEPS/src/.$file.log"
  rm -f "$tmp"
  if ! /usr/lib/apt/apt-helper -o APT::Sandbox::User=root download-file \
       "$MIRROR/pool/main/${path//+/%2b}" "$tmp" "SHA256:$sum" > "$log" 2>&1; then
    rm -f "$tmp"
    if grep -q "Hash Sum mismatch" "$log"; then
      echo "web deps: $file is not the tarball this build was checked with" >&2
      exit 1
    fi
    tail -3 "$log" >&2
    echo "web deps: Debian's $file could not be fetched from $MIRROR (no network?)" >&2
    exit 3
  fi
  rm -rf "$dir" && mkdir -p "$dir"
  tar xf "$tmp" -C "$dir" --strip-components=1
  rm -f "$tmp" "$log"
  touch "$dir/.unpacked"
  echo "$dir"
}

# build NAME SRC CMAKE-ARGS...: configure with emcmake, build, install into the prefix.
build() {
  local name=$1 src=$2; shift 2
  local stamp="$PREFIX/.$name" want="$src $STAMP_FLAGS $*"
  [ -e "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && return
  say "building $name (a few minutes the first time)"
  local b="$DEPS/build/$name"
  rm -rf "$b"
  emcmake cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF "$@" > "$b.log" 2>&1 || { tail -30 "$b.log" >&2; exit 1; }
  cmake --build "$b" -j "$JOBS" >> "$b.log" 2>&1 || { tail -30 "$b.log" >&2; exit 1; }
  cmake --install "$b" >> "$b.log" 2>&1 || { tail -30 "$b.log" >&2; exit 1; }
  echo "$want" > "$stamp"
}

SDL=$(fetch libs/libsdl2/libsdl2_2.26.5+dfsg.orig.tar.gz \
  b3f2c822151804125d08db94c65852f711c2e5df2145a59da120748dc32eb9c3)
# SDL's configure asks the compiler some 300 questions about its C library, each a compile and
# a link: five of the seven minutes these libraries take on two cores. The answers for this SDL
# with this emscripten are kept in cmake/web/sdl2_checks.cmake and given to its configure; with
# another emscripten it asks again and leaves the new answers to be kept.
# (sed reads all of it: `head` would leave emcc writing into a closed pipe, which fails it)
EMCC_VERSION=$(emcc --version | sed -n 1p)
ANSWERS="$(cd "$(dirname "$0")/.." && pwd)/cmake/web/sdl2_checks.cmake"
sdl_answers=()
if [ -e "$ANSWERS" ] && grep -qxF "# $EMCC_VERSION" "$ANSWERS" && grep -qxF "# $(basename "$SDL")" "$ANSWERS"; then
  sdl_answers=(-C "$ANSWERS")
fi
build sdl2 "$SDL" "${sdl_answers[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
if [ ${#sdl_answers[@]} -eq 0 ] && [ -e "$DEPS/build/sdl2/CMakeCache.txt" ]; then
  {
    echo "# What SDL's configure found with Debian's emscripten (scripts/web_deps.sh reads it):"
    echo "# $EMCC_VERSION"
    echo "# $(basename "$SDL")"
    grep -E '^(HAVE_[A-Za-z0-9_]*|LIBC_IS_GLIBC|STDC_HEADERS):INTERNAL=' "$DEPS/build/sdl2/CMakeCache.txt" |
      sed -E 's/^([^:]*):INTERNAL=(.*)$/set(\1 "\2" CACHE INTERNAL "")/'
  } > "$DEPS/sdl2_checks.cmake"
  say "SDL asked its questions; keep the answers: cp $DEPS/sdl2_checks.cmake $ANSWERS"
fi
BULLET=$(fetch b/bullet/bullet_3.24+dfsg.orig.tar.xz \
  43c1edae2024ba18bb5d7bfd3bb2394b066a79151a29789504a2d8efcdc333d7)
build bullet "$BULLET" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_UNIT_TESTS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON \
  -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DBUILD_BULLET3=OFF
RECAST=$(fetch r/recastnavigation/recastnavigation_1.6.0+dfsg.orig.tar.gz \
  d2f4a25e6e21d72f0cea4dd45152c790ffb312d7675582126602242102bdfec7)
build recast "$RECAST" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
  -DRECASTNAVIGATION_EXAMPLES=OFF
build gtest /usr/src/googletest -Dgtest_disable_pthreads=ON -DINSTALL_GTEST=ON

# Header-only libraries: one link each, so the browser build sees these and nothing else.
link() { ln -sfn "$1" "$PREFIX/include/$2"; }
link /usr/include/glm glm
link /usr/include/nlohmann nlohmann
link /usr/include/fmt fmt
link /usr/include/CLI CLI
link /usr/include/stb stb
link /usr/include/tiny_gltf.h tiny_gltf.h
echo "$PREFIX"
