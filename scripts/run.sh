#!/usr/bin/env bash
# The main job: install the dependencies, build the plug-in and its tools,
# install the bundle for this user and render the demo riff through every
# factory preset into renders/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
build/tools/render/orvex-render --quiet --all-presets renders
