#!/usr/bin/env bash
# Installs what is missing, builds, makes a demo project in the embedded
# datastore (once) and starts the program on it as the demo user "admin".
#
# The demo user's password is taken from CASEWRIGHT_PASSWORD; without it the
# script asks for one (a new demo project gets that password).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
DEMO_DIR=${CASEWRIGHT_DEMO_DIR:-$HOME/.local/share/casewright/demo}
if [ -z "${CASEWRIGHT_PASSWORD:-}" ]; then
  if [ -t 0 ]; then
    read -r -s -p "Password of the demo user admin: " CASEWRIGHT_PASSWORD
    echo
  else
    echo "Set CASEWRIGHT_PASSWORD to the demo user's password." >&2
    exit 1
  fi
fi
export CASEWRIGHT_PASSWORD
if [ ! -f "$DEMO_DIR/Demo.cwp" ]; then
  mkdir -p "$DEMO_DIR"
  build/platform/vex/casewright-admin demo --project "$DEMO_DIR/Demo.cwp"
fi
# Without a display, run on Qt's offscreen platform.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting on the offscreen platform (use xvfb-run to see it)." >&2
  export QT_QPA_PLATFORM=offscreen
fi
exec build/app/casewright /project "$DEMO_DIR/Demo.cwp" /user admin "$@"
