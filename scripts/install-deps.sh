#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test the program.
# Non-interactive and idempotent: with everything present it only checks and returns.
set -euo pipefail

packages=(
    cmake g++ ccache                               # ccache: the test command's builds share compiled objects
    qt6-base-dev qt6-translations-l10n libgl-dev   # Qt Widgets and PrintSupport, Qt's Danish texts
    libxcb1-dev                                    # reading the window manager's frame from the X server
    libcups2-dev cups-daemon cups-client           # printing to CUPS queues; the tests' own CUPS server
    libqpdf-dev                                    # the tests read the printed pages' content streams
    cups-ppdc                                      # the tests' printers from CUPS's sample drivers
    cups-ipp-utils                                 # the tests' driverless printers (ippeveprinter)
    printer-driver-dymo printer-driver-ptouch      # the tests' real label printers' PPDs (DYMO, Brother)
    foomatic-db-compressed-ppds                    # ... and a real laser's (HP LaserJet 4, US Letter)
    fonts-liberation2                              # the faces that stand in for Arial and Times Roman
    libgtest-dev libbenchmark-dev
    poppler-utils                                  # pdfinfo, pdftotext, pdftoppm: reading printed pages back
    ghostscript cups cups-filters                  # bench/renderers.sh: Ghostscript, CUPS's filter chains (cupsfilter)
    clang libclang-rt-14-dev                       # the load fuzzer (libFuzzer)
    clang-format                                   # the project's style, checked by the test command
    xvfb openbox xdotool x11-utils                 # the window under a real X server and window manager
    libxdamage-dev                                 # first_paint_bench: seeing a window drawn, from outside
    x11-apps netpbm                                # the README's pictures (scripts/pictures.sh): xwd, PNG
    twm                                            # ... and under one that does not tell its frame
    dbus-daemon dbus-bin at-spi2-core python3-pyatspi  # the window as a screen reader reads it (AT-SPI)
    orca                                           # ... and as a screen reader speaks it
    strace                                         # failing or killing a write at each step, in the tests
    nftables                                       # a network that drops packets, in a namespace of a test's own
    acl attr e2fsprogs fuse2fs                     # ACLs, attributes, chattr; a file system without O_TMPFILE
    librsvg2-bin                                   # the PNG icons, drawn from the SVG at build time
    dpkg-dev file desktop-file-utils appstream man-db lintian  # the Debian package and its checks
    bash-completion                                # vobrin-batch's completion, loaded as a shell loads it
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    if [ "$(id -u)" -ne 0 ]; then
        echo "install-deps: need root to install: ${missing[*]}" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
