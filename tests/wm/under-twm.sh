#!/usr/bin/env bash
# Runs a command on an X display of its own under twm, a window manager that frames windows with
# a title bar but does not say how thick the frame is (it sets no _NET_FRAME_EXTENTS). twm runs
# with tests/wm/twmrc: windows placed without asking, fonts the X server has built in.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../../scripts/under-openbox.sh" --no-wm bash -c '
    LC_ALL=C twm -f "$0" >/dev/null 2>&1 &
    # twm is up once it has set its colour priorities on the root window (within 30 s).
    for _ in $(seq 300); do
        xprop -root _MIT_PRIORITY_COLORS 2>/dev/null | grep -q "=" && break
        sleep 0.1
    done
    exec "$@"
' "$here/twmrc" "$@"
