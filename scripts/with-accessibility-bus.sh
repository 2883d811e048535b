#!/usr/bin/env bash
# Runs a command as a desktop with a screen reader would run it: in a D-Bus
# session of its own with an AT-SPI accessibility bus, and with the flag a
# screen reader sets, so that Qt's bridge to AT-SPI is active (on a plain X
# server it is not, and Qt then passes no accessibility events on). The
# command gets GADAK_NEEDS_ACCESSIBILITY=1, to fail rather than skip when
# the bridge does not come up.
set -euo pipefail
if [ -z "${GADAK_ACCESSIBILITY_SESSION:-}" ]; then
  exec env GADAK_ACCESSIBILITY_SESSION=1 dbus-run-session -- "$0" "$@"
fi
# The bus's socket goes into a runtime folder of its own, apart from a
# desktop's and from another run's on the same display.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
trap 'kill "$launcher" 2>/dev/null || true; wait "$launcher" 2>/dev/null || true
      rm -rf "$XDG_RUNTIME_DIR"' EXIT
for _ in $(seq 100); do
  gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
  sleep 0.1
done
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 GADAK_NEEDS_ACCESSIBILITY=1 "$@"
