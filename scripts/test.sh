#!/usr/bin/env bash
# Builds everything and runs every test: first the optimised build, then the
# address + undefined sanitizer build, then the thread-sanitizer build for the
# concurrency tests and the VST 2 host (whose hosts automate from their audio
# thread). Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)

run_suite() {
  local dir=$1 type=$2; shift 2
  echo "== $type build in $dir"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" -DORVEX_BUILD_BENCH=OFF "$@" >/dev/null
  cmake --build "$dir" -j"$jobs" ${BUILD_TARGETS:+--target $BUILD_TARGETS}
  (cd "$dir" && ctest --output-on-failure -j"$jobs" ${CTEST_ARGS:-})
}

run_suite build Release -DORVEX_BUILD_BENCH=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_suite build-asan Asan
BUILD_TARGETS="orvex_concurrency_tests orvex_vst2host_tests" CTEST_ARGS="-L concurrency|vst2host" run_suite build-tsan Tsan
