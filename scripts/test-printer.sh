#!/usr/bin/env bash
# Starts the local CUPS server and makes the tests' own queues. Idempotent.
#   vobrin-test-refusing  refuses every job
#   vobrin-test-held      takes jobs and keeps them, stopped, so tests can read what was sent
#   vobrin-test-300dpi    the same, for a printer whose driver offers 300 dpi only
#   vobrin-test-batch     like vobrin-test-held, for vobrin-batch's tests (tests run in parallel)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
running() { /usr/bin/lpstat -r 2>/dev/null | grep -q "scheduler is running"; }
if ! running; then
    /usr/sbin/cupsd
    for _ in $(seq 100); do running && break; sleep 0.1; done
fi
running || { echo "test-printer: the CUPS server did not start" >&2; exit 1; }
# A raw queue (no driver), so no filter runs; its device is never reached.
make_queue() {
    /usr/sbin/lpadmin -p "$1" -E -v file:///dev/null -m raw 2>/dev/null ||
        /usr/sbin/lpadmin -p "$1" -E -v ipp://localhost/printers/nowhere
}
if ! /usr/bin/lpstat -p vobrin-test-refusing >/dev/null 2>&1; then
    make_queue vobrin-test-refusing
    /usr/sbin/cupsreject -r "Vobrin test queue refuses jobs" vobrin-test-refusing
fi
for queue in vobrin-test-held vobrin-test-batch; do
    if ! /usr/bin/lpstat -p "$queue" >/dev/null 2>&1; then
        make_queue "$queue"
        /usr/sbin/cupsdisable -r "Vobrin test queue keeps its jobs" "$queue"
    fi
done
if ! /usr/bin/lpstat -p vobrin-test-300dpi >/dev/null 2>&1; then
    /usr/sbin/lpadmin -p vobrin-test-300dpi -E -v ipp://localhost/printers/nowhere \
        -P "$here/ppd/vobrin-test-300dpi.ppd" 2>/dev/null
    /usr/sbin/cupsdisable -r "Vobrin test queue keeps its jobs" vobrin-test-300dpi
fi
