#!/usr/bin/env bash
# Installs every Debian package that building, testing, benchmarking and
# running Orvex needs. Quick when everything is already there: apt is only
# called for what is missing. Works as root, or as a user through sudo.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  juce-modules-source-data   # the VST 3 SDK core sources
  fst-dev                    # the VST 2 binary interface
  libcairo2-dev libfontconfig-dev fonts-dejavu-core
  libtinyxml2-dev
  libx11-dev
  libsndfile1-dev
  libgtest-dev libgmock-dev googletest
  libbenchmark-dev
  libfftw3-dev               # the circuit filters' block transforms
  libzita-convolver-dev      # the benchmark's reference convolver
  xvfb xauth                 # editor tests on a virtual display
  lv2-dev sordi              # LV2 headers and schemas; lv2_validate runs sord_validate
  liblilv-dev lilv-utils jalv # the LV2 test host, lv2info/lv2apply, a host with UIs
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
