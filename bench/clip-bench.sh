#!/usr/bin/env bash
# Clip benchmark: times gridclip against the copy probe (bench/ClipProbe.cpp, the floor under
# any clip: it finds the window's tokens and copies them, converting none), the
# std::from_chars / std::to_chars baseline (bench/ClipBaseline.cpp) and, when it is installed,
# GDAL's gdal_translate -projwin, on pairs of overlapping N x N grids of four kinds:
#   six-digit  values of up to six significant digits, written by bench/ClipBenchGrids.cpp;
#   int16      whole numbers 0 to 4000, no-data -32768, rewritten by GDAL (-ot Int16) when it
#              is installed;
#   decimal3   values with exactly three decimals, rewritten by GDAL (-co DECIMAL_PRECISION=3)
#              when it is installed;
#   float32    a Float32 pair written by GDAL (gdal_translate -ot Float32), whose values have
#              17 to 20 significant digits; left out without GDAL.
#
# Usage: bench/clip-bench.sh [N[,N...]] [RUNS]
#   N     defaults to 4000,8000, and 16000 too when the disk has room for its largest pair;
#   RUNS  defaults to 11.
# When GRIDCLIP_REFERENCE names another gridclip executable, it is timed as well (to compare
# two versions of gridclip in one run).
#
# Builds the bench preset's targets it needs, writes the grids to a scratch folder (removed at
# the end) and, on each pair, after one untimed read of the inputs, runs gridclip, the probe
# (and the reference) in turn, RUNS times each on a warm cache, then the baseline and GDAL up
# to 3 times each (GDAL is slow). It prints a table of the median wall, user and system time
# and the peak resident memory of every program, then one of the ratios and their targets,
# which it reports as met or MISSED and does not enforce. It fails when a program fails or gridclip
# says anything, when gridclip's outputs differ from GDAL's read as doubles, from the probe's
# byte for byte where the inputs hold only shortest-form tokens (six-digit, int16), from the
# probe's or the reference's read as doubles otherwise.
set -euo pipefail

