#!/usr/bin/env bash
# Installs what is missing, builds, makes a demo project in the embedded
# datastore (once) and starts the program on it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
DEMO_DIR=${CASEWRIGHT_DEMO_DIR:-$HOME/.local/share/casewright/demo}
if [ ! -f "$DEMO_DIR/Demo.cwp" ] && [ -x build/platform/vex/casewright-admin ]; then
  mkdir -p "$DEMO_DIR"
  build/platform/vex/casewright-admin demo --project "$DEMO_DIR/Demo.cwp"
fi
ARGS=()
[ -f "$DEMO_DIR/Demo.cwp" ] && ARGS=(/project "$DEMO_DIR/Demo.cwp" /user admin)
exec build/app/casewright "${ARGS[@]}" "$@"
