#!/usr/bin/env python3
"""Runs gridclip on every case of the field corpus (cases.txt) and checks what it writes.

A case that gridclip accepts must print nothing and write exactly the files of expected/NAME/,
byte for byte: the two clips, and the projection files of sources that have one. A refused
case must print exactly its message and write nothing. Each case runs in a new temporary
folder of its own. The corpus must also be whole: every expected/ folder belongs to an
accepted case and every file of inputs/ is a source of some case (or its projection file).

Usage: check_corpus.py GRIDCLIP FIELD_DIR
GRIDCLIP_COMMAND_WRAPPER, when set, holds words run before gridclip (a valgrind command).
"""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile


def read_cases(field):
    """The cases of cases.txt: (name, source1, source2, message or None)."""
    cases = []
    with open(os.path.join(field, "cases.txt"), encoding="ascii") as stream:
        for number, line in enumerate(stream, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            head, _, message = line.partition(" refused: ")
            words = head.split()
            if len(words) != 3:
                raise SystemExit(f"cases.txt:{number}: expected a name and two sources")
            cases.append((words[0], words[1], words[2], message or None))
    return cases


def files_in(folder):
    """Every file in the folder (none when it does not exist) with its bytes."""
    if not os.path.isdir(folder):
        return {}
    found = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as stream:
            found[name] = stream.read()
    return found


def check_case(gridclip, wrapper, field, case):
    """The failures of one case, as lines of text."""
    name, source1, source2, message = case
    inputs = os.path.join(field, "inputs")
    expected = files_in(os.path.join(field, "expected", name))
    work = tempfile.mkdtemp(prefix="gridclip_field.")
    try:
        result = subprocess.run(
            wrapper + [gridclip, os.path.join(inputs, source1), os.path.join(inputs, source2),
                       os.path.join(work, "clip1.asc"), os.path.join(work, "clip2.asc")],
            capture_output=True, check=False)
        written = files_in(work)
    finally:
        shutil.rmtree(work)
    problems = []
    printed = result.stdout.decode("utf-8", "replace")
    if printed != (message or ""):
        problems.append(f"printed {printed!r}, expected {message or ''!r}")
    if result.stderr or result.returncode != 0:
        problems.append(f"status {result.returncode}, standard error {result.stderr!r}")
    if message is not None:
        if expected:
            problems.append("a refused case has expected files")
        if written:
            problems.append(f"wrote {sorted(written)} though refused")
        return problems
    if not expected:
        problems.append("no expected files")
    if sorted(written) != sorted(expected):
        problems.append(f"wrote {sorted(written)}, expected {sorted(expected)}")
    for file_name in sorted(set(written) & set(expected)):
        if written[file_name] != expected[file_name]:
            problems.append(f"{file_name} differs from the expected file:\n"
                            f"--- written\n{written[file_name].decode('ascii', 'replace')}"
                            f"--- expected\n{expected[file_name].decode('ascii', 'replace')}")
    return problems


def check_whole(field, cases):
    """Failures of the corpus as a whole: orphaned expected folders and unused inputs."""
    problems = []
    accepted = {name for name, _, _, message in cases if message is None}
    names = [name for name, _, _, _ in cases]
    if len(set(names)) != len(names):
        problems.append("a case name is used twice")
    for folder in sorted(os.listdir(os.path.join(field, "expected"))):
        if folder not in accepted:
            problems.append(f"expected/{folder} belongs to no accepted case")
    sources = {source for _, s1, s2, _ in cases for source in (s1, s2)}
    used = sources | {os.path.splitext(source)[0] + ".prj" for source in sources}
    for file_name in sorted(os.listdir(os.path.join(field, "inputs"))):
        if file_name not in used:
            problems.append(f"inputs/{file_name} is used by no case")
    for source in sorted(sources):
        if not os.path.isfile(os.path.join(field, "inputs", source)):
            problems.append(f"inputs/{source} is missing")
    return problems


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    gridclip, field = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    wrapper = shlex.split(os.environ.get("GRIDCLIP_COMMAND_WRAPPER", ""))
    cases = read_cases(field)
    passed = failed = 0
    for case in cases:
        problems = check_case(gridclip, wrapper, field, case)
        if problems:
            failed += 1
            print(f"FAIL {case[0]}:")
            for problem in problems:
                print("  " + problem)
        else:
            passed += 1
            print(f"ok   {case[0]}: {case[3] or 'clips as expected'}")
    problems = check_whole(field, cases)
    for problem in problems:
        print("FAIL corpus: " + problem)
    if problems:
        failed += 1
    elif not cases:
        failed += 1
        print("FAIL corpus: no cases")
    else:
        passed += 1
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
