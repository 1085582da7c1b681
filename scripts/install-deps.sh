#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and play.
# Idempotent: packages already present are skipped; uses sudo when not root.
#   --web   also the web build's tools: emscripten, Debian's node modules (node-acorn), chromium for the
#           browser test, dpkg-dev, a deb-src entry for the machine's suites (scripts/web-deps.sh builds
#           Debian's library sources), brotli for the page's compressed copies, strace (which files the
#           title reads) and playwright-core (npm) in tests/web
set -euo pipefail

web=0
if [ "${1:-}" = "--web" ]; then web=1; fi

packages=(
  build-essential cmake ninja-build pkg-config git python3
  clang-14 libclang-rt-14-dev clang-format
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev
  libegl-dev libgles-dev libegl1-mesa-dev libgl1-mesa-dri libgbm1
  libpng-dev zlib1g-dev libfreetype-dev
  libpugixml-dev nlohmann-json3-dev libcli11-dev
  libcurl4-openssl-dev libssl-dev
  libcairo2-dev libvorbis-dev libogg-dev sox
  festival festvox-us-slt-hts
  pocketsphinx pocketsphinx-en-us
  fonts-comic-neue fonts-dejavu-core
  xvfb xauth
  desktop-file-utils appstream
  default-jdk-headless
  xdg-user-dirs
)
if [ "$web" -eq 1 ]; then
  packages+=(emscripten node-acorn chromium dpkg-dev brotli strace)
  # npm comes with the machine's node (Debian's own npm package where node is Debian's).
  if ! command -v npm >/dev/null; then packages+=(npm); fi
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

# The web build's libraries come from Debian's source packages of the same suites as the machine's.
web_sources=/etc/apt/sources.list.d/fezzy-deb-src.sources
added_sources=0
if [ "$web" -eq 1 ] && [ ! -f "$web_sources" ]; then
  suites="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$suites" "$suites" | $sudo tee "$web_sources" >/dev/null
  added_sources=1
fi

web_npm() {
  # playwright-core drives Debian's chromium in tests/web; nothing else is downloaded.
  local dir
  dir="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
  if [ "$web" -eq 1 ] && [ ! -d "$dir/node_modules/playwright-core" ]; then
    (cd "$dir" && npm install --no-audit --no-fund --silent)
  fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  if [ "$added_sources" -eq 1 ]; then $sudo apt-get update -qq; fi
  web_npm
  exit 0
fi

echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
web_npm
