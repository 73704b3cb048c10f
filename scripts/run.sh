#!/usr/bin/env bash
# The main job: install the dependencies, build the plug-in and its tools,
# install the bundles for this user and render the demo riff through every
# factory preset into renders/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
# Install for this user: the bundle for VST 3 hosts, replacing an older copy,
# and a link to its library for VST 2 hosts (a link, so the library still
# finds the bundle's Resources folder); the LV2 bundle for LV2 hosts.
mkdir -p "$HOME/.vst3" "$HOME/.vst" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Orvex.vst3" "$HOME/.lv2/Orvex.lv2"
cp -R build/Orvex.vst3 "$HOME/.vst3/"
cp -R build/Orvex.lv2 "$HOME/.lv2/"
ln -sfn "$HOME/.vst3/Orvex.vst3/Contents/x86_64-linux/Orvex.so" "$HOME/.vst/Orvex.so"
build/tools/render/orvex-render --quiet --all-presets renders
