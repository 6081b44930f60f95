#!/usr/bin/env python3
"""Interop of gridclip's grid files with GDAL's Arc/Info ASCII Grid driver (AAIGrid).

1. gridclip clips the two sample grids; gdalinfo must read each result with the expected
   size, origin, cell size and no-data value, and GDAL must read back, as Float64, exactly the
   values of the source cells that the result covers. A clip whose first value is nan is read
   too, its nan and inf cells as values.
2. Grids written by GDAL's AAIGrid driver (with its default number format, with 17 significant
   digits, with 3 decimals, and from a GeoTIFF made by gdal_create) are read by gridclip with
   the values GDAL itself reads from them, bit for bit; where GDAL wrote enough digits, these
   are the values it was given.
3. Every accepted case of the field corpus (FIELD_DIR/cases.txt): gridclip writes the case's
   expected files, and each clip, read by GDAL, is what gdal_translate -projwin cuts from the
   clip's source on the clip's own extent: the same size, geotransform (corner and cell size;
   a corner placed from the other clip's may lie up to a millionth of a cell away),
   no-data value (or none on both) and values, bit for bit as Float64; a clip's projection
   file is its source's, byte for byte, and GDAL reads the same coordinate system from both.

Everything is written in a new temporary folder, removed at the end.

Usage: gdal_interop.py GRIDCLIP WEST_ASC EAST_ASC FIELD_DIR
Exits 77 (skipped) when GDAL's command-line tools are not installed (Debian: gdal-bin).
"""

import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile

SKIP = 77


class Grid:
    """An ASCII grid file as gridclip writes it, read by Python: header numbers (the
    NODATA_value line optional: `nodata` is None without it) and rows of floats."""

    def __init__(self, path):
        with open(path, encoding="ascii") as stream:
            words = stream.read().split()
        lines = 6 if words[10].lower() == "nodata_value" else 5
        self.header = {}
        for i in range(lines):
            self.header[words[2 * i].lower()] = float(words[2 * i + 1])
        self.ncols = int(self.header["ncols"])
        self.nrows = int(self.header["nrows"])
        start = 2 * lines
        values = [float(word) for word in words[start:start + self.ncols * self.nrows]]
        if len(values) != self.ncols * self.nrows:
            raise AssertionError(f"{path}: body too short")
        self.rows = [values[r * self.ncols:(r + 1) * self.ncols] for r in range(self.nrows)]
        self.cell = self.header["cellsize"]
        self.west = self.header["xllcorner"]
        self.south = self.header["yllcorner"]
        self.north = self.south + self.nrows * self.cell
        self.east = self.west + self.ncols * self.cell
        self.nodata = self.header.get("nodata_value")


failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


def same_bits(a, b):
    return struct.pack("<d", a) == struct.pack("<d", b)


def run(args):
    result = subprocess.run(args, capture_output=True, text=True, check=False)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(args)} failed ({result.returncode}):\n"
                             f"{result.stdout}{result.stderr}")
    return result.stdout


def run_gridclip(gridclip, args):
    output = run([gridclip] + args)
    if output:
        raise AssertionError(f"gridclip {' '.join(args)} printed: {output}")


# Every GDAL run reads ASCII grids as Float64 and leaves no .aux.xml files beside its inputs.
GDAL_CONFIG = ["--config", "AAIGRID_DATATYPE", "Float64", "--config", "GDAL_PAM_ENABLED", "NO"]


def ascii_grid_options(path):
    return ["-oo", "DATATYPE=Float64"] if path.endswith(".asc") else []


def gdal_info(path):
    return json.loads(run(["gdalinfo", "-json"] + GDAL_CONFIG + ascii_grid_options(path)
                          + [path]))


def gdal_values(path, work):
    """The cells GDAL reads from `path` as Float64, row by row from the north."""
    raw = os.path.join(work, os.path.basename(path) + ".f64")
    run(["gdal_translate", "-q"] + GDAL_CONFIG + ascii_grid_options(path)
        + ["-ot", "Float64", "-of", "ENVI", path, raw])
    with open(raw, "rb") as stream:
        data = stream.read()
    count = len(data) // 8
    return list(struct.unpack(f"<{count}d", data))


