#!/usr/bin/env bash
# Clip benchmark: times gridclip against the std::from_chars / std::to_chars baseline
# (bench/ClipBaseline.cpp, the practical single-core limit of the job) and, when it is
# installed, GDAL's gdal_translate -projwin, on pairs of overlapping N x N grids of four kinds:
#   six-digit  values of up to six significant digits, written by bench/ClipBenchGrids.cpp;
#   float32    a Float32 pair written by GDAL (gdal_translate -ot Float32), whose values have
#              17 to 20 significant digits; left out without GDAL;
#   int16      whole numbers 0 to 4000, no-data -32768, rewritten by GDAL (-ot Int16) when it
#              is installed;
#   decimal3   values with exactly three decimals, rewritten by GDAL (-co DECIMAL_PRECISION=3)
#              when it is installed.
#
# Usage: bench/clip-bench.sh [N[,N...]] [RUNS]     (defaults: N = 2000,4000, RUNS = 3)
#
# Builds the bench preset's targets it needs, writes the grids to a scratch folder (removed
# at the end), runs every program RUNS times in turn on each pair and prints one table: wall
# time (median), peak memory (largest resident set of any run), the ratios and the targets,
# which it does not enforce. It fails when gridclip fails or says anything, or when its
# outputs differ from GDAL's read as doubles.
set -euo pipefail

SIZES=${1:-2000,4000}
RUNS=${2:-3}
if ! [[ $SIZES =~ ^[0-9]+(,[0-9]+)*$ && $RUNS =~ ^[0-9]+$ ]] || ((RUNS < 1)); then
  echo "usage: bench/clip-bench.sh [N[,N...]] [RUNS >= 1]   (each N >= 5)" >&2
  exit 2
