#!/usr/bin/env python3
"""Checks of bench/clip-bench.sh on ASCII grids.

Usage:
  clip-bench-check.py input KIND REFERENCE GRID
      GRID, a benchmark input rewritten by GDAL, has the six header values of REFERENCE (the
      grid it was made from) and as many cells; for KIND float32, every value but the no-data
      ones has 17 to 21 significant digits.
  clip-bench-check.py same GRID1 GRID2
      The two grids hold the same header values (corners to a thousandth of a cell) and the
      same cell values, all read as doubles.
Prints what is wrong and exits 1; prints nothing and exits 0 when all is right.
"""

import sys

KEYS = ("ncols", "nrows", "xllcorner", "yllcorner", "cellsize", "nodata_value")


def read_header(grid):
    header = {}
    for key in KEYS:
        words = grid.readline().split()
        if len(words) != 2 or words[0].lower() != key:
            raise ValueError(f"{grid.name}: header line '{key} value' expected")
        header[key] = float(words[1])
    return header


def significant_digits(word):
    return len(word.lstrip("+-").split("e")[0].replace(".", "").lstrip("0"))


def check_input(kind, reference_path, grid_path):
    with open(reference_path) as reference, open(grid_path) as grid:
        reference_header = read_header(reference)
        grid_header = read_header(grid)
        if grid_header != reference_header:
            return [f"{grid_path}: header {grid_header}, expected {reference_header}"]
        cells = 0
        short = 0
        no_data = grid_header["nodata_value"]
        for line in grid:
            words = line.split()
            cells += len(words)
            if kind == "float32":
                short += sum(
                    1
                    for word in words
                    if float(word) != no_data and not 17 <= significant_digits(word) <= 21
                )
    problems = []
    expected = int(grid_header["ncols"] * grid_header["nrows"])
    if cells != expected:
        problems.append(f"{grid_path}: {cells} cells, expected {expected}")
    if short:
        problems.append(f"{grid_path}: {short} values without 17 to 21 significant digits")
    return problems


def check_same(path1, path2):
    with open(path1) as grid1, open(path2) as grid2:
        header1 = read_header(grid1)
        header2 = read_header(grid2)
        tolerance = header1["cellsize"] / 1000
        for key in KEYS:
            limit = tolerance if key in ("xllcorner", "yllcorner") else 0
            if abs(header1[key] - header2[key]) > limit:
                return [f"{path1} and {path2}: {key} {header1[key]} and {header2[key]}"]
        row = 0
        for line1, line2 in zip(grid1, grid2):
            row += 1
            values1 = [float(word) for word in line1.split()]
            values2 = [float(word) for word in line2.split()]
            if values1 != values2:
                return [f"{path1} and {path2}: row {row} differs"]
        if grid1.readline() or grid2.readline() or row != int(header1["nrows"]):
            return [f"{path1} and {path2}: numbers of rows differ"]
    return []


def main(argv):
    if len(argv) == 5 and argv[1] == "input":
        problems = check_input(argv[2], argv[3], argv[4])
    elif len(argv) == 4 and argv[1] == "same":
        problems = check_same(argv[2], argv[3])
    else:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