def check_clip(clip_path, source, expected, work):
    """gdalinfo's view of a clipped grid, and GDAL's values against the source's cells."""
    name = os.path.basename(clip_path)
    info = gdal_info(clip_path)
    ncols, nrows, west, north, cell, nodata = expected
    check(info["size"] == [ncols, nrows], f"{name}: size {info['size']}")
    check(info["geoTransform"] == [west, cell, 0.0, north, 0.0, -cell],
          f"{name}: geotransform {info['geoTransform']}")
    band = info["bands"][0]
    check(band["type"] == "Float64", f"{name}: band type {band['type']}")
    check(band.get("noDataValue") == nodata, f"{name}: no-data {band.get('noDataValue')}")

    values = gdal_values(clip_path, work)
    check(len(values) == ncols * nrows, f"{name}: GDAL read {len(values)} values")
    col0 = round((west - source.west) / source.cell)
    row0 = round((source.north - north) / source.cell)
    mismatches = 0
    for r in range(nrows):
        for c in range(ncols):
            want = source.rows[row0 + r][col0 + c]
            got = values[r * ncols + c]
            if not same_bits(want, got):
                mismatches += 1
                if mismatches <= 5:
                    print(f"  {name} cell ({c}, {r}): GDAL {got!r}, source {want!r}")
    check(mismatches == 0, f"{name}: {mismatches} cells differ from the source")
    print(f"{name}: {ncols} x {nrows} at ({west}, {north}), cell {cell}, no-data {nodata}: "
          f"GDAL reads the source's values")


def write_envi(path, values, ncols, nrows, west=None, north=None, cell=None, nodata=None):
    """A raw Float64 raster with an ENVI header, so GDAL starts from exact doubles; placed on
    the map and with a no-data value when they are given, else without georeferencing."""
    with open(path, "wb") as stream:
        stream.write(struct.pack(f"<{len(values)}d", *values))
    header = ("ENVI\n"
              f"samples = {ncols}\nlines = {nrows}\nbands = 1\nheader offset = 0\n"
              "file type = ENVI Standard\ndata type = 5\ninterleave = bsq\nbyte order = 0\n")
    if west is not None:
        header += (f"map info = {{Arbitrary, 1, 1, {west!r}, {north!r}, {cell!r}, {cell!r}, "
                   "0, North}\n")
    if nodata is not None:
        header += f"data ignore value = {nodata!r}\n"
    with open(os.path.splitext(path)[0] + ".hdr", "w", encoding="ascii") as stream:
        stream.write(header)


def check_gdal_written(gridclip, asc_path, exact_values, work):
    """gridclip reads a grid that GDAL wrote with the values GDAL reads from it."""
    name = os.path.basename(asc_path)
    info = gdal_info(asc_path)
    ncols, nrows = info["size"]
    west, cell, _, north, _, _ = info["geoTransform"]
    gdal = gdal_values(asc_path, work)
    copy1 = os.path.join(work, name + ".gridclip1.asc")
    copy2 = os.path.join(work, name + ".gridclip2.asc")
    # A grid clipped with itself comes back whole; gridclip writes numbers losslessly, so the
    # copy holds exactly the values gridclip read.
    run_gridclip(gridclip, [asc_path, asc_path, copy1, copy2])
    read = Grid(copy1)
    check((read.ncols, read.nrows) == (ncols, nrows), f"{name}: gridclip read {read.ncols} x "
          f"{read.nrows}, GDAL {ncols} x {nrows}")
    check((read.west, read.north, read.cell) == (west, north, cell),
          f"{name}: gridclip's origin ({read.west}, {read.north}) cell {read.cell}, GDAL's "
          f"({west}, {north}) cell {cell}")
    check(read.nodata == info["bands"][0].get("noDataValue"),
          f"{name}: no-data {read.nodata}, GDAL {info['bands'][0].get('noDataValue')}")
    ours = [v for row in read.rows for v in row]
    bad = [i for i, (a, b) in enumerate(zip(ours, gdal)) if not same_bits(a, b)]
    check(len(ours) == len(gdal) and not bad,
          f"{name}: {len(bad)} values differ from GDAL's, first at "
          f"{[(ours[i], gdal[i]) for i in bad[:3]]}")
    if exact_values is not None:
        bad = [i for i, (a, b) in enumerate(zip(ours, exact_values)) if not same_bits(a, b)]
        check(not bad, f"{name}: {len(bad)} values differ from those GDAL was given, first "
              f"at {[(ours[i], exact_values[i]) for i in bad[:3]]}")
    print(f"{name}: {ncols} x {nrows}: gridclip reads GDAL's values"
          + (" (the exact doubles given)" if exact_values is not None else ""))