fi
IFS=, read -r -a NS <<<"$SIZES"
for N in "${NS[@]}"; do
  if ((10#$N < 5)); then
    echo "usage: bench/clip-bench.sh [N[,N...]] [RUNS >= 1]   (each N >= 5)" >&2
    exit 2
  fi
done
KINDS=(six-digit float32 int16 decimal3)

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build/bench
CHECK=$ROOT/bench/clip-bench-check.py
(cd "$ROOT" && cmake --preset bench >/dev/null &&
  cmake --build --preset bench -j2 \
    --target gridclip clip_bench_grids clip_baseline clip_bench_measure >/dev/null)

SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/clip-bench.XXXXXX")
trap 'rm -rf "$SCRATCH"' EXIT

GDAL=$(command -v gdal_translate || true)
if [[ -z $GDAL ]]; then
  echo "gdal_translate is not installed: GDAL is left out, and with it the float32 pair" \
    "(Debian: apt-get install gdal-bin)."
fi

MEASURE=$BUILD/bench/clip_bench_measure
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

# median_and_peak FILE: "median_seconds peak_kib" of the runs recorded in FILE.
median_and_peak() {
  local median peak
  median=$(cut -d ' ' -f 1 "$1" | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
  peak=$(cut -d ' ' -f 2 "$1" | sort -g | tail -n 1)
  echo "$median $peak"
}

# One line per pair: kind n cols rows gridclip_s gridclip_kib baseline_s gdal_s same_bytes.
ROWS_FILE=$SCRATCH/rows.txt
NOTES=()
: >"$ROWS_FILE"
for N in "${NS[@]}"; do
  N=$((10#$N))
  for kind in "${KINDS[@]}"; do
    if [[ $kind == float32 && -z $GDAL ]]; then
      NOTES+=("float32, N = $N: left out, GDAL writes this pair and is not installed")
      continue
    fi
    echo "clip-bench: $kind, N = $N" >&2
    work=$SCRATCH/$kind-$N
    mkdir "$work"
    cd "$work"
    make_pair "$kind" "$N"
    read -r ULX ULY LRX LRY COLS ROWS <window.txt
    for ((run = 1; run <= RUNS; ++run)); do
      measure gridclip.txt "$BUILD/gridclip" a.asc b.asc gridclip_a.asc gridclip_b.asc
      measure baseline.txt "$BUILD/bench/clip_baseline" a.asc b.asc baseline_a.asc baseline_b.asc
      if [[ -n $GDAL ]]; then
        # Read as doubles, as the other two do (GDAL reads decimals as Float32 by default).
        for grid in a b; do
          measure "gdal_$grid.txt" "$GDAL" -q -of AAIGrid --config AAIGRID_DATATYPE Float64 \
            -projwin "$ULX" "$ULY" "$LRX" "$LRY" "$grid.asc" "gdal_$grid.asc"
        done
      fi
    done
    read -r GC_S GC_K <<<"$(median_and_peak gridclip.txt)"
    read -r BL_S _ <<<"$(median_and_peak baseline.txt)"
    GD_S=-
    if [[ -n $GDAL ]]; then
      paste -d ' ' gdal_a.txt gdal_b.txt | awk '{ print $1 + $4, ($2 > $5 ? $2 : $5) }' >gdal.txt
      read -r GD_S _ <<<"$(median_and_peak gdal.txt)"
      for grid in a b; do check same "gridclip_$grid.asc" "gdal_$grid.asc"; done
    fi
    SAME=no
    if cmp -s gridclip_a.asc baseline_a.asc && cmp -s gridclip_b.asc baseline_b.asc; then
      SAME=yes
    else
      NOTES+=("WARNING: $kind, N = $N: gridclip and baseline outputs differ")
    fi
    echo "$kind $N $COLS $ROWS $GC_S $GC_K $BL_S $GD_S $SAME" >>"$ROWS_FILE"
    cd "$SCRATCH"
    rm -rf "$work"
  done
done

echo
echo "Clip of two N x N grids to their common window (N - N/4 columns, N - N/5 rows);"
echo "wall time: median of $RUNS run(s); GDAL: gdal_translate -projwin on each grid, read as Float64."
echo
awk 'BEGIN {
  target["six-digit"] = 8; target["float32"] = 4; target["int16"] = 8; target["decimal3"] = 8
  print "| kind | N | gridclip (s) | gridclip peak (MiB) | memory budget (MiB) | within |" \
    " baseline (s) | gridclip / baseline (<= 1.3) | same bytes | GDAL, both calls (s) |" \
    " GDAL / gridclip | target |"
  print "|---|---:|---:|---:|---:|---|---:|---|---|---:|---:|---|"
}
{
  kind = $1; n = $2; cols = $3; rows = $4; gc_s = $5; gc_mib = $6 / 1024; bl_s = $7; gd_s = $8
  budget = (2 * n * n + 2 * cols * rows) * 8 / 1048576 + 64
  line = sprintf("| %s | %d | %.3f | %.1f | %.1f | %s | %.3f | %.2f %s | %s |", kind, n, gc_s,
    gc_mib, budget, (gc_mib <= budget ? "yes" : "NO"), bl_s, gc_s / bl_s,
    (gc_s <= 1.3 * bl_s ? "met" : "MISSED"), $9)
  if (gd_s == "-") line = line " not installed | | >= " target[kind] " |"
  else line = line sprintf(" %.3f | %.1f | >= %d: %s |", gd_s, gd_s / gc_s, target[kind],
    (gd_s >= target[kind] * gc_s ? "met" : "MISSED"))
  print line
}' "$ROWS_FILE"
echo
echo "Memory budget: the input and output grids as doubles + 64 MiB."
echo "Same bytes: gridclip's outputs and the baseline's agree byte for byte."
if [[ -n $GDAL ]]; then
  echo "gridclip's outputs hold GDAL's header values and cell values, read as doubles."
fi
for note in "${NOTES[@]+"${NOTES[@]}"}"; do echo "$note"; done
