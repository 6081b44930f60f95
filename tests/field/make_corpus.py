#!/usr/bin/env python3
"""Writes the field corpus: grid files as other tools write them, and the clips of each case.

inputs/ gets the hand-written grids (the format documentation's forms and the layouts some
tools produce) and the grids GDAL's Arc/Info ASCII Grid driver writes (made here with
gdal_translate from raw Float64 rasters, so GDAL starts from exact doubles). expected/NAME/
gets, for every case of cases.txt that gridclip accepts, the clips the given gridclip writes
(clip1.asc, clip2.asc, and clip1.prj, clip2.prj for sources with a projection file). A
refused case must print its message and write nothing; the script stops otherwise.

The expected clips are what gridclip writes: check them against GDAL (the interop test
does) before committing them.

Usage: make_corpus.py GRIDCLIP
Needs GDAL's command-line tools (gdal_translate) and python3.
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "interop"))
from gdal_interop import write_envi  # noqa: E402  (the interop test's raster writer)

FIELD = os.path.dirname(os.path.abspath(__file__))
INPUTS = os.path.join(FIELD, "inputs")
EXPECTED = os.path.join(FIELD, "expected")

# The UTM lattice most cases share: 25 m cells, edges at 512400 + 25 i, 5276350 + 25 j.
X0, Y0, CELL = 512400.0, 5276350.0, 25.0

# Hand-written grids, byte for byte.
HAND = {
    # A grid as gridclip writes it, the partner of most cases: 6 x 5 cells at (X0 + 50,
    # Y0 + 25).
    "partner_utm.asc":
        "ncols 6\nnrows 5\nxllcorner   512450\nyllcorner 5276375\ncellsize 25\n"
        "NODATA_value -9999\n"
        "501.25 502.5 503.75 505 506.25 507.5 \n"
        "-9999 512 513.125 514 515 516 \n"
        "520.5 521 522 -9999 524 525 \n"
        "530 -9999 532.75 533 534 535 \n"
        "540 541 542 543 544.0625 545 \n",
    # The documentation's form: upper-case tags. 5 x 4 at (X0, Y0).
    "doc_upper.asc":
        "NCOLS 5\nNROWS 4\nXLLCORNER 512400\nYLLCORNER 5276350\nCELLSIZE 25\n"
        "NODATA_VALUE -9999\n"
        "412.5 413 414.25 -9999 416\n"
        "420 421.75 422 423 424.5\n"
        "430.125 -9999 432 433 434\n"
        "440 441 442 443 444\n",
    # The documentation's centre form: the centre of the lower-left cell. 4 x 4 at (X0 + 25,
    # Y0 + 25).
    "doc_centre.asc":
        "NCOLS 4\nNROWS 4\nXLLCENTER 512437.5\nYLLCENTER 5276387.5\nCELLSIZE 25\n"
        "NODATA_VALUE -9999\n"
        "11.5 12.5 13.5 14.5\n"
        "21.5 -9999 23.5 24.5\n"
        "31.5 32.5 33.5 34.5\n"
        "41.5 42.5 43.5 -9999\n",
    # The documentation's form without a NODATA line: the grid has no no-data marker, and
    # -9999 is a value like any other. 5 x 3 at (X0, Y0 + 25).
    "doc_no_nodata.asc":
        "NCOLS 5\nNROWS 3\nXLLCORNER 512400\nYLLCORNER 5276375\nCELLSIZE 25\n"
        "-1.5 -2.5 -3.5 -9999 -5.5\n"
        "6.25 7.25 8.25 9.25 10.25\n"
        "0 1e-05 0.001 100000 1234567.875\n",
    # Centre for x, corner for y. 5 x 4 at (X0, Y0).
    "mixed_xcentre.asc":
        "ncols 5\nnrows 4\nxllcenter 512412.5\nyllcorner 5276350\ncellsize 25\n"
        "NODATA_value -9999\n"
        "1 2 3 4 5\n6 7 8 9 10\n11 12 -9999 14 15\n16 17 18 19 20\n",
    # Corner for x, centre for y. 4 x 4 at (X0 + 75, Y0 + 25).
    "mixed_ycentre.asc":
        "ncols 4\nnrows 4\nxllcorner 512475\nyllcenter 5276387.5\ncellsize 25\n"
        "NODATA_value -9999\n"
        "0.5 1.5 2.5 3.5\n4.5 5.5 6.5 7.5\n8.5 9.5 -9999 11.5\n12.5 13.5 14.5 15.5\n",
    # dx and dy of one value, in the layout of GDAL's header (GDAL itself writes dx and dy only
    # for cells that are not square). 5 x 4 at (X0, Y0).
    "dxdy_equal.asc":
        "ncols        5\nnrows        4\nxllcorner    512400.000000000000\n"
        "yllcorner    5276350.000000000000\ndx           25.000000000000\n"
        "dy           25.000000000000\nNODATA_value  -9999\n"
        " 100.5 101.5 102.5 103.5 104.5\n"
        " 110.5 111.5 -9999 113.5 114.5\n"
        " 120.5 121.5 122.5 123.5 124.5\n"
        " 130.5 131.5 132.5 133.5 134.5\n",
    # Keys padded with many blanks and values aligned in columns. 5 x 4 at (X0, Y0).
    "padded.asc":
        "ncols         5\nnrows         4\nxllcorner     512400\nyllcorner     5276350\n"
        "cellsize      25\nNODATA_value  -9999\n"
        "   400.0   401.0   402.0   403.0   404.0\n"
        "   410.0  -9999   412.0   413.0   414.0\n"
        "   420.0   421.0   422.0   423.0   424.0\n"
        "   430.0   431.0   432.0   433.0   434.0\n",
    # Tabs between keys and values and between cells. 5 x 4 at (X0, Y0).
    "tabs.asc":
        "ncols\t5\nnrows\t4\nxllcorner\t512400\nyllcorner\t5276350\ncellsize\t25\n"
        "NODATA_value\t-9999\n"
        "1.1\t1.2\t1.3\t1.4\t1.5\t\n"
        "2.1\t2.2\t2.3\t-9999\t2.5\t\n"
        "3.1\t3.2\t3.3\t3.4\t3.5\t\n"
        "4.1\t4.2\t4.3\t4.4\t4.5\t\n",
    # CR LF line ends. 5 x 4 at (X0, Y0).
    "crlf.asc":
        "ncols 5\r\nnrows 4\r\nxllcorner 512400\r\nyllcorner 5276350\r\ncellsize 25\r\n"
        "NODATA_value -9999\r\n"
        "-0.25 -0.5 -0.75 -1 -1.25\r\n"
        "5 6 7 8 9\r\n"
        "-9999 10 20 30 40\r\n"
        "0.125 0.25 0.375 0.5 0.625\r\n",
    # No line end after the last value. 5 x 4 at (X0, Y0).
    "no_final_eol.asc":
        "ncols 5\nnrows 4\nxllcorner 512400\nyllcorner 5276350\ncellsize 25\n"
        "NODATA_value -9999\n"
        "9 8 7 6 5\n4 3 2 1 0\n-1 -2 -3 -4 -5\n-6 -7 -8 -9 -9999",
    # Upper-case centre form in geographic degrees with CR LF line ends, its cell size given to
    # 12 decimals as GDAL writes it. 4 x 4 cells whose lower-left centre is (7.0125, 47.0125).
    "deg_centre.asc":
        "NCOLS 4\r\nNROWS 4\r\nXLLCENTER 7.012500000000\r\nYLLCENTER 47.012500000000\r\n"
        "CELLSIZE 0.008333333333\r\nNODATA_VALUE -9999\r\n"
        "612.5 613.25 614 615.75\r\n"
        "602 -9999 604.5 605\r\n"
        "592.125 593 594 595\r\n"
        "582 583 584.375 585\r\n",
    # Refused: the British spelling of the centre tag.
    "bad_xllcentre.asc":
        "ncols 5\nnrows 4\nxllcentre 512412.5\nyllcentre 5276362.5\ncellsize 25\n"
        "NODATA_value -9999\n"
        "1 2 3 4 5\n6 7 8 9 10\n11 12 13 14 15\n16 17 18 19 20\n",
    # Refused: a misspelt cell-size tag.
    "bad_cellsize.asc":
        "ncols 5\nnrows 4\nxllcorner 512400\nyllcorner 5276350\ncell_size 25\n"
        "NODATA_value -9999\n"
        "1 2 3 4 5\n6 7 8 9 10\n11 12 13 14 15\n16 17 18 19 20\n",
}


def utm_values(ncols, nrows, base):
    """Values that need many digits, negatives, and the no-data value -9999 in one cell."""
    values = [base + 0.1 * i + 1.0 / 3.0 * (-1) ** i for i in range(ncols * nrows)]
    values[ncols + 1] = -9999.0
    return values


def deg_values(ncols, nrows, base):
    values = [base + 0.37 * i - 0.01 * (i % 7) for i in range(ncols * nrows)]
    values[2 * ncols - 2] = -9999.0
    return values


# Grids written by GDAL: name, size, upper-left corner, lower-right corner, values, GDAL's
# extra options (-ot, -a_nodata, -a_srs), and whether GDAL's projection file is kept.
GDAL = [
    ("gdal_float32.asc", 5, 4, (X0, Y0 + 100), (X0 + 125, Y0), utm_values(5, 4, 300.0),
     ["-ot", "Float32", "-a_nodata", "-9999"], False),
    ("gdal_float64.asc", 4, 3, (X0 + 25, Y0 + 100), (X0 + 125, Y0 + 25),
     utm_values(4, 3, 1000.0), ["-ot", "Float64", "-a_nodata", "-9999"], False),
    ("gdal_int16.asc", 6, 4, (X0 - 25, Y0 + 100), (X0 + 125, Y0),
     [float(v) for v in range(-12, 12)][:7] + [-32768.0] + [float(v) for v in range(100, 116)],
     ["-ot", "Int16", "-a_nodata", "-32768"], False),
    ("gdal_no_nodata.asc", 5, 4, (X0 + 50, Y0 + 150), (X0 + 175, Y0 + 50),
     utm_values(5, 4, -50.0), ["-ot", "Float32"], False),
    ("gdal_prj.asc", 5, 5, (X0, Y0 + 125), (X0 + 125, Y0), utm_values(5, 5, 700.0),
     ["-ot", "Float32", "-a_nodata", "-9999", "-a_srs", "EPSG:32632"], True),
    # Geographic degrees, 1/120 degree cells, which GDAL writes to 12 decimals.
    ("gdal_deg_west.asc", 6, 5, (7.0, 47.0 + 5 / 120), (7.05, 47.0), deg_values(6, 5, 580.0),
     ["-ot", "Float32", "-a_nodata", "-9999", "-a_srs", "EPSG:4326"], True),
    ("gdal_deg_east.asc", 6, 5, (7.025, 47.05), (7.075, 47.0 + 1 / 120),
     deg_values(6, 5, 590.0), ["-ot", "Float32", "-a_nodata", "-9999", "-a_srs", "EPSG:4326"],
     True),
    # Cells 25.5 wide and 25 high: GDAL writes dx and dy.
    ("gdal_dxdy_unequal.asc", 4, 3, (X0, Y0 + 75), (X0 + 102, Y0), utm_values(4, 3, 10.0),
     ["-ot", "Float32", "-a_nodata", "-9999"], False),
]


def run(args):
    result = subprocess.run(args, capture_output=True, text=True, check=False)
    if result.returncode != 0:
        sys.exit(f"{' '.join(args)} failed ({result.returncode}):\n{result.stdout}"
                 f"{result.stderr}")
    return result.stdout


def write_gdal_inputs(work):
    for name, ncols, nrows, upper_left, lower_right, values, options, keep_prj in GDAL:
        assert len(values) == ncols * nrows, name
        raw = os.path.join(work, os.path.splitext(name)[0] + ".f64")
        write_envi(raw, values, ncols, nrows)
        asc = os.path.join(work, name)
        ullr = [repr(v) for v in upper_left + lower_right]
        run(["gdal_translate", "-q", "--config", "GDAL_PAM_ENABLED", "NO", "-of", "AAIGrid",
             "-a_ullr"] + ullr + options + [raw, asc])
        shutil.copyfile(asc, os.path.join(INPUTS, name))
        prj = os.path.splitext(asc)[0] + ".prj"
        if keep_prj != os.path.exists(prj):
            sys.exit(f"{name}: GDAL {'did not write' if keep_prj else 'wrote'} a .prj")
        if keep_prj:
            shutil.copyfile(prj, os.path.join(INPUTS, os.path.basename(prj)))


def read_cases():
    """The cases of cases.txt: (name, source1, source2, message or None)."""
    cases = []
    with open(os.path.join(FIELD, "cases.txt"), encoding="ascii") as stream:
        for line in stream:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            head, _, message = line.partition(" refused: ")
            name, source1, source2 = head.split()
            cases.append((name, source1, source2, message or None))
    return cases


def write_expected(gridclip, work):
    shutil.rmtree(EXPECTED, ignore_errors=True)
    for name, source1, source2, message in read_cases():
        out = os.path.join(work, "out", name)
        os.makedirs(out)
        printed = run([gridclip, os.path.join(INPUTS, source1), os.path.join(INPUTS, source2),
                       os.path.join(out, "clip1.asc"), os.path.join(out, "clip2.asc")])
        if printed != (message or "") or (message and os.listdir(out)):
            sys.exit(f"{name}: gridclip printed {printed!r} and wrote {os.listdir(out)}")
        if message is None:
            shutil.copytree(out, os.path.join(EXPECTED, name))
        print(f"{name}: {message or ', '.join(sorted(os.listdir(out)))}")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    gridclip = os.path.abspath(sys.argv[1])
    shutil.rmtree(INPUTS, ignore_errors=True)
    os.makedirs(INPUTS)
    for name, text in HAND.items():
        with open(os.path.join(INPUTS, name), "wb") as stream:
            stream.write(text.encode("ascii"))
    work = tempfile.mkdtemp(prefix="gridclip_corpus.")
    try:
        write_gdal_inputs(work)
        write_expected(gridclip, work)
    finally:
        shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
