#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the
# GoogleTest suites (against SQLite and a private PostgreSQL server) and the
# fuzz targets for a bounded time under ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

./scripts/install-deps.sh

export QT_QPA_PLATFORM=offscreen
JOBS=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$JOBS"

# Tests that measure a latency against the clock (cancel within 100 ms,
# notices within a second, the heartbeat period) run on their own after the
# rest, so that a loaded machine does not decide their outcome.
TIMED='CancelStopsALargeRun|CancelEndsALargeRun|WithinASecond|InAnotherProcess|HeartbeatTest|SecondInstance'
export JOBS TIMED
./scripts/with-postgres.sh bash -c '
  ctest --test-dir build --output-on-failure -j "$JOBS" --timeout 600 -E "$TIMED" &&
  ctest --test-dir build --output-on-failure -j 1 --timeout 600 -R "$TIMED"'

if [ "${CASEWRIGHT_SKIP_FUZZ:-0}" != 1 ]; then
  ./scripts/fuzz.sh
fi
