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

./scripts/with-postgres.sh ctest --test-dir build --output-on-failure -j "$JOBS" --timeout 600

if [ "${CASEWRIGHT_SKIP_FUZZ:-0}" != 1 ]; then
  ./scripts/fuzz.sh
fi