def read_cases(field):
    """The field corpus's cases: (name, source1, source2, message or None)."""
    cases = []
    with open(os.path.join(field, "cases.txt"), encoding="ascii") as stream:
        for line in stream:
            line = line.strip()
            if line and not line.startswith("#"):
                head, _, message = line.partition(" refused: ")
                name, source1, source2 = head.split()
                cases.append((name, source1, source2, message or None))
    return cases


def read_bytes(path):
    with open(path, "rb") as stream:
        return stream.read()


def projection_file(grid_path):
    return os.path.splitext(grid_path)[0] + ".prj"


def header_corners(path):
    """The lower-left tags of a grid's header, lower case: ("xllcorner", "yllcenter")..."""
    with open(path, encoding="ascii") as stream:
        words = stream.read().split()
    return words[4].lower(), words[6].lower()


def corner_form(source_path, work):
    """A copy of a grid whose header mixes a corner and a centre, with both as corners: the
    centre less half a cell, in the double arithmetic of both readers."""
    with open(source_path, encoding="ascii") as stream:
        words = stream.read().split()
    cell = float(words[9])
    for index, tag in ((4, "xllcorner"), (6, "yllcorner")):
        if words[index].lower().endswith("center"):
            words[index + 1] = repr(float(words[index + 1]) - cell / 2)
        words[index] = tag
    header = 6 if words[10].lower() == "nodata_value" else 5
    path = os.path.join(work, "corner_form_" + os.path.basename(source_path))
    with open(path, "w", encoding="ascii") as stream:
        for i in range(header):
            stream.write(f"{words[2 * i]} {words[2 * i + 1]}\n")
        stream.write(" ".join(words[2 * header:]) + "\n")
    return path


def band_nodata(info):
    return info["bands"][0].get("noDataValue")


def crs_wkt(info):
    return info.get("coordinateSystem", {}).get("wkt", "")


