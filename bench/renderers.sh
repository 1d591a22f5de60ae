#!/bin/sh
# The renderers a printer's filters use, timed on vobrin-batch's PDF of 250 framed copies of the
# start text against the same sheet drawn by a bare Qt program (bare_sheet) and written by cairo
# (pdftocairo -pdf of vobrin-batch's PDF). Whole processes, run in turn A B C A B C ..., the
# median of each; the ratios are the medians of the pairs' ratios.
# Usage: bench/renderers.sh BUILD_DIR [RUNS]   (e.g. build/release 9)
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
"$build/app/vobrin-batch" -n 250 -r -o "$dir/vobrin.pdf" "$dir/start.vbr" 2>/dev/null
QT_QPA_PLATFORM=offscreen "$build/bench/bare_sheet" 250 "$dir/bare.pdf" 2>/dev/null
pdftocairo -pdf "$dir/vobrin.pdf" "$dir/cairo.pdf"
ls -l "$dir"/*.pdf | awk '{print $5, $NF}'

seconds() { # COMMAND...: wall seconds of one run
    start=$(date +%s.%N); "$@" >/dev/null 2>&1; end=$(date +%s.%N)
    echo "$end - $start" | bc
}
for renderer in "pdftoppm -mono -r 600" "pdftoppm -gray -r 600" \
    "gs -q -dNOPAUSE -dBATCH -sDEVICE=pgmraw -r600 -sOutputFile=/dev/null"; do
    : >"$dir/times"
    i=0
    while [ "$i" -lt "$runs" ]; do
        for pdf in vobrin bare cairo; do
            case $renderer in
            gs*) t=$(seconds $renderer "$dir/$pdf.pdf") ;;
            *) t=$(seconds $renderer "$dir/$pdf.pdf" "$dir/out") ;;
            esac
            echo "$i $pdf $t" >>"$dir/times"
        done
        i=$((i + 1))
    done
    python3 - "$renderer" "$dir/times" <<'PY'
import statistics, sys
runs = {}
for line in open(sys.argv[2]):
    i, pdf, t = line.split()
    runs.setdefault(pdf, {})[i] = float(t)
median = {pdf: statistics.median(t.values()) for pdf, t in runs.items()}
ratio = lambda b: statistics.median(runs["vobrin"][i] / runs[b][i] for i in runs["vobrin"])
print(f"{sys.argv[1].split(' -sOut')[0]}: vobrin {median['vobrin']:.3f} s, bare Qt {median['bare']:.3f} s, "
      f"cairo {median['cairo']:.3f} s; vobrin/bare {ratio('bare'):.2f}, vobrin/cairo {ratio('cairo'):.2f}")
PY
done
