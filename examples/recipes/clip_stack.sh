#!/bin/sh
# Clips a stack of grids on one lattice to the extent that all of them share.
#
#   clip_stack.sh OUTDIR layer1.asc layer2.asc [layer3.asc ...]
#
# writes OUTDIR/NAME_clip.asc for each layer NAME.asc. gridclip clips two grids at a time, so:
#   1. the first layer is clipped with each next layer in turn: it shrinks to the common extent;
#   2. every layer is clipped with that clipped first layer.
# gridclip's exit status is 0 even when it fails, so each run is judged by its output: the
# script stops at the first message, prints it on standard error and exits with status 1.
# Set GRIDCLIP to the command's path when it is not on the PATH.
set -eu

GRIDCLIP=${GRIDCLIP:-gridclip}

fail() {
  echo "clip_stack.sh: $*" >&2
  exit 1
}

# Runs gridclip; anything it prints is its failure message.
clip() {
  msg=$("$GRIDCLIP" "$@") || fail "$GRIDCLIP ended with status $?"
  [ -z "$msg" ] || fail "$msg"
}

[ $# -ge 3 ] || fail "usage: clip_stack.sh OUTDIR layer1.asc layer2.asc [layer3.asc ...]"
outdir=$1
shift

# Two layers of one name would write one clip.
names=/
for layer in "$@"; do
  name=$(basename "$layer")
  name=${name%.*}
  case $names in */"$name"/*) fail "two layers named $name" ;; esac
  names=$names$name/
done

mkdir -p "$outdir"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
common=$work/common.asc

# 1. The first layer, clipped with each next layer in turn.
first=$1
shift
from=$first
for layer in "$@"; do
  clip "$from" "$layer" "$common" "$work/other.asc"
  from=$common
done

# 2. Every layer clipped with the common extent.
for layer in "$first" "$@"; do
  name=$(basename "$layer")
  clip "$layer" "$common" "$outdir/${name%.*}_clip.asc" "$work/other.asc"
done

# 3. One grid for all: the same size, corner and cell size in every header (its first five
# lines; the sixth, the no-data value, is each layer's own). Layers off one lattice would be
# cut at their own edges and differ here.
sed -n 1,5p "$common" >"$work/header"
for layer in "$first" "$@"; do
  name=$(basename "$layer")
  out=$outdir/${name%.*}_clip.asc
  sed -n 1,5p "$out" | cmp -s - "$work/header" || fail "$out: header differs from the others"
done
