#!/usr/bin/env python3
"""The messages the command can print, held here and checked both ways.

1. The manual page's DIAGNOSTICS list exactly the messages of MESSAGES: none missing, none
   extra. The manual page is the one list of them that users read; the README points to it.
2. The sources spell them: every message of MESSAGES is a string literal of the files that
   the command's road runs through (ROAD), and every string literal of those files is a
   message of MESSAGES, or one of the files' literals that the command cannot print
   (NOT_PRINTED, each with the reason), or a literal that is no message (NOT_MESSAGES). A new
   message thrown on the road, by `throw "..."`, through a named constant or handed to a
   helper that throws it, is a new literal there, and fails this check until it is listed
   here and in DIAGNOSTICS. An entry of NOT_PRINTED or NOT_MESSAGES that no longer appears
   fails too, so the lists stay exact.

A message ending in " NAME" is printed with a file name in place of NAME; its literal is the
part before the name ("Unable to open file ").

Usage: check_messages.py SOURCE_DIR
"""

import os
import re
import sys

# Every message gridclip can print.
MESSAGES = {
    "Usage: gridclip source_file1 source_file2 dest_file1 dest_file2",
    "Destination files must differ in gridclip",
    "Unable to open file NAME",
    "Unable to read file NAME",
    "Unable to write file NAME",
    "File format error: expected to find ncols tag",
    "File format error: expectd to find nrows tag",
    "File format error: expected to find xllcorner tag",
    "File format error: expected to find yllcorner tag",
    "File format error: expected to find cellsize tag",
    "File format error: cells are not square in TARCGISFileTools::LoadARCGISFile",
    "File format error: expected to find NODATA_value tag",
    "File format error: invalid header value in TARCGISFileTools::LoadARCGISFile",
    "File format error: invalid cell value in TARCGISFileTools::LoadARCGISFile",
    "Unexpected end of file found in TARCGISFileTools::LoadARCGISFile",
    "Maps do not intersect in TMapTools::Intersection",
    "Ordinate is out of range in TAxis::GetIndex",
    "Out of memory in gridclip",
}

# The files the command's road runs through that spell or throw what it prints: main prints
# whatever is thrown, as TErrorTools gives it; IntersectFiles (TARCGISFileToolsClip.cpp) does
# the whole job, reading the sources with TARCGISReader (both roads: streamed regular files,
# and whole maps through LoadARCGISFile in TARCGISFileTools.cpp for the others), copying the
# projection files (TARCGISFileTools.cpp), writing the clips with TARCGISWriter (which throws
# nothing of its own today) into TFileReplacement's spools, and finding the common window
# with the code of TMapTools::Intersection (TMapToolsClipping.cpp) and the axis lookups of
# TAxis.cpp. "Ordinate is out of range in TAxis::GetIndex" is spelt once, in TAxisDetail.h,
# and thrown by name from TAxis.cpp and TMapToolsClipping.cpp, so that header is on the list.
# The other files the road passes through are left out: TMap.cpp and TMap.h, whose throws
# check indices and axes that the reader and Intersection always give in range, and the
# number text of TTextTools*.cpp, which reports a bad token by its return value (the reader
# turns it into its messages) and throws nothing.
ROAD = [
    "tools/gridclip.cpp",
    "src/TErrorTools.cpp",
    "src/TARCGISFileToolsClip.cpp",
    "src/TARCGISFileTools.cpp",
    "src/TARCGISReader.cpp",
    "src/TARCGISWriter.cpp",
    "src/TFileReplacement.cpp",
    "src/TMapToolsClipping.cpp",
    "src/TAxis.cpp",
    "src/TAxisDetail.h",
]

# Messages of the road's files that the command cannot print, and why.
NOT_PRINTED = {
    "Unable to read stream in TARCGISFileTools::LoadARCGISFile":
        "the reader of a stream, which knows no file name; the command reads named files",
    "Unknown error in gridclip":
        "TErrorTools' text for a throw that is neither a message, std::bad_alloc nor another "
        "std::exception; nothing on the road throws such a thing",
    "Size of map list and filename list do not match in TARCGISFileTools::WriteFileList":
        "WriteFileList, which the command does not call",
    "Insert map's NW corner is outside of the destination map in TMapTools::Insert":
        "TMapTools::Insert, which the command does not call",
    "Insert map's SE corner is outside of the destination map in TMapTools::Insert":
        "TMapTools::Insert, which the command does not call",
    "Index is out of range in TAxis::GetPoint":
        "the road asks only for points within an axis",
    "Index is out of range in TAxis::SetPoint":
        "SetPoint, which the road does not call",
    "Start index is out of range in TAxis::GetSegment":
        "the road cuts segments only within an axis",
    "End index is out of range in TAxis::GetSegment":
        "the road cuts segments only within an axis",
    "Start index is greater than end index in TAxis::GetSegment":
        "the road orders a segment's ends before cutting it",
}

# Literals of the road's files that are no messages: tags, parts of file names, formats.
NOT_MESSAGES = {
    # header tags, read in any letter case (TARCGISReader.cpp)
    "ncols", "nrows", "xllcorner", "xllcenter", "yllcorner", "yllcenter", "cellsize", "dx",
    "dy", "nodata_value",
    # header lines as the writer writes them (TARCGISWriter.cpp)
    "ncols ", "\nnrows ", "\nxllcorner ", "\nyllcorner ", "\ncellsize ", "\nNODATA_value ",
    # projection files (TARCGISFileTools.cpp)
    ".prj",
    # destinations written through an open descriptor, spool names and folders (the empty
    # name: the current folder) (TFileReplacement.cpp)
    "/dev/stdin", "/dev/stdout", "/dev/stderr", "/dev/fd/", "/proc/self/fd/", "%016llx", ".",
    "", ".gridclip-", "new", "old", "spool", "TMPDIR", "/tmp",
    "the handler reads the slots lock-free",  # a static_assert's
    "C",  # extern "C": the signal handler's linkage (tools/gridclip.cpp)
}

ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", '"': '"', "'": "'"}


