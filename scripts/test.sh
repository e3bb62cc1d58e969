#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the
# GoogleTest suites (against SQLite and a private PostgreSQL server) and the
# fuzz targets for a bounded time under ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

./scripts/install-deps.sh

# Every package the build uses must be on the install list, so that a
# machine where something was installed by hand cannot hide a missing one.
./scripts/check-packages.sh
if [ "${CASEWRIGHT_SKIP_FUZZ:-0}" != 1 ]; then
  ./scripts/check-packages.sh -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCASEWRIGHT_FUZZ=ON
fi

export QT_QPA_PLATFORM=offscreen
JOBS=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$JOBS"

# The same tests built with ASan (leak checks on) and UBSan.
if [ "${CASEWRIGHT_SKIP_SANITIZE:-0}" != 1 ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCASEWRIGHT_SANITIZE=ON \
    -DCASEWRIGHT_BUILD_BENCH=OFF
  cmake --build build-asan -j "$JOBS"
fi

# The run monitor's core under ThreadSanitizer: a feed thread and the
# look-ups of the windows running together.
if [ "${CASEWRIGHT_SKIP_SANITIZE:-0}" != 1 ]; then
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCASEWRIGHT_TSAN=ON \
    -DCASEWRIGHT_BUILD_BENCH=OFF
  cmake --build build-tsan -j "$JOBS" --target monitor_tests
  TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/monitor/monitor_tests
  # The execution engine: worker threads, the log writer and the driver.
  cmake --build build-tsan -j "$JOBS" --target vxengine_tests
  TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/platform/vxengine/vxengine_tests
  # The run feed: engine threads feeding the monitor, the resource sampler.
  cmake --build build-tsan -j "$JOBS" --target runfeed_tests analyzer_tests
  TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/launch/runfeed/runfeed_tests
  TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/platform/analyzer/analyzer_tests --gtest_filter='ResourceSampler*'
  # The report run: the sums read on threads and connections of their own
  # beside the test cases, and a writer committing while reports run.
  cmake --build build-tsan -j "$JOBS" --target vex_tests
  TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/platform/vex/vex_tests --gtest_filter='*ReportRun*'
  # The run feed writing while the interface opens, refreshes, sorts,
  # filters and closes the testers and groups grids (Qt's own frames are
  # suppressed only: tests/monitor/feedui/tsan.supp says why).
  cmake --build build-tsan -j "$JOBS" --target monitorfeedui_tests
  TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/monitor/feedui/tsan.supp" QT_QPA_PLATFORM=offscreen \
    build-tsan/tests/monitor/feedui/monitorfeedui_tests
fi

# Tests that measure a latency against the clock (cancel within 100 ms,
# notices within a second, the heartbeat period) run on their own after the
# rest, so that a loaded machine does not decide their outcome.
TIMED='CancelStopsALargeRun|CancelEndsALargeRun|WithinASecond|InAnotherProcess|HeartbeatTest|SecondInstance'
# The timed tests do not run under the sanitizers, which slow everything.
export JOBS TIMED
export CASEWRIGHT_SKIP_SANITIZE=${CASEWRIGHT_SKIP_SANITIZE:-0}
./scripts/with-postgres.sh bash -c '
  ctest --test-dir build --output-on-failure -j "$JOBS" --timeout 600 -E "$TIMED" &&
  ctest --test-dir build --output-on-failure -j 1 --timeout 600 -R "$TIMED" &&
  if [ "$CASEWRIGHT_SKIP_SANITIZE" != 1 ]; then
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      ctest --test-dir build-asan --output-on-failure -j "$JOBS" --timeout 900 -E "$TIMED"
  fi'

if [ "${CASEWRIGHT_SKIP_FUZZ:-0}" != 1 ]; then
  ./scripts/fuzz.sh
fi
