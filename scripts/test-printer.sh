#!/usr/bin/env bash
# Starts the local CUPS server and makes a test queue that refuses every job. Idempotent.
set -euo pipefail
running() { /usr/bin/lpstat -r 2>/dev/null | grep -q "scheduler is running"; }
if ! running; then
    /usr/sbin/cupsd
    for _ in $(seq 100); do running && break; sleep 0.1; done
fi
running || { echo "test-printer: the CUPS server did not start" >&2; exit 1; }
if ! /usr/bin/lpstat -p vobrin-test-refusing >/dev/null 2>&1; then
    # A raw queue (no driver), so no filter runs; the file device is never reached.
    /usr/sbin/lpadmin -p vobrin-test-refusing -E -v file:///dev/null -m raw 2>/dev/null ||
        /usr/sbin/lpadmin -p vobrin-test-refusing -E -v ipp://localhost/printers/nowhere
    /usr/sbin/cupsreject -r "Vobrin test queue refuses jobs" vobrin-test-refusing
fi
