#!/usr/bin/env bash
# Installs the Debian packages a command needs, where the machine lacks them:
#   scripts/deps.sh example   compiler, CMake and Ninja (build and run the engine)
#   scripts/deps.sh test      those, GoogleTest/GMock, gfortran (the formatting oracle) and the de_DE.UTF-8 locale
#   scripts/deps.sh bench     those of example and the Google Benchmark library
#   scripts/deps.sh tsan      those of test, clang and clang's OpenMP runtime (the ThreadSanitizer build)
# Packages are installed with sudo unless the script runs as root.
set -euo pipefail

what=${1:-}
packages=(g++ cmake ninja-build)
case "$what" in
  example) ;;
  test) packages+=(libgtest-dev libgmock-dev gfortran locales) ;;
  bench) packages+=(libbenchmark-dev) ;;
  tsan) packages+=(libgtest-dev libgmock-dev gfortran locales clang libomp-dev) ;;
  *)
    echo "usage: scripts/deps.sh example|test|bench|tsan" >&2
    exit 64
    ;;
esac

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "deps.sh: not root and no sudo; install as root: ${packages[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
fi

need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
for pkg in "${packages[@]}"; do
  have "$pkg" || need+=("$pkg")
done
if [ "${#need[@]}" -gt 0 ]; then
  echo "installing: ${need[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi

# The tests show that number conversion ignores a comma-decimal locale of the host; without the locale those two
# tests are skipped. Generating it enables one line of /etc/locale.gen, and the script says so.
if { [ "$what" = test ] || [ "$what" = tsan ]; } && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [ -f /etc/locale.gen ] && command -v locale-gen >/dev/null; then
    echo "enabling the de_DE.UTF-8 locale in /etc/locale.gen and generating it (for the locale tests)"
    if grep -q '^# *de_DE.UTF-8 UTF-8' /etc/locale.gen; then
      "${as_root[@]}" sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    elif ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen; then
      echo 'de_DE.UTF-8 UTF-8' | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
    fi
    "${as_root[@]}" locale-gen >/dev/null
  else
    echo "deps.sh: no locale-gen here; the two tests under the de_DE.UTF-8 locale will be skipped"
  fi
fi