def read(path):
    with open(path, encoding="utf-8") as stream:
        return stream.read()


def string_literals(text):
    """The string literals of a C++ source, adjacent ones joined as the compiler joins them;
    comments, character literals and #include lines are not literals."""
    literals = []
    pending = None  # the literal being joined, until code other than blanks follows
    i = 0
    while i < len(text):
        char = text[i]
        if text.startswith("//", i):
            i = text.find("\n", i)
            i = len(text) if i < 0 else i
        elif text.startswith("/*", i):
            i = text.index("*/", i) + 2
        elif char == "#" and re.match(r"#\s*include\b", text[i:]):
            i = text.find("\n", i)
            i = len(text) if i < 0 else i
        elif char == "'":
            match = re.match(r"'(\\.|[^'\\])*'", text[i:])
            i += len(match.group(0))
            if pending is not None:
                literals.append(pending)
                pending = None
        elif text.startswith('R"', i):
            match = re.match(r'R"([^(\s]*)\((.*?)\)\1"', text[i:], re.S)
            pending = (pending or "") + match.group(2)
            i += len(match.group(0))
        elif char == '"':
            j, value = i + 1, []
            while text[j] != '"':
                if text[j] == "\\":
                    value.append(ESCAPES.get(text[j + 1], "\\" + text[j + 1]))
                    j += 2
                else:
                    value.append(text[j])
                    j += 1
            pending = (pending or "") + "".join(value)
            i = j + 1
        else:
            if not char.isspace() and pending is not None:
                literals.append(pending)
                pending = None
            i += 1
    if pending is not None:
        literals.append(pending)
    return literals


def literal_of(message):
    return message[: -len("NAME")] if message.endswith(" NAME") else message


def man_messages(man):
    """The messages of DIAGNOSTICS: each entry's tag line, `.B text` or `.BI "text " name`
    (the name printed as NAME)."""
    section = man.split(".SH DIAGNOSTICS", 1)[1].split("\n.SH ", 1)[0]
    messages = []
    lines = section.splitlines()
    for i, line in enumerate(lines[:-1]):
        if line != ".TP":
            continue
        entry = lines[i + 1]
        match = re.fullmatch(r'\.BI "([^"]*)" (\w+)', entry)
        if match:
            text = match.group(1) + match.group(2).upper()
        elif entry.startswith(".B "):
            text = entry[3:].strip('"')
        else:
            text = None
        messages.append(text.replace("\\-", "-") if text else f"(an entry not in bold: {entry})")
    return messages


def main():
    source_dir = sys.argv[1]
    failures = []

    def check(condition, message):
        if not condition:
            failures.append(message)
            print("FAIL:", message)

    # 1. DIAGNOSTICS
    listed = man_messages(read(os.path.join(source_dir, "doc", "gridclip.1")))
    check(len(listed) == len(set(listed)), "the manual page's DIAGNOSTICS list a message twice")
    for message in sorted(MESSAGES - set(listed)):
        check(False, f"the manual page's DIAGNOSTICS lack: {message}")
    for message in sorted(set(listed) - MESSAGES):
        check(False, f"the manual page's DIAGNOSTICS list a message the command cannot print: "
                     f"{message}")
    print(f"{len(MESSAGES)} messages, {len(set(listed) & MESSAGES)} of them in DIAGNOSTICS")

    # 2. the sources
    road = {}
    for name in ROAD:
        path = os.path.join(source_dir, name)
        check(os.path.isfile(path), f"{name}, a file of the command's road, is missing")
        if os.path.isfile(path):
            road[name] = string_literals(read(path))
    everywhere = {}
    for folder in ("src", "include", "tools"):
        for root, _, files in os.walk(os.path.join(source_dir, folder)):
            for file_name in files:
                if file_name.endswith((".cpp", ".h")):
                    path = os.path.join(root, file_name)
                    for literal in string_literals(read(path)):
                        everywhere.setdefault(literal, os.path.relpath(path, source_dir))

    on_road = {literal for literals in road.values() for literal in literals}
    check(len(on_road) > 40, f"only {len(on_road)} literals found in the road's files")
    for message in sorted(MESSAGES):
        literal = literal_of(message)
        if literal in on_road:
            continue
        if literal in everywhere:
            check(False, f"the message {message!r} is spelt in {everywhere[literal]}, which is "
                         "not on the list of the road's files")
        else:
            check(False, f"no literal of src/, include/ or tools/ reads {literal!r} "
                         f"(the message {message!r})")
    known = {literal_of(message) for message in MESSAGES} | set(NOT_PRINTED) | NOT_MESSAGES
    for name, literals in road.items():
        for literal in sorted(set(literals) - known):
            check(False, f"{name} has the literal {literal!r}: list it in MESSAGES (and in the "
                         "manual page's DIAGNOSTICS) if the command can print it, else in "
                         "NOT_PRINTED or NOT_MESSAGES")
    for literal in sorted((set(NOT_PRINTED) | NOT_MESSAGES) - on_road):
        check(False, f"{literal!r} is listed as a literal of the road's files, but none has it")
    print(f"{len(on_road)} literals in {len(road)} files of the command's road: "
          f"{len(on_road & known)} listed")

    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
