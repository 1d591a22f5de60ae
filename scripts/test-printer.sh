#!/usr/bin/env bash
# The tests' own CUPS server: its configuration, spool and logs in the folder given, reached
# only through the local socket FOLDER/cups.sock (CUPS_SERVER=FOLDER/cups.sock). The machine's
# own CUPS server and queues are never touched.
#   scripts/test-printer.sh start FOLDER   starts it (anew) and makes the test queues
#   scripts/test-printer.sh stop FOLDER    stops it and removes the folder
# The queues:
#   vobrin-test-refusing  refuses every job
#   vobrin-test-refusing-spool  the same, for the test of what a spool file leaves in TMPDIR
#   vobrin-test-refusing-steps  the same, for the test of every step of a write
#   vobrin-test-held      takes jobs and keeps them, stopped, so tests can read what was sent
#   vobrin-test-batch     the same, for vobrin-batch's tests (tests run in parallel); and again
#                         as vobrin-test-batch-{many,jobs,sheets}, one for each test of its own
#   vobrin-test-silent    the same, for the test whose server stops answering
#   vobrin-test-faults    the same, for the table of roads against servers that fail
#   vobrin-test-300dpi    the same, for a printer whose driver offers 300 dpi only (A4)
#   vobrin-test-letter    the same, a PostScript printer whose default paper is US Letter
#   vobrin-test-label     the same, CUPS's sample label printer (default paper: the
#                         "Address" label, 1 1/8 x 3 1/2 in; 136, 203 and 300 dpi)
#   vobrin-test-batch-letter, vobrin-test-batch-label
#                         the same two again, for vobrin-batch's tests; and again as
#                         vobrin-test-{table,batch-table,paper,lpopt,sizes,window}-{letter,label}, one pair
#                         for each test that reads back jobs (tests run in parallel)
# and driverless queues (IPP Everywhere, made by CUPS from what the printer tells), each on a
# printer of its own that ippeveprinter plays on a local port, their jobs kept as above:
#   vobrin-test-ipp-letter       US Letter, 300 dpi, 1/4 in edges
#   vobrin-test-ipp-a5           A5, 600 dpi, 12-point edges
#   vobrin-test-ipp-4x6          a 4 x 6 in label, 203 dpi, 1/8 in edges
#   vobrin-test-ipp-borderless   a 4 x 6 in label without edges, 203 dpi: CUPS tells no
#                                default paper for it (media-default "unknown")
#   vobrin-test-ipp-roll         a 4 in roll, 203 dpi, 1/8 in edges: a 4 x 6 in label and any
#                                size from 1 x 1 to 4 x 40 in (media-size-supported ranges)
#   vobrin-test-batch-ipp-...    the same five again, for vobrin-batch's tests, and again as
#   vobrin-test-table-ipp-..., vobrin-test-batch-table-ipp-...
#   vobrin-test-batch-no-default a label printer whose driver names no default paper at all
# and queues that print, each ending its jobs its own way, one set for the window's print
# (vobrin-test-end-...) and one for vobrin-batch's (vobrin-test-batch-end-...):
#   ...-completes  enabled, raw, to /dev/null: its jobs are completed within milliseconds
#   ...-cancels    its device (the backend vobrin-cancel) cancels every job it is given
#   ...-aborts     its device fails every job, and the queue's policy aborts it
#   ...-holds      every job is held until released
# and queues from Debian's real drivers' PPDs, their filters left out as above, so they keep
# their jobs unprinted and readable:
#   vobrin-test-dymo     DYMO LabelWriter 450 (printer-driver-dymo), default "30256 Shipping"
#   vobrin-test-ql       Brother QL-570 (printer-driver-ptouch), default the 62 mm roll
#   vobrin-test-ptouch   Brother PT-2430PC (printer-driver-ptouch), default 24 mm tape
#   vobrin-test-laser    HP LaserJet 4, foomatic/ljet4 (foomatic-db-compressed-ppds): US Letter
#                        with a printable height of 10.0 in
# each again as vobrin-test-{table,batch-table,paper,lpopt,window}-NAME, one for each test
# that reads back jobs.
#   vobrin-test-instance, vobrin-test-window-instance
#                         CUPS's sample PostScript printer again, for the tests of lpoptions
#                         instances ("queue/instance") through vobrin-batch and the window
#   vobrin-test-vanishing, vobrin-test-vanish-default
#                         a queue the test removes, and the default the window falls back to
#   (vobrin-test-vanished-invalid is made and removed by the print command's own test)
# and a second server that asks for a password, reached through FOLDER/login/cups.sock: it takes
# jobs only from a user who logs in (Basic), the user vobrin-login with the password
# "hyld2026", known to it alone (it runs in a mount namespace of its own, where /etc/passwd and
# /etc/shadow are copies with that user added), and its queues keep their jobs:
#   vobrin-login-window, vobrin-login-batch   any user who logs in may print
#   vobrin-login-forbidden                     nobody may print
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
action=${1:-}
folder=${2:-}
if [ -z "$action" ] || [ -z "$folder" ]; then
    echo "usage: test-printer.sh start|stop FOLDER" >&2
    exit 2
