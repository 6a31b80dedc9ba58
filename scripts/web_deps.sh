#!/usr/bin/env bash
# Builds the browser build's libraries from Debian's sources with Debian's emscripten, into a
# cache folder kept between runs (NH_WEB_DEPS, by default ~/.cache/nighthouse-web):
#   SDL2 and Bullet from this release's source packages, Recast/Detour 1.6.0 from unstable's
#   (the tarball of this release's 1.5.1 is not served; 1.6.0 gives the same traces, checked by
#   scripts/web_test.sh), GoogleTest from the sources libgtest-dev installs,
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

# A private apt configuration for source look-ups, so the machine's own lists stay untouched.
APTDIR="$DEPS/apt"
apt_src() {
  mkdir -p "$APTDIR/lists/partial"
  cat > "$APTDIR/sources.list" <<EOF
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian sid main
EOF
  APT_OPTS=(-o "Dir::Etc::SourceList=$APTDIR/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
            -o "Dir::State::Lists=$APTDIR/lists" -o "APT::Sandbox::User=root")
  if [ ! -e "$APTDIR/updated" ]; then
    if ! apt-get "${APT_OPTS[@]}" update -qq; then
      echo "web deps: cannot read Debian's source lists (no network to deb.debian.org?)" >&2
      exit 3
    fi
    touch "$APTDIR/updated"
  fi
}

# fetch PACKAGE VERSION SHA256: the unpacked upstream tree in $DEPS/src/PACKAGE-VERSION, from
# the upstream tarball with that checksum.
fetch() {
  local pkg=$1 ver=$2 sum=$3 dir="$DEPS/src/$1-$2"
  [ -e "$dir/.unpacked" ] && { echo "$dir"; return; }
  apt_src
  local tmp="$DEPS/src/.dl-$pkg"
  rm -rf "$tmp" && mkdir -p "$tmp"
  # --download-only: only the upstream tarball is needed (a missing .dsc is not fatal).
  (cd "$tmp" && apt-get "${APT_OPTS[@]}" source --download-only -qq "$pkg=$ver" >&2) || true
  local tarball
  tarball=$(ls "$tmp"/*.orig.tar.* 2>/dev/null | head -1 || true)
  if [ -z "$tarball" ]; then
    echo "web deps: Debian's source of $pkg $ver could not be fetched (no network?)" >&2
    exit 3
  fi
  if [ "$(sha256sum < "$tarball" | cut -d' ' -f1)" != "$sum" ]; then
    echo "web deps: $(basename "$tarball") is not the tarball this build was checked with" >&2
    exit 1
  fi
  rm -rf "$dir" && mkdir -p "$dir"
  tar xf "$tarball" -C "$dir" --strip-components=1
  touch "$dir/.unpacked"
  rm -rf "$tmp"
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

SDL=$(fetch libsdl2 2.26.5+dfsg-1 b3f2c822151804125d08db94c65852f711c2e5df2145a59da120748dc32eb9c3)
build sdl2 "$SDL" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
  -DSDL_THREADS=OFF
BULLET=$(fetch bullet 3.24+dfsg-2 43c1edae2024ba18bb5d7bfd3bb2394b066a79151a29789504a2d8efcdc333d7)
build bullet "$BULLET" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_UNIT_TESTS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON \
  -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
RECAST=$(fetch recastnavigation 1.6.0+dfsg-3 d2f4a25e6e21d72f0cea4dd45152c790ffb312d7675582126602242102bdfec7)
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
