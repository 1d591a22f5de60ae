#!/bin/sh
# The renderers a printer's filters use, timed on vobrin-batch's PDF of 250 framed copies of the
# start text against the same sheet drawn by a bare Qt program (bare_sheet) and written by cairo
# (pdftocairo -pdf of vobrin-batch's PDF): poppler's 1-bit and gray rendering, Ghostscript to a
# gray and a 1-bit device, and CUPS's whole filter chain (cupsfilter, no server) for the real
# drivers the tests' printers use, up to the bytes the driver sends to the printer. Whole
# processes, run in turn A B C A B C ..., the median of each; the ratios are the medians of the
# pairs' ratios.
# Usage: bench/renderers.sh BUILD_DIR [RUNS] [PDF]   (e.g. build/release 9)
#   PDF: time this PDF as Vobrin's in place of a new one (an earlier build's, say)
set -eu
build=$(cd "$1" && pwd)
runs=${2:-9}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
here=$(cd "$(dirname "$0")" && pwd)
python3 - "$here/../label/StartText.h" "$dir/start.vbr" <<'PY'
import re, sys
source = open(sys.argv[1], encoding="utf-8").read().split("fromUtf8(")[1]
text = "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', source)).replace("\\r", "\r").replace("\\n", "\n")
open(sys.argv[2], "wb").write(text.encode("cp1252"))
PY
if [ $# -ge 3 ]; then
    cp "$3" "$dir/vobrin.pdf"
else
    "$build/app/vobrin-batch" -n 250 -r -o "$dir/vobrin.pdf" "$dir/start.vbr" 2>/dev/null
fi
QT_QPA_PLATFORM=offscreen "$build/bench/bare_sheet" 250 "$dir/bare.pdf" 2>/dev/null
pdftocairo -pdf "$dir/vobrin.pdf" "$dir/cairo.pdf"
ls -l "$dir"/*.pdf | awk '{print $5, $NF}'

# The drivers' PPDs as the tests' printers have them, their filters kept (scripts/test-printer.sh).
ppd() { # NAME DRIVER PPD
    "$2" cat "$3" >"$dir/$1.ppd"
}
ppd dymo /usr/lib/cups/driver/dymo dymo:0/cups/model/lw450.ppd
ppd ql /usr/lib/cups/driver/ptouch ptouch:0/ppd/ptouch-driver/Brother-QL-570-ptouch-ql.ppd
ppd laser /usr/lib/cups/driver/foomatic-db-compressed-ppds \
    foomatic-db-compressed-ppds:0/ppd/foomatic-ppd/HP-LaserJet_4-ljet4.ppd
# The whole chain to the bytes for the printer (-e: the PPD's own filters too). The DYMO driver
# then waits 20 s for the absent printer's status, so its chain is timed up to the raster the
# driver reads.
chain() { # NAME PDF
    case $1 in
    dymo) cupsfilter -p "$dir/$1.ppd" -m application/vnd.cups-raster -e "$2" ;;
    *) cupsfilter -p "$dir/$1.ppd" -m printer/foo -e "$2" ;;
    esac
}
for name in dymo ql laser; do # the steps each runs: pdftopdf, the rasterizer, the driver
    printf '%s: ' "$name"
    chain "$name" "$dir/vobrin.pdf" 2>&1 >/dev/null |
        sed -n 's/^INFO: \([^ ]*\) (PID [0-9]*) started\./\1/p; s/.*Starting renderer with command: "*\([^ ]*\).*-sDEVICE=\([^ ]*\).*/  (\1 -sDEVICE=\2)/p' |
        tr '\n' ' '
    echo
done

seconds() { # COMMAND...: wall seconds of one run
    start=$(date +%s.%N); "$@" >/dev/null 2>&1; end=$(date +%s.%N)
    echo "$end - $start" | bc
}
gs="gs -q -dNOPAUSE -dBATCH -r600 -sOutputFile=/dev/null"
for renderer in "pdftoppm -mono -r 600" "pdftoppm -gray -r 600" \
    "$gs -sDEVICE=pgmraw" "$gs -sDEVICE=pbmraw" \
    "cupsfilter dymo" "cupsfilter ql" "cupsfilter laser"; do
    : >"$dir/times"
    i=0
    while [ "$i" -lt "$runs" ]; do
        for pdf in vobrin bare cairo; do
            case $renderer in
            gs*) t=$(seconds $renderer "$dir/$pdf.pdf") ;;
            cupsfilter*) t=$(seconds chain "${renderer#cupsfilter }" "$dir/$pdf.pdf") ;;
            *) t=$(seconds $renderer "$dir/$pdf.pdf" "$dir/out") ;;
            esac
            echo "$i $pdf $t" >>"$dir/times"
        done
        i=$((i + 1))
    done
    python3 - "$renderer" "$dir/times" <<'PY'
import re, statistics, sys
runs = {}
for line in open(sys.argv[2]):
    i, pdf, t = line.split()
    runs.setdefault(pdf, {})[i] = float(t)
median = {pdf: statistics.median(t.values()) for pdf, t in runs.items()}
ratio = lambda b: statistics.median(runs["vobrin"][i] / runs[b][i] for i in runs["vobrin"])
name = re.sub(r" -q .*-sDEVICE=", " ", sys.argv[1])
print(f"{name}: vobrin {median['vobrin']:.3f} s, bare Qt {median['bare']:.3f} s, "
      f"cairo {median['cairo']:.3f} s; vobrin/bare {ratio('bare'):.2f}, vobrin/cairo {ratio('cairo'):.2f}")
PY
done
