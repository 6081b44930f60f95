#!/bin/sh
# The tests of the recipes, run by ctest on the sample grids in a scratch folder of their own.
#
#   check_recipes.sh stack|stack_stops|pairs|pairs_parallel|page GRIDCLIP SOURCE_DIR
#
# Exits 0 when every check passes, 1 at the first that fails, 77 (skipped) when a tool the
# check needs is missing.
set -eu

[ $# -eq 3 ] || {
  echo "usage: check_recipes.sh stack|stack_stops|pairs|pairs_parallel|page GRIDCLIP SOURCE_DIR" >&2
  exit 2
}
mode=$1
GRIDCLIP=$2
export GRIDCLIP
src=$3
recipes=$src/examples/recipes
west=$src/examples/west.asc
east=$src/examples/east.asc
north=$src/examples/north.asc

t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
# The recipes' own scratch folders go here, to be found if they are left behind.
mkdir "$t/tmp"
TMPDIR=$t/tmp
export TMPDIR

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The header gridclip writes for a clip of the sample grids: NCOLS NROWS XLLCORNER YLLCORNER.
header() {
  printf 'ncols %s\nnrows %s\nxllcorner %8s\nyllcorner %8s\ncellsize 25\nNODATA_value -32768\n' \
    "$1" "$2" "$3" "$4"
}

# CLIP SOURCE NCOLS NROWS XLLCORNER YLLCORNER: CLIP has that header, and each of its cells
# equals (as a number) the cell of SOURCE at the same place.
check_clip() {
  [ -f "$1" ] || fail "$1 was not written"
  header "$3" "$4" "$5" "$6" >"$t/header"
  sed -n 1,6p "$1" | cmp -s - "$t/header" || fail "$1: header
$(sed -n 1,6p "$1")
expected
$(cat "$t/header")"
  awk '
    FNR == 1 { file++; cells = 0 }
    FNR <= 6 && $1 ~ /^[A-Za-z]/ { head[file, tolower($1)] = $2; next }
    { for (i = 1; i <= NF; i++) value[file, cells++] = $i; count[file] = cells }
    END {
      size = head[1, "cellsize"]
      if (size != head[2, "cellsize"]) { print "cell sizes differ"; exit 1 }
      cols = head[1, "ncols"]; rows = head[1, "nrows"]; srccols = head[2, "ncols"]
      col0 = (head[1, "xllcorner"] - head[2, "xllcorner"]) / size
      row0 = (head[2, "yllcorner"] + head[2, "nrows"] * size \
              - head[1, "yllcorner"] - rows * size) / size
      if (col0 != int(col0) || row0 != int(row0) || col0 < 0 || row0 < 0 ||
          col0 + cols > srccols || row0 + rows > head[2, "nrows"]) {
        print "not a window of its source: column " col0 ", row " row0; exit 1
      }
      if (count[1] != cols * rows) { print count[1] " cells, not " cols * rows; exit 1 }
      for (r = 0; r < rows; r++)
        for (c = 0; c < cols; c++) {
          a = value[1, r * cols + c]; b = value[2, (r + row0) * srccols + c + col0]
          if (a + 0 != b + 0) { print "row " r ", column " c ": " a ", source " b; exit 1 }
        }
    }' "$1" "$2" >"$t/said" || fail "$1 against $2: $(cat "$t/said")"
}

# Nothing left behind in the recipes' scratch space.
check_tidy() {
  [ -z "$(ls -A "$TMPDIR")" ] || fail "left behind: $(ls -A "$TMPDIR")"
}

# The pairs file: PAIRS_FILE OUTDIR [FAILING]: the sample grids in every pair of two, twice
# over, each pair to destinations of its own; with FAILING, two failing pairs too.
write_pairs() {
  for i in 1 2; do
    echo "$west $east $2/we$i-w.asc $2/we$i-e.asc"
    echo "$west $north $2/wn$i-w.asc $2/wn$i-n.asc"
    echo "$east $north $2/en$i-e.asc $2/en$i-n.asc"
    echo "$north $west $2/nw$i-n.asc $2/nw$i-w.asc"
    [ $# -lt 3 ] || [ "$i" != 1 ] || {
      echo "$west $t/missing.asc $2/bad-w.asc $2/bad-m.asc"
      echo "$east $north $2/same.asc $2/same.asc"
    }
  done >"$1"
}

check_pairs_written() {
  for i in 1 2; do
    check_clip "$1/we$i-w.asc" "$west" 8 7 512500 5276350
    check_clip "$1/we$i-e.asc" "$east" 8 7 512500 5276350
    check_clip "$1/wn$i-w.asc" "$west" 6 8 512550 5276400
    check_clip "$1/wn$i-n.asc" "$north" 6 8 512550 5276400
    check_clip "$1/en$i-e.asc" "$east" 10 5 512550 5276400
    check_clip "$1/en$i-n.asc" "$north" 10 5 512550 5276400
    check_clip "$1/nw$i-n.asc" "$north" 6 8 512550 5276400
    check_clip "$1/nw$i-w.asc" "$west" 6 8 512550 5276400
  done
}

