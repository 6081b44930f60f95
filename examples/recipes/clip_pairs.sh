#!/bin/sh
# Clips many pairs of grids, several at a time.
#
#   clip_pairs.sh [-p] [-j JOBS] PAIRS_FILE
#
# PAIRS_FILE holds one pair a line, `source1 source2 dest1 dest2`, the four arguments of a
# gridclip run (file names without blanks; blank lines and lines starting with # are skipped).
# The runs go JOBS at a time, one per core by default, through xargs -P, or through GNU
# parallel with -p. gridclip's exit status is 0 even when it fails, so each run is judged by
# its output: the failures are collected, printed at the end on standard error (one a line,
# with the pair's line number) and the script exits with status 1.
# Set GRIDCLIP to the command's path when it is not on the PATH.
set -eu

GRIDCLIP=${GRIDCLIP:-gridclip}
export GRIDCLIP

fail() {
  echo "clip_pairs.sh: $*" >&2
  exit 1
}

usage="usage: clip_pairs.sh [-p] [-j JOBS] PAIRS_FILE"
runner="xargs"
jobs=
while getopts pj: opt; do
  case $opt in
    p) runner=parallel ;;
    j) jobs=$OPTARG ;;
    *) fail "$usage" ;;
  esac
done
shift $((OPTIND - 1))
[ -n "$jobs" ] || jobs=$(nproc)
[ $# -eq 1 ] || fail "$usage"
pairs=$1
[ -r "$pairs" ] || fail "cannot read $pairs"
if [ "$runner" = parallel ]; then
  parallel --version 2>/dev/null | grep -q "GNU parallel" || fail "GNU parallel is not installed"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/failed"

# Each pair as five arguments ended by NUL bytes: its line number and its four file names.
# A line of another number of words is a failure at once.
awk -v failed="$work/failed" '
  NF == 0 || $1 ~ /^#/ { next }
  NF != 4 { print "line " NR ": expected 4 file names, found " NF > failed; next }
  { print NR; print $1; print $2; print $3; print $4 }' "$pairs" >"$work/list"
tr '\n' '\0' <"$work/list" >"$work/jobs"
total=$(awk 'NF && $1 !~ /^#/ { n++ } END { print n + 0 }' "$pairs")

# One run: anything gridclip prints is its failure message, written as one line. (The
# script is expanded by the shell that runs it, hence the single quotes.)
# shellcheck disable=SC2016
one='msg=$("$GRIDCLIP" "$2" "$3" "$4" "$5") || msg="$GRIDCLIP ended with status $?"
[ -z "$msg" ] || printf "line %s: %s\n" "$1" "$msg"'

if [ -s "$work/jobs" ]; then
  if [ "$runner" = parallel ]; then
    parallel -0 -q -N 5 -j "$jobs" sh -c "$one" sh <"$work/jobs" >>"$work/failed" ||
      fail "GNU parallel failed"
  else
    xargs -0 -n 5 -P "$jobs" sh -c "$one" sh <"$work/jobs" >>"$work/failed" ||
      fail "xargs failed"
  fi
fi

if [ -s "$work/failed" ]; then
  sort -k2,2n "$work/failed" >&2
  fail "$(($(wc -l <"$work/failed"))) of $total pairs failed"
fi