def check_clip_against_gdal(case, clip_path, source_path, work):
    """GDAL's reading of a clip against what gdal_translate -projwin cuts from its source on
    the clip's extent, and the clip's projection file against the source's."""
    name = f"{case}/{os.path.basename(clip_path)}"
    clip = Grid(clip_path)
    clip_info = gdal_info(clip_path)
    source_info = gdal_info(source_path)
    source_crs = crs_wkt(source_info)
    reference_source = source_path
    x_tag, y_tag = header_corners(source_path)
    if (x_tag == "xllcenter") != (y_tag == "yllcenter"):
        # A header that mixes a corner and a centre: GDAL 3.6 leaves such a grid unplaced
        # (origin (0, 0)); its cells are compared with a copy whose header gives two corners.
        check(source_info["geoTransform"][0] == 0.0 and source_info["geoTransform"][3] == 0.0,
              f"{name}: GDAL places the mixed-form source at {source_info['geoTransform']}; "
              "compare it directly")
        print(f"NOTE {case}: GDAL reads {os.path.basename(source_path)} (a corner and a centre) "
              f"unplaced, at {source_info['geoTransform'][0::3]}; compared with its corner form")
        reference_source = corner_form(source_path, work)
        source_info = gdal_info(reference_source)

    # gdal_translate cuts the source on the clip's own extent.
    window = [repr(v) for v in (clip.west, clip.north, clip.east, clip.south)]
    reference = os.path.join(work, os.path.basename(clip_path) + ".projwin.tif")
    run(["gdal_translate", "-q"] + GDAL_CONFIG + ascii_grid_options(reference_source)
        + ["-ot", "Float64", "-of", "GTiff", "-projwin"] + window + [reference_source, reference])
    reference_info = gdal_info(reference)
    check(clip_info["size"] == reference_info["size"],
          f"{name}: size {clip_info['size']}, -projwin {reference_info['size']}")
    ours_gt, theirs_gt = clip_info["geoTransform"], reference_info["geoTransform"]
    # A clip placed from its partner's corner (grids on one lattice whose headers agree only to
    # within a millionth of a cell) lies that far from the edges -projwin cuts at.
    cell = abs(theirs_gt[1])
    check(ours_gt[1:3] + ours_gt[4:] == theirs_gt[1:3] + theirs_gt[4:]
          and all(abs(ours_gt[i] - theirs_gt[i]) <= 1e-6 * cell for i in (0, 3)),
          f"{name}: geotransform {ours_gt}, -projwin {theirs_gt}")
    if ours_gt != theirs_gt:
        print(f"NOTE {name}: placed from the other clip's corner, {ours_gt[0::3]} where -projwin "
              f"cuts at {theirs_gt[0::3]}")
    check(band_nodata(clip_info) == band_nodata(reference_info) == band_nodata(source_info),
          f"{name}: no-data {band_nodata(clip_info)}, -projwin {band_nodata(reference_info)}, "
          f"source {band_nodata(source_info)}")
    ours, theirs = gdal_values(clip_path, work), gdal_values(reference, work)
    bad = [i for i, (a, b) in enumerate(zip(ours, theirs)) if not same_bits(a, b)]
    check(len(ours) == len(theirs) and not bad,
          f"{name}: {len(bad)} of {len(ours)} values differ from -projwin's "
          f"({len(theirs)}), first at {[(ours[i], theirs[i]) for i in bad[:3]]}")

    source_prj, clip_prj = projection_file(source_path), projection_file(clip_path)
    if os.path.exists(source_prj):
        check(os.path.exists(clip_prj) and read_bytes(clip_prj) == read_bytes(source_prj),
              f"{name}: the projection file is not the source's")
        check(crs_wkt(clip_info) != "" and crs_wkt(clip_info) == source_crs,
              f"{name}: GDAL reads the coordinate system {crs_wkt(clip_info)!r}, the "
              f"source's {source_crs!r}")
    else:
        check(not os.path.exists(clip_prj), f"{name}: a projection file without the source's")
        check(crs_wkt(clip_info) == "", f"{name}: GDAL reads a coordinate system")
    print(f"{name}: {clip.ncols} x {clip.nrows} at ({clip.west!r}, {clip.north!r}), cell "
          f"{clip.cell!r}, no-data {band_nodata(clip_info)}"
          + (", projection file" if os.path.exists(source_prj) else "")
          + ": as gdal_translate -projwin cuts it")


def check_field_corpus(gridclip, field, work):
    """Every accepted case: gridclip writes the expected files, each clip as GDAL cuts it."""
    inputs = os.path.join(field, "inputs")
    accepted = [case for case in read_cases(field) if case[3] is None]
    check(accepted, "the field corpus has no accepted case")
    for name, source1, source2, _ in accepted:
        out = os.path.join(work, name)
        os.makedirs(out)
        sources = [os.path.join(inputs, source1), os.path.join(inputs, source2)]
        clips = [os.path.join(out, "clip1.asc"), os.path.join(out, "clip2.asc")]
        run_gridclip(gridclip, sources + clips)
        expected = os.path.join(field, "expected", name)
        written = sorted(os.listdir(out))
        check(written == sorted(os.listdir(expected)) and all(
            read_bytes(os.path.join(out, f)) == read_bytes(os.path.join(expected, f))
            for f in written), f"{name}: gridclip's files differ from expected/{name}")
        scratch = os.path.join(work, name + ".gdal")
        os.makedirs(scratch)
        for clip_path, source_path in zip(clips, sources):
            check_clip_against_gdal(name, clip_path, source_path, scratch)


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    gridclip, west_path, east_path, field = sys.argv[1:]
    missing = [tool for tool in ("gdalinfo", "gdal_translate", "gdal_create")
               if shutil.which(tool) is None]
    if missing:
        print(f"GDAL tools not installed ({', '.join(missing)}; Debian: gdal-bin); skipping")
        return SKIP
    print(run(["gdalinfo", "--version"]).strip())
    work = tempfile.mkdtemp(prefix="gridclip_interop.")
    try:
        check_all(gridclip, west_path, east_path, field, work)
    finally:
        shutil.rmtree(work)
    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    print("all GDAL interop checks passed")
    return 0


