#!/usr/bin/env bash
# Installs whatever Debian packages the project needs and are missing, and the ones named as
# arguments (scripts/web.sh names what the browser build needs besides).
set -euo pipefail
PACKAGES=("$@"
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libepoxy-dev libbullet-dev librecast-dev libopenal-dev
  nlohmann-json3-dev libglm-dev libtinygltf-dev libfmt-dev libcli11-dev libstb-dev
  fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev libuv1-dev
  libgl1-mesa-dri libegl1-mesa-dev libegl-mesa0 libgles-dev mesa-utils xvfb
  clang libclang-rt-14-dev
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
install() { $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"; }
install || { sleep 5; install; }  # one retry for a transient mirror hiccup