fi
socket=$folder/cups.sock
export CUPS_SERVER=$socket

# The scheduler and the peers are asked to end all at once, given 5 s in all, then killed.
stop() {
    local pids=() pidfile
    for pidfile in "$folder/cupsd.pid" "$folder/login/cupsd.pid" "$folder"/peers/*.pid; do
        [ -f "$pidfile" ] && pids+=("$(cat "$pidfile")")
    done
    if ((${#pids[@]})); then
        kill "${pids[@]}" 2>/dev/null || true
        for _ in $(seq 50); do
            local alive=0 pid
            for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
            ((alive)) || break
            sleep 0.1
        done
        kill -9 "${pids[@]}" 2>/dev/null || true
    fi
    rm -rf "$folder"
}

if [ "$action" = stop ]; then
    stop
    exit 0
fi
[ "$action" = start ] || { echo "test-printer: unknown action $action" >&2; exit 2; }

stop
mkdir -p "$folder"/{spool/temp,cache,state,log,ppd,ppd-src}
# The scheduler's helpers run as the user lp when the scheduler runs as root.
user=$(id -un)
group=$(id -gn)
if [ "$(id -u)" -eq 0 ]; then
    user=lp
    group=lp
    chown -R lp:lp "$folder/spool" "$folder/cache" "$folder/log"
fi
chmod 0755 "$folder"
chmod 0710 "$folder/spool"
[ "$(id -u)" -eq 0 ] && chgrp lp "$folder/spool"
cat >"$folder/cups-files.conf" <<EOF
User $user
Group $group
SystemGroup root $(id -gn)
ServerRoot $folder
StateDir $folder/state
CacheDir $folder/cache
RequestRoot $folder/spool
TempDir $folder/spool/temp
ServerBin $folder/bin
DataDir /usr/share/cups
AccessLog $folder/log/access_log
ErrorLog $folder/log/error_log
PageLog $folder/log/page_log
Printcap $folder/printcap
FileDevice yes
Sandboxing Relaxed
EOF
# The server's programs are the system's, with two backends of the tests' own: vobrin-cancel ends
# every job it is given as cancelled (CUPS_BACKEND_CANCEL), vobrin-fail as failed
# (CUPS_BACKEND_FAILED). A scheduler that runs as root takes programs owned by root only.
mkdir -p "$folder/bin/backend"
for part in /usr/lib/cups/*; do
    [ "$(basename "$part")" = backend ] || ln -s "$part" "$folder/bin/"
done
for backend in /usr/lib/cups/backend/*; do
    ln -s "$backend" "$folder/bin/backend/"
done
for backend in "vobrin-cancel 5" "vobrin-fail 1"; do
    set -- $backend
    # Called without arguments, a backend lists the devices it finds: none.
    printf '#!/bin/sh\n[ $# -eq 0 ] && exit 0\ncat >/dev/null\nexit %s\n' "$2" >"$folder/bin/backend/$1"
    chmod 0755 "$folder/bin/backend/$1"
done
chmod 0755 "$folder/bin" "$folder/bin/backend"
cat >"$folder/cupsd.conf" <<EOF
Listen $socket
Browsing Off
DefaultShared No
LogLevel warn
MaxLogSize 0
PreserveJobHistory Yes
PreserveJobFiles Yes
DefaultPaperSize A4
<Policy default>
  <Limit All>
    Order Allow,Deny
    Allow all
  </Limit>
</Policy>
EOF
# In the foreground of a session of its own, so its number is known and it holds no terminal or
# pipe of the caller's.
setsid /usr/sbin/cupsd -f -c "$folder/cupsd.conf" -s "$folder/cups-files.conf" \
    </dev/null >"$folder/log/cupsd.out" 2>&1 &
echo $! >"$folder/cupsd.pid"
running() { /usr/bin/lpstat -r 2>/dev/null | grep -q "scheduler is running"; }
for _ in $(seq 100); do running && break; sleep 0.1; done
running || { echo "test-printer: the CUPS server did not start; see $folder/log/error_log" >&2; exit 1; }

# A raw queue (no driver), so no filter runs; its device is never reached.
# lpadmin warns that raw queues and drivers are deprecated; the rest of what it says is kept.
lpadmin() { /usr/sbin/lpadmin "$@" 2> >(grep -v "are deprecated" >&2); }
for queue in vobrin-test-refusing vobrin-test-refusing-spool vobrin-test-refusing-steps; do
    lpadmin -p "$queue" -E -v file:///dev/null -m raw
    /usr/sbin/cupsreject -r "Vobrin test queue refuses jobs" "$queue"
done
batch_raw="vobrin-test-batch-many vobrin-test-batch-jobs vobrin-test-batch-sheets"
for queue in vobrin-test-held vobrin-test-batch vobrin-test-silent vobrin-test-faults $batch_raw; do
    lpadmin -p "$queue" -E -v file:///dev/null -m raw
done
for end in end batch-end; do
    lpadmin -p "vobrin-test-$end-completes" -E -v file:///dev/null -m raw
    lpadmin -p "vobrin-test-$end-cancels" -E -v vobrin-cancel:/ -m raw
    lpadmin -p "vobrin-test-$end-aborts" -E -v vobrin-fail:/ -m raw -o printer-error-policy=abort-job
    lpadmin -p "vobrin-test-$end-holds" -E -v file:///dev/null -m raw -o job-hold-until-default=indefinite
done
lpadmin -p vobrin-test-300dpi -E -v ipp://localhost/printers/nowhere \
    -P "$here/ppd/vobrin-test-300dpi.ppd"
lpadmin -p vobrin-test-batch-no-default -E -v ipp://localhost/printers/nowhere \
    -P "$here/ppd/vobrin-test-no-default.ppd"
# The PostScript and label printers of CUPS's sample driver file. Their filters (from
# cups-filters) are not installed and never run on a stopped queue, so the queues take the PDF
# as it is, as the 300-dpi printer does; their papers and resolutions are the drivers'.
/usr/bin/ppdc -d "$folder/ppd-src" /usr/share/cups/drv/sample.drv
for ppd in generic dymo; do
    sed -i -e '/^\*cupsFilter/d' -e 's/^\*PCFileName:.*/&\n*cupsFilter: "application\/pdf 0 -"/' \
        "$folder/ppd-src/$ppd.ppd"
done
twins="table batch-table paper lpopt sizes window"
for queue in vobrin-test-letter vobrin-test-batch-letter $(for t in $twins; do echo "vobrin-test-$t-letter"; done); do
    lpadmin -p "$queue" -E -v ipp://localhost/printers/nowhere -P "$folder/ppd-src/generic.ppd" -o PageSize=Letter
done
for queue in vobrin-test-instance vobrin-test-window-instance; do
    lpadmin -p "$queue" -E -v ipp://localhost/printers/nowhere -P "$folder/ppd-src/generic.ppd" -o PageSize=Letter
    /usr/sbin/cupsdisable -r "Vobrin test queue keeps its jobs" "$queue"
done
for queue in vobrin-test-vanishing vobrin-test-vanish-default; do
    lpadmin -p "$queue" -E -v file:///dev/null -m raw
    /usr/sbin/cupsdisable -r "Vobrin test queue keeps its jobs" "$queue"
done
for queue in vobrin-test-label vobrin-test-batch-label $(for t in $twins; do echo "vobrin-test-$t-label"; done); do
    lpadmin -p "$queue" -E -v ipp://localhost/printers/nowhere -P "$folder/ppd-src/dymo.ppd" -o PageSize=w81h252
done
# Debian's real drivers: their PPDs as the drivers write them, without their filters.
drivers=(
    "dymo /usr/lib/cups/driver/dymo dymo:0/cups/model/lw450.ppd"
    "ql /usr/lib/cups/driver/ptouch ptouch:0/ppd/ptouch-driver/Brother-QL-570-ptouch-ql.ppd"
    "ptouch /usr/lib/cups/driver/ptouch ptouch:0/ppd/ptouch-driver/Brother-PT-2430PC-ptouch-pt.ppd"
    "laser /usr/lib/cups/driver/foomatic-db-compressed-ppds foomatic-db-compressed-ppds:0/ppd/foomatic-ppd/HP-LaserJet_4-ljet4.ppd"
)
realTwins="table batch-table paper lpopt window"
realQueues=()
for driver in "${drivers[@]}"; do
    read -r name program ppd <<<"$driver"
    "$program" cat "$ppd" | sed -e '/^\*cupsFilter/d' -e 's/^\*PCFileName:.*/&\n*cupsFilter: "application\/pdf 0 -"/' \
        >"$folder/ppd-src/real-$name.ppd"
    grep -q '^\*cupsFilter: "application/pdf 0 -"' "$folder/ppd-src/real-$name.ppd" ||
        { echo "test-printer: no PPD from $program for $name" >&2; exit 1; }
    for queue in "vobrin-test-$name" $(for t in $realTwins; do echo "vobrin-test-$t-$name"; done); do
        lpadmin -p "$queue" -E -v ipp://localhost/printers/nowhere -P "$folder/ppd-src/real-$name.ppd"
        realQueues+=("$queue")
    done
done
# The driverless printers. ippeveprinter looks for a DNS-SD daemon on the D-Bus system bus even
# when it advertises nothing (-r off) and will not start without a bus: it gets a private one,
# where no daemon answers. Each printer takes the first free port from one of this folder's own.
mkdir -p "$folder/peers"
dbus-daemon --session --address="unix:path=$folder/peers/bus" --nofork --nopidfile \
    </dev/null >/dev/null 2>&1 &
echo $! >"$folder/peers/bus.pid"
for _ in $(seq 50); do [ -S "$folder/peers/bus" ] && break; sleep 0.1; done
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$folder/peers/bus"
port=$((20000 + $(printf %s "$folder" | cksum | cut -d' ' -f1) % 20000))
peer() { # peer NAME PPD|CONF: starts the printer, makes its queues and stops them
    local name=$1 ppd=$2 pid from=-P
    [[ $ppd == *.conf ]] && from=-a # its IPP attributes as they are, where a PPD cannot tell them
    mkdir -p "$folder/peers/$name"
    for _ in $(seq 20); do
        port=$((port + 1))
        setsid ippeveprinter -r off -n localhost -p "$port" "$from" "$ppd" -c /bin/true -d "$folder/peers/$name" \
            "vobrin-$name-$port" </dev/null >"$folder/log/$name.log" 2>&1 &
        pid=$!
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            ipptool -q "ipp://localhost:$port/ipp/print" get-printer-attributes.test 2>/dev/null && break
            sleep 0.1
        done
        kill -0 "$pid" 2>/dev/null && break # another program had the port: the printer ended
    done
    kill -0 "$pid" 2>/dev/null || { echo "test-printer: $name did not start; see $folder/log/$name.log" >&2; exit 1; }
    echo "$pid" >"$folder/peers/$name.pid"
    for queue in "vobrin-test-ipp-$name" "vobrin-test-batch-ipp-$name" "vobrin-test-table-ipp-$name" \
        "vobrin-test-batch-table-ipp-$name"; do
        lpadmin -p "$queue" -E -v "ipp://localhost:$port/ipp/print" -m everywhere
        for _ in $(seq 100); do [ -s "$folder/ppd/$queue.ppd" ] && break; sleep 0.1; done
        # CUPS's PDF filter (cups-filters) is not installed: the queue takes the PDF as it is,
        # as the sample printers do; the rest of the PPD is what CUPS made of the printer.
        sed -e 's|^\*cupsFilter2: "application/vnd.cups-pdf application/pdf .*|*cupsFilter2: "application/pdf application/pdf 0 -"|' \
            "$folder/ppd/$queue.ppd" >"$folder/ppd-src/$queue.ppd"
        lpadmin -p "$queue" -P "$folder/ppd-src/$queue.ppd"
        /usr/sbin/cupsdisable -r "Vobrin test queue keeps its jobs" "$queue"
    done
}
peer letter "$here/ppd/vobrin-peer-letter-300dpi.ppd"
peer a5 "$here/ppd/vobrin-peer-a5-600dpi.ppd"
peer 4x6 "$here/ppd/vobrin-peer-4x6.ppd"
peer borderless "$here/ppd/vobrin-peer-4x6-borderless.ppd"
peer roll "$here/ppd/vobrin-peer-roll.conf"

for queue in vobrin-test-held vobrin-test-batch vobrin-test-silent vobrin-test-faults $batch_raw vobrin-test-300dpi vobrin-test-letter vobrin-test-label \
    vobrin-test-batch-letter vobrin-test-batch-label vobrin-test-batch-no-default \
    $(for t in $twins; do echo "vobrin-test-$t-letter vobrin-test-$t-label"; done) "${realQueues[@]}"; do
    /usr/sbin/cupsdisable -r "Vobrin test queue keeps its jobs" "$queue"
done

# The server that asks for a password: the same programs, folders of its own.
login=$folder/login
mkdir -p "$login"/{spool/temp,cache,state,log,ppd}
if [ "$(id -u)" -eq 0 ]; then
    chown -R lp:lp "$login/spool" "$login/cache" "$login/log"
    chgrp lp "$login/spool"
fi
chmod 0755 "$login"
chmod 0710 "$login/spool"
sed -e "s#^\(ServerRoot\|StateDir\|CacheDir\|RequestRoot\|TempDir\|AccessLog\|ErrorLog\|PageLog\|Printcap\) $folder#\1 $login#" \
    "$folder/cups-files.conf" >"$login/cups-files.conf"
# Who asks is proven by a login only, not by the socket's peer.
echo "PeerCred Off" >>"$login/cups-files.conf"
cat >"$login/cupsd.conf" <<EOF
Listen $login/cups.sock
Browsing Off
DefaultShared No
LogLevel warn
MaxLogSize 0
DefaultAuthType Basic
<Policy default>
  <Limit Create-Job Print-Job Print-URI Validate-Job Send-Document Cancel-Job>
    AuthType Basic
    Require valid-user
    Order Allow,Deny
    Allow all
  </Limit>
  <Limit All>
    Order Allow,Deny
    Allow all
  </Limit>
</Policy>
EOF
cp /etc/passwd "$login/passwd"
cp /etc/shadow "$login/shadow"
chmod 0640 "$login/shadow"
echo "vobrin-login:x:4711:4711:Vobrin test login:/nonexistent:/usr/sbin/nologin" >>"$login/passwd"
echo "vobrin-login:$(openssl passwd -6 hyld2026):19000:0:99999:7:::" >>"$login/shadow"
# shellcheck disable=SC2016
setsid unshare --mount --propagation private /bin/sh -c \
    'mount --bind "$0/passwd" /etc/passwd && mount --bind "$0/shadow" /etc/shadow &&
     exec /usr/sbin/cupsd -f -c "$0/cupsd.conf" -s "$0/cups-files.conf"' \
    "$login" </dev/null >"$login/log/cupsd.out" 2>&1 &
echo $! >"$login/cupsd.pid"
export CUPS_SERVER=$login/cups.sock
for _ in $(seq 100); do running && break; sleep 0.1; done
running || { echo "test-printer: the password server did not start; see $login/log/error_log" >&2; exit 1; }
for queue in vobrin-login-window vobrin-login-batch vobrin-login-forbidden; do
    lpadmin -p "$queue" -E -v file:///dev/null -m raw
    /usr/sbin/cupsdisable -r "Vobrin test queue keeps its jobs" "$queue"
done
lpadmin -p vobrin-login-forbidden -u allow:nobody