def check_all(gridclip, west_path, east_path, field, work):
    # 1. gridclip's output read by GDAL.
    west, east = Grid(west_path), Grid(east_path)
    west_clip = os.path.join(work, "west_clip.asc")
    east_clip = os.path.join(work, "east_clip.asc")
    run_gridclip(gridclip, [west_path, east_path, west_clip, east_clip])
    # The tiles share a 25 m lattice; their overlap is 8 x 7 cells.
    common = (8, 7, 512500.0, 5276525.0, 25.0, -32768.0)
    check_clip(west_clip, west, common, work)
    check_clip(east_clip, east, common, work)

    # 1b. A clip whose first value is a word (nan, inf): its body still begins where GDAL looks for
    # it, and GDAL reads the words as values when it reads Float64.
    words = os.path.join(work, "words.asc")
    with open(words, "w") as stream:
        stream.write("ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n"
                     "NODATA_value -9999\nnan 2 3\ninf -inf 6\n")
    words_clips = [os.path.join(work, f"words_clip{i}.asc") for i in (1, 2)]
    run_gridclip(gridclip, [words, words] + words_clips)
    got = gdal_values(words_clips[0], work)
    check(len(got) == 6 and math.isnan(got[0]) and got[1:] == [2.0, 3.0, math.inf, -math.inf, 6.0],
          f"words_clip1.asc: GDAL reads {got}")
    print("words_clip1.asc: a first value of nan: GDAL reads the body, nan and inf as values")

    # 2. GDAL's output read by gridclip. Values that need all 17 digits, the extremes of the
    # double range, a subnormal, negative zero and the no-data value.
    values = [0.1, 1.0 / 3.0, -9999.0, 1e-300,
              123456789.123456789, 2.5e10, -0.0, 5e-324,
              1.7976931348623157e308, -2.2250738585072014e-308, -1.5, 4512345.5]
    raw = os.path.join(work, "exact.f64")
    write_envi(raw, values, 4, 3, 1000.5, 2000.25, 0.5, -9999.0)
    for suffix, options, exact in (("default", [], values),
                                   ("17digits", ["-co", "SIGNIFICANT_DIGITS=17"], values),
                                   ("3decimals", ["-co", "DECIMAL_PRECISION=3"], None)):
        asc = os.path.join(work, f"gdal_{suffix}.asc")
        run(["gdal_translate", "-q", "-of", "AAIGrid"] + options + [raw, asc])
        check_gdal_written(gridclip, asc, exact, work)

    tif = os.path.join(work, "created.tif")
    run(["gdal_create", "-q", "-of", "GTiff", "-ot", "Float64", "-outsize", "5", "4",
         "-bands", "1", "-burn", "273.15", "-a_nodata", "-1",
         "-a_ullr", "500000", "5300000", "500050", "5299960", tif])
    asc = os.path.join(work, "gdal_from_tiff.asc")
    run(["gdal_translate", "-q", "-of", "AAIGrid", tif, asc])
    check_gdal_written(gridclip, asc, [273.15] * 20, work)

    # 3. The field corpus.
    check_field_corpus(gridclip, field, os.path.join(work, "field"))


if __name__ == "__main__":
    sys.exit(main())