# RUNNER_OPTIONS...: the pairs recipe with those options.
check_pairs() {
  mkdir "$t/ok" "$t/some"
  write_pairs "$t/ok.txt" "$t/ok"
  write_pairs "$t/some.txt" "$t/some" failing

  sh "$recipes/clip_pairs.sh" "$@" "$t/ok.txt" >"$t/out" 2>"$t/err" ||
    fail "clip_pairs.sh${*:+ $*} ended with status $? on good pairs: $(cat "$t/err")"
  [ -z "$(cat "$t/out" "$t/err")" ] || fail "clip_pairs.sh printed: $(cat "$t/out" "$t/err")"
  check_pairs_written "$t/ok"

  if sh "$recipes/clip_pairs.sh" "$@" "$t/some.txt" >"$t/out" 2>"$t/err"; then
    fail "clip_pairs.sh${*:+ $*} ended with status 0 though two pairs failed"
  fi
  printf '%s\n' "line 5: Unable to open file $t/missing.asc" \
    "line 6: Destination files must differ in gridclip" \
    "clip_pairs.sh: 2 of 10 pairs failed" >"$t/expected"
  cmp -s "$t/err" "$t/expected" || fail "clip_pairs.sh reported
$(cat "$t/err")
expected
$(cat "$t/expected")"
  check_pairs_written "$t/some"
  for f in bad-w bad-m same; do
    [ ! -e "$t/some/$f.asc" ] || fail "a failing pair wrote $f.asc"
  done
  check_tidy
}

case $mode in
  stack)
    # The three sample grids share 6 x 5 cells; every two of them share more.
    sh "$recipes/clip_stack.sh" "$t/stack" "$west" "$east" "$north" >"$t/out" 2>"$t/err" ||
      fail "clip_stack.sh ended with status $?: $(cat "$t/err")"
    [ -z "$(cat "$t/out" "$t/err")" ] || fail "clip_stack.sh printed: $(cat "$t/out" "$t/err")"
    check_clip "$t/stack/west_clip.asc" "$west" 6 5 512550 5276400
    check_clip "$t/stack/east_clip.asc" "$east" 6 5 512550 5276400
    check_clip "$t/stack/north_clip.asc" "$north" 6 5 512550 5276400
    [ "$(ls "$t/stack")" = "east_clip.asc
north_clip.asc
west_clip.asc" ] || fail "clip_stack.sh wrote: $(ls "$t/stack")"
    # In another order: the same clips, byte for byte.
    sh "$recipes/clip_stack.sh" "$t/again" "$north" "$west" "$east" 2>"$t/err" ||
      fail "clip_stack.sh (north first) ended with status $?: $(cat "$t/err")"
    for name in west east north; do
      cmp "$t/stack/${name}_clip.asc" "$t/again/${name}_clip.asc" >&2 ||
        fail "${name}_clip.asc differs when the layers come in another order"
    done
    check_tidy
    ;;
  stack_stops)
    # MESSAGE OUTDIR LAYER...: clip_stack.sh fails, says so on standard error, writes no clip.
    stops() {
      said=$1
      out=$2
      shift 2
      if sh "$recipes/clip_stack.sh" "$out" "$@" >"$t/out" 2>"$t/err"; then
        fail "clip_stack.sh $* ended with status 0"
      fi
      [ "$(cat "$t/err")" = "clip_stack.sh: $said" ] ||
        fail "clip_stack.sh $* said: $(cat "$t/out" "$t/err"), expected: $said"
      [ ! -s "$t/out" ] || fail "clip_stack.sh printed on standard output: $(cat "$t/out")"
      check_tidy
    }
    # A missing layer: the second run fails; nothing is written.
    stops "Unable to open file $t/missing.asc" "$t/missing" "$west" "$east" "$t/missing.asc" "$north"
    [ -z "$(ls "$t/missing")" ] || fail "clip_stack.sh wrote $(ls "$t/missing")"
    # A layer far away: gridclip says the maps do not intersect.
    sed 's/^xllcorner .*/xllcorner 612550/' "$north" >"$t/far.asc"
    stops "Maps do not intersect in TMapTools::Intersection" "$t/far" "$west" "$t/far.asc" "$east"
    # A layer off the lattice (10 m east): gridclip cuts it at its own edges; the headers differ.
    sed 's/^xllcorner .*/xllcorner 512560/' "$north" >"$t/off.asc"
    mkdir "$t/offdir"
    stops "$t/offdir/off_clip.asc: header differs from the others" "$t/offdir" "$west" "$east" "$t/off.asc"
    # Two layers of one name, and fewer than two layers.
    stops "two layers named west" "$t/twice" "$west" "$east" "$west"
    stops "usage: clip_stack.sh OUTDIR layer1.asc layer2.asc [layer3.asc ...]" "$t/one" "$west"
    ;;
  pairs)
    check_pairs
    ;;
  pairs_parallel)
    if ! parallel --version 2>/dev/null | grep -q "GNU parallel"; then
      echo "GNU parallel is not installed: the pairs recipe's GNU parallel road is not checked (Debian: parallel)"
      exit 77
    fi
    check_pairs -p
    ;;
  page)
    page=$src/doc/recipes.md
    [ -f "$page" ] || fail "no $page"
    # Every relative link leads to a file or folder.
    grep -o '](\([^)]*\))' "$page" | sed 's/^](//; s/)$//; s/#.*//' >"$t/links"
    [ -s "$t/links" ] || fail "$page links to nothing"
    while read -r link; do
      case $link in '' | http://* | https://* | mailto:*) continue ;; esac
      [ -e "$src/doc/$link" ] || fail "$page links to $link, which does not exist"
    done <"$t/links"
    for script in clip_stack.sh clip_pairs.sh; do
      grep -q "$script" "$page" || fail "$page does not name $script"
    done
    ;;
  *)
    fail "unknown check $mode"
    ;;
esac