usage() {
  echo "usage: bench/clip-bench.sh [N[,N...]] [RUNS >= 1]   (each N >= 5)" >&2
  exit 2
}
SIZES=${1:-}
RUNS=${2:-11}
if [[ -n $SIZES && ! $SIZES =~ ^[0-9]+(,[0-9]+)*$ ]] || ! [[ $RUNS =~ ^[0-9]+$ ]] ||
  ((10#$RUNS < 1)); then
  usage
fi
RUNS=$((10#$RUNS))
NS=()
if [[ -n $SIZES ]]; then
  IFS=, read -r -a NS <<<"$SIZES"
  for N in "${NS[@]}"; do ((10#$N >= 5)) || usage; done
else
  NS=(4000 8000)
fi
KINDS=(six-digit int16 decimal3 float32)
# Kinds whose inputs hold every cell in the shortest form gridclip writes: the probe's copy
# must equal gridclip's output byte for byte. decimal3 (2927.170, -9999.000) and GDAL's
# Float32 text (20 significant digits) do not: there the values are compared.
CANONICAL_KINDS=" six-digit int16 "
SLOW_RUNS=$((RUNS < 3 ? RUNS : 3))

REFERENCE=
if [[ -n ${GRIDCLIP_REFERENCE:-} ]]; then
  if [[ ! -f $GRIDCLIP_REFERENCE || ! -x $GRIDCLIP_REFERENCE ]]; then
    echo "GRIDCLIP_REFERENCE=$GRIDCLIP_REFERENCE is not an executable file" >&2
    exit 2
  fi
  REFERENCE=$(realpath -- "$GRIDCLIP_REFERENCE")
fi

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build/bench
CHECK=$ROOT/bench/clip-bench-check.py
(cd "$ROOT" && cmake --preset bench >/dev/null &&
  cmake --build --preset bench -j2 \
    --target gridclip clip_probe clip_bench_grids clip_baseline clip_bench_measure >/dev/null)
GRIDCLIP=$BUILD/gridclip
PROBE=$BUILD/bench/clip_probe
BASELINE=$BUILD/bench/clip_baseline
MEASURE=$BUILD/bench/clip_bench_measure

SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/clip-bench.XXXXXX")
trap 'rm -rf "$SCRATCH"' EXIT

GDAL=$(command -v gdal_translate || true)
NOTES=()
# note WORDS...: one line for the end of the report.
note() { NOTES+=("$*"); }
if [[ -z $GDAL ]]; then
  echo "gdal_translate is not installed: GDAL is left out, and with it the float32 pair" \
    "(Debian: apt-get install gdal-bin)."
fi

# kib_needed KIND N: a generous size of the files of one pair at their largest, in KiB, with
# 1 GiB to spare: the two inputs and, while GDAL rewrites them, the two it reads; later the
# inputs and two clips (60 % of a grid each) of gridclip, the probe and the reference; at the
# end the inputs and the clips of gridclip and GDAL, which writes about 21 bytes a cell.
kib_needed() {
  local bytes_per_cell
  case $1 in
    six-digit) bytes_per_cell=8 ;;
    int16) bytes_per_cell=6 ;;
    decimal3) bytes_per_cell=10 ;;
    *) bytes_per_cell=22 ;;
  esac
  echo $(($2 * $2 * (6 * bytes_per_cell + 27) / 1024 + 1048576))
}
kib_free() { df -Pk "$SCRATCH" | awk 'NR == 2 { print $4 }'; }
gib() { awk -v kib="$1" 'BEGIN { printf "%.1f", kib / 1048576 }'; }

if [[ -z $SIZES ]]; then
  largest=decimal3
  [[ -n $GDAL ]] && largest=float32
  need=$(kib_needed "$largest" 16000)
  free=$(kib_free)
  if ((free >= need)); then
    NS+=(16000)
  else
    note "N = 16000 left out: its $largest pair needs about $(gib "$need") GiB of disk," \
      "$(gib "$free") GiB are free."
  fi
fi

echo "clip-bench: N = ${NS[*]}, $RUNS run(s)" >&2

# measure RESULT_FILE command...: one timed run; gridclip reports failures on stdout.
measure() {
  local result=$1
  shift
  local said
  said=$("$MEASURE" "$result" "$@") || {
    echo "failed: $*" >&2
    exit 1
  }
  if [[ -n $said ]]; then
    echo "failed: $* said: $said" >&2
    exit 1
  fi
}

# check ARGUMENTS...: runs clip-bench-check.py and stops on what it reports.
check() {
  local said
  if ! said=$(python3 "$CHECK" "$@"); then
    echo "failed check: $said" >&2
    exit 1
  fi
}

# same_bytes PREFIX1 PREFIX2: whether PREFIX1_a.asc, PREFIX1_b.asc equal PREFIX2's.
same_bytes() {
  cmp -s "$1_a.asc" "$2_a.asc" && cmp -s "$1_b.asc" "$2_b.asc"
}

# make_pair KIND N: writes a.asc and b.asc of KIND to the current folder and their common
# window "ulx uly lrx lry cols rows" to window.txt.
make_pair() {
  local kind=$1 n=$2 grid
  local -a convert=()
  case $kind in
    float32) convert=(-ot Float32) ;;
    int16) convert=(-ot Int16 -a_nodata -32768) ;;
    decimal3) convert=(-ot Float64 -co DECIMAL_PRECISION=3) ;;
  esac
  if [[ -z $GDAL || ${#convert[@]} -eq 0 ]]; then
    "$BUILD/bench/clip_bench_grids" "$n" . "$kind" | paste -s -d ' ' >window.txt
    return
  fi
  mkdir made
  "$BUILD/bench/clip_bench_grids" "$n" made "$kind" | paste -s -d ' ' >window.txt
  for grid in a b; do
    "$GDAL" -q -of AAIGrid "${convert[@]}" "made/$grid.asc" "$grid.asc"
    check input "$kind" "made/$grid.asc" "$grid.asc"
  done
  rm -rf made
}

# median: the median of the numbers on standard input, one a line.
median() {
  sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# stats FILE: "wall user sys peak_kib" of the runs recorded in FILE by clip_bench_measure:
# the medians of the times, the largest peak.
stats() {
  echo "$(cut -d ' ' -f 1 "$1" | median) $(cut -d ' ' -f 4 "$1" | median)" \
    "$(cut -d ' ' -f 5 "$1" | median) $(cut -d ' ' -f 2 "$1" | sort -g | tail -n 1)"
}

# One line per pair: kind n cols rows, then "wall user sys peak_kib" of gridclip, the probe,
# the reference, the baseline and GDAL ("- - - -" for a program not run), then same_bytes.
ROWS_FILE=$SCRATCH/rows.txt
: >"$ROWS_FILE"
for N in "${NS[@]}"; do
  N=$((10#$N))
  for kind in "${KINDS[@]}"; do
    if [[ $kind == float32 && -z $GDAL ]]; then
      note "float32, N = $N: left out, GDAL writes this pair and is not installed."
      continue
    fi
    need=$(kib_needed "$kind" "$N")
    free=$(kib_free)
    if ((free < need)); then
      note "$kind, N = $N: left out, it needs about $(gib "$need") GiB of disk," \
        "$(gib "$free") GiB are free."
      continue
    fi
    echo "clip-bench: $kind, N = $N" >&2
    work=$SCRATCH/$kind-$N
    mkdir "$work"
    cd "$work"
    make_pair "$kind" "$N"
    read -r ULX ULY LRX LRY COLS ROWS <window.txt
    sync a.asc b.asc # their writing does not go on in the timed runs

    # gridclip, the probe and the reference in turn, each writing new files, on a warm cache.
    cat a.asc b.asc >/dev/null
    for ((run = 1; run <= RUNS; ++run)); do
      rm -f gridclip_?.asc probe_?.asc reference_?.asc
      measure gridclip.txt "$GRIDCLIP" a.asc b.asc gridclip_a.asc gridclip_b.asc
      measure probe.txt "$PROBE" a.asc b.asc probe_a.asc probe_b.asc
      if [[ -n $REFERENCE ]]; then
        measure reference.txt "$REFERENCE" a.asc b.asc reference_a.asc reference_b.asc
      fi
    done
    SAME=yes
    if ! same_bytes gridclip probe; then
      if [[ $CANONICAL_KINDS == *" $kind "* ]]; then
        echo "failed: $kind, N = $N: gridclip's and the probe's outputs differ" >&2
        exit 1
      fi
      for grid in a b; do check same "gridclip_$grid.asc" "probe_$grid.asc"; done
      SAME="no, values equal"
    fi
    RF_STATS="- - - -"
    if [[ -n $REFERENCE ]]; then
      RF_STATS=$(stats reference.txt)
      if ! same_bytes gridclip reference; then
        for grid in a b; do check same "gridclip_$grid.asc" "reference_$grid.asc"; done
        note "$kind, N = $N: gridclip's and the reference's outputs hold the same values" \
          "in other text."
      fi
    fi
    rm -f probe_?.asc reference_?.asc

    for ((run = 1; run <= SLOW_RUNS; ++run)); do
      rm -f baseline_?.asc
      measure baseline.txt "$BASELINE" a.asc b.asc baseline_a.asc baseline_b.asc
    done
    if ! same_bytes gridclip baseline; then
      note "WARNING: $kind, N = $N: gridclip's and the baseline's outputs differ."
    fi
    rm -f baseline_?.asc

    GD_STATS="- - - -"
    if [[ -n $GDAL ]]; then
      for ((run = 1; run <= SLOW_RUNS; ++run)); do
        # Read as doubles, as the others do (GDAL reads decimals as Float32 by default).
        for grid in a b; do
          rm -f "gdal_$grid.asc"
          measure "gdal_$grid.txt" "$GDAL" -q -of AAIGrid --config AAIGRID_DATATYPE Float64 \
            -projwin "$ULX" "$ULY" "$LRX" "$LRY" "$grid.asc" "gdal_$grid.asc"
        done
      done
      # Both calls of a run together: times added, the larger peak.
      paste -d ' ' gdal_a.txt gdal_b.txt |
        awk '{ print $1 + $6, ($2 > $7 ? $2 : $7), $3 + $8, $4 + $9, $5 + $10 }' >gdal.txt
      GD_STATS=$(stats gdal.txt)
      for grid in a b; do check same "gridclip_$grid.asc" "gdal_$grid.asc"; done
    fi
    echo "$kind $N $COLS $ROWS $(stats gridclip.txt) $(stats probe.txt) $RF_STATS" \
      "$(stats baseline.txt) $GD_STATS $SAME" >>"$ROWS_FILE"
    cd "$SCRATCH"
    rm -rf "$work"
  done
done

echo
echo "Clip of two N x N grids to their common window (N - N/4 columns, N - N/5 rows)."
if [[ -n $REFERENCE ]]; then
  echo "gridclip, the probe and the reference ($REFERENCE): $RUNS run(s) each, alternating;"
else
  echo "gridclip and the probe: $RUNS run(s) each, alternating;"
fi
if [[ -n $GDAL ]]; then
  echo "the baseline and GDAL (gdal_translate -projwin on each grid, read as Float64; both calls"
  echo "added): $SLOW_RUNS run(s) each, as GDAL is slow."
else
  echo "the baseline: $SLOW_RUNS run(s)."
fi
echo "Times are medians, peaks the largest of any run."
echo
echo "| kind | N | program | wall (s) | user (s) | sys (s) | peak (MiB) |"
echo "|---|---:|---|---:|---:|---:|---:|"
awk '{
  split("gridclip probe reference baseline GDAL", name, " ")
  for (i = 0; i < 5; ++i) {
    f = 5 + 4 * i
    if ($f == "-") continue
    printf "| %s | %d | %s | %.3f | %.3f | %.3f | %.1f |\n", $1, $2, name[i + 1], $f, $(f + 1),
      $(f + 2), $(f + 3) / 1024
  }
}' "$ROWS_FILE"
echo
awk -v reference="$REFERENCE" 'BEGIN {
  head = "| kind | N | gridclip wall (s) | user (s) | sys (s) | peak (MiB), <= 64 |" \
    " probe wall (s) | probe peak (MiB) | gridclip / probe | same bytes |" \
    " GDAL, both calls (s) | GDAL / gridclip |"
  rule = "|---|---:|---:|---:|---:|---|---:|---:|---|---|---:|---|"
  if (reference != "") {
    head = head " reference (s) | reference / gridclip |"
    rule = rule "---:|---|"
  }
  print head " gridclip ns per cell |"
  print rule "---:|"
}
function verdict(ok) { return ok ? "met" : "MISSED" }
{
  kind = $1; n = $2; gc = $5; gc_mib = $8 / 1024; pr = $9; pr_mib = $12 / 1024
  rf = $13; gd = $21
  same = $25; for (i = 26; i <= NF; ++i) same = same " " $i
  line = sprintf("| %s | %d | %.3f | %.3f | %.3f | %.1f %s | %.3f | %.1f |", kind, n, gc, $6, $7,
    gc_mib, verdict(gc_mib <= 64), pr, pr_mib)
  ratio = gc / pr
  if (kind == "float32") line = line sprintf(" %.2f |", ratio)
  else line = line sprintf(" %.2f, <= 1.3: %s |", ratio, verdict(ratio <= 1.3))
  line = line " " same " |"
  if (gd == "-") line = line " not installed | |"
  else if (kind == "float32" && n == 4000)
    line = line sprintf(" %.3f | %.1f, >= 12: %s |", gd, gd / gc, verdict(gd >= 12 * gc))
  else line = line sprintf(" %.3f | %.1f |", gd, gd / gc)
  if (reference != "") {
    if (kind == "float32" && n == 4000)
      line = line sprintf(" %.3f | %.2f, >= 1.7: %s |", rf, rf / gc, verdict(rf >= 1.7 * gc))
    else line = line sprintf(" %.3f | %.2f |", rf, rf / gc)
  }
  ns = gc / (2 * n * n) * 1e9
  print line sprintf(" %.2f |", ns)
  probe_ns = pr / (2 * n * n) * 1e9
  if (!(kind in low) || n < low_n[kind]) {
    low[kind] = ns; low_n[kind] = n; probe_low[kind] = probe_ns
  }
  if (!(kind in high) || n > high_n[kind]) {
    high[kind] = ns; high_n[kind] = n; probe_high[kind] = probe_ns
  }
  if (!(kind in order)) { order[kind] = ++kinds; kind_at[kinds] = kind }
}
END {
  print ""
  print "Linear time (gridclip ns per cell at the largest N within 15 % of the smallest N;"
  print "the probe'"'"'s change for comparison):"
  for (i = 1; i <= kinds; ++i) {
    kind = kind_at[i]
    if (low_n[kind] == high_n[kind]) {
      printf "- %s: one size only, not checked\n", kind
      continue
    }
    change = high[kind] / low[kind] - 1
    printf "- %s: %.2f at N = %d, %.2f at N = %d (%+.0f %%): %s (probe: %+.0f %%)\n", kind,
      low[kind], low_n[kind], high[kind], high_n[kind], 100 * change,
      verdict(change <= 0.15 && change >= -0.15), 100 * (probe_high[kind] / probe_low[kind] - 1)
  }
}' "$ROWS_FILE"
echo
echo "Targets (reported, not enforced): gridclip's peak memory <= 64 MiB for every pair;"
echo "gridclip / probe <= 1.3 for six-digit, int16 and decimal3; GDAL / gridclip >= 12 for"
echo "float32 at N = 4000; reference / gridclip >= 1.7 for float32 at N = 4000, when a reference"
echo "is given (GRIDCLIP_REFERENCE)."
echo "Same bytes: gridclip's outputs and the probe's agree byte for byte (required for six-digit"
echo "and int16, whose inputs hold shortest-form tokens only; decimal3 and GDAL's float32 text"
echo "hold others, which gridclip rewrites and the probe copies: there the values are compared)."
echo "Ns per cell: gridclip's wall time over the cells of the two inputs (2 N^2)."
if [[ -n $GDAL ]]; then
  echo "gridclip's outputs hold GDAL's header values and cell values, read as doubles."
fi
for note in "${NOTES[@]+"${NOTES[@]}"}"; do echo "$note"; done
