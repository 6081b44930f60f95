#!/usr/bin/env python3
"""Keeps the documentation honest.

The pages are README.md and every other Markdown file of the source tree (doc/, bench/, ...),
build trees and hidden folders aside. On every page:

1. Every C++ block that starts with `// examples/NAME.cpp` is exactly the part of that program
   between its `// [readme]` and `// [/readme]` lines (indentation aside); every such part is
   shown in the tour of the library, doc/library-tour.md. The tests build and run the
   examples, so the code the pages show compiles and works.
2. Every relative link and picture leads to a file or folder of the tree, and a link to a
   section (`page.md#section`) to a heading of that page. Nothing is skipped: a link to a page
   not yet written fails.
3. Every header named as `<gridclip/NAME.h>` is a public header, include/gridclip/NAME.h.

Besides:

4. The tour gives the command line of every example program (`./build/dev/examples/NAME ...`),
   each with as many arguments as the program's `// Usage:` line allows.
5. The manual page names the project's version and renders without warnings (when groff is
   installed).

The messages the command prints are checked by check_messages.py.

Usage: check_docs.py SOURCE_DIR
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import textwrap

TOUR = "doc/library-tour.md"

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


def read(path):
    with open(path, encoding="utf-8") as stream:
        return stream.read()


def find_pages(source_dir):
    """Every Markdown file of the tree, as paths relative to it; build trees are left out."""
    pages = []
    for folder, subfolders, files in os.walk(source_dir):
        subfolders[:] = sorted(
            name for name in subfolders
            if not name.startswith(".") and name != "build"
            and not os.path.exists(os.path.join(folder, name, "CMakeCache.txt")))
        for name in sorted(files):
            if name.endswith(".md"):
                pages.append(os.path.relpath(os.path.join(folder, name), source_dir))
    return pages


def fenced_blocks(text):
    """(language, body) of every fenced block."""
    return [(match.group(1), match.group(2))
            for match in re.finditer(r"^```(\w*)\n(.*?)^```", text, re.S | re.M)]


def prose(text):
    """The text without its fenced blocks and code spans, where links are not links."""
    text = re.sub(r"^```.*?^```", "", text, flags=re.S | re.M)
    return re.sub(r"`[^`\n]*`", "", text)


def example_blocks(text):
    """The ```cpp blocks whose first line names an example file."""
    blocks = []
    for language, body in fenced_blocks(text):
        lines = body.splitlines()
        head = re.fullmatch(r"// (examples/\w+\.cpp)", lines[0].strip()) if lines else None
        if language == "cpp" and head:
            blocks.append((head.group(1), textwrap.dedent("\n".join(lines[1:])).strip("\n")))
    return blocks


def example_parts(source_dir):
    parts = {}
    for path in sorted(glob.glob(os.path.join(source_dir, "examples", "*.cpp"))):
        match = re.search(r"^[ \t]*// \[readme\]\n(.*?)^[ \t]*// \[/readme\]\n", read(path),
                          re.S | re.M)
        if match:
            parts["examples/" + os.path.basename(path)] = textwrap.dedent(match.group(1)).strip("\n")
    return parts


def slug(heading):
    """The anchor a Markdown renderer gives a heading: lower case, punctuation dropped, blanks
    made hyphens."""
    text = re.sub(r"[^\w\- ]", "", heading.strip().lower())
    return text.replace(" ", "-")


def anchors(text):
    found = set()
    for match in re.finditer(r"^#{1,6} +(.*?) *#*$", prose(text), re.M):
        base = slug(match.group(1))
        name, count = base, 1
        while name in found:
            name = f"{base}-{count}"
            count += 1
        found.add(name)
    return found


def links(text):
    """Targets of inline links and pictures, and of reference definitions."""
    body = prose(text)
    targets = re.findall(r"!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)", body)
    targets += re.findall(r"^\s*\[[^\]]+\]:\s*<?(\S+?)>?(?:\s|$)", body, re.M)
    return targets


def check_links(source_dir, page, text):
    count = 0
    for target in links(text):
        if re.match(r"[a-zA-Z][a-zA-Z0-9+.-]*:", target):
            continue  # a URL: not this tree's to check
        count += 1
        path, _, anchor = target.partition("#")
        resolved = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
        full = os.path.join(source_dir, resolved)
        inside = not os.path.relpath(full, source_dir).startswith("..")
        check(inside and os.path.exists(full),
              f"{page}: the link {target} leads to {resolved}, which does not exist")
        if anchor and inside and os.path.isfile(full) and full.endswith(".md"):
            check(anchor in anchors(read(full)),
                  f"{page}: the link {target}: {resolved} has no section #{anchor}")
    return count


def check_headers(source_dir, page, text):
    for name in sorted(set(re.findall(r"<gridclip/(\w+\.h)>", text))):
        check(os.path.isfile(os.path.join(source_dir, "include", "gridclip", name)),
              f"{page} names <gridclip/{name}>, which is not a public header")


def example_programs(source_dir):
    cmake = read(os.path.join(source_dir, "examples", "CMakeLists.txt"))
    return sorted(set(re.findall(r"^\s*gridclip_add_example\((\w+)\)", cmake, re.M)))


def usage_bounds(source_dir, program):
    """The least and the most arguments of the program's `// Usage:` line."""
    text = read(os.path.join(source_dir, "examples", program + ".cpp"))
    match = re.search(rf"^// Usage: {program}((?: .*)?)$", text, re.M)
    if not match:
        return None
    words = match.group(1).replace("[", " [ ").replace("]", " ] ").split()
    least, most, depth = 0, 0, 0
    for word in words:
        if word == "[":
            depth += 1
        elif word == "]":
            depth -= 1
        else:
            most += 1
            least += 1 if depth == 0 else 0
    return least, most


def check_tour_commands(source_dir, tour):
    commands = {}
    for language, body in fenced_blocks(tour):
        if language != "sh":
            continue
        for line in body.splitlines():
            match = re.match(r"\./build/dev/examples/(\w+)((?: +[^#\s]\S*)*)", line)
            if match:
                commands.setdefault(match.group(1), []).append(len(match.group(2).split()))
    programs = example_programs(source_dir)
    check(len(programs) >= 7, f"only {len(programs)} example programs found in examples/")
    for program in programs:
        check(program in commands, f"{TOUR} gives no command line for examples/{program}")
        bounds = usage_bounds(source_dir, program)
        check(bounds is not None, f"examples/{program}.cpp has no `// Usage: {program}` line")
        for count in commands.get(program, []) if bounds else []:
            check(bounds[0] <= count <= bounds[1],
                  f"{TOUR} runs {program} with {count} arguments; its usage takes "
                  f"{bounds[0]} to {bounds[1]}")
    for program in sorted(set(commands) - set(programs)):
        check(False, f"{TOUR} runs {program}, which is not an example program")
    print(f"{TOUR} gives the command line of all {len(programs)} example programs")


def main():
    source_dir = sys.argv[1]
    pages = find_pages(source_dir)
    texts = {page: read(os.path.join(source_dir, page)) for page in pages}
    for required in ("README.md", TOUR):
        check(required in texts, f"{required} is missing")
    if failures:
        return 1

    parts = example_parts(source_dir)
    shown = 0
    for page, text in texts.items():
        for name, block in example_blocks(text):
            shown += 1
            check(name in parts, f"{page} shows {name}, which has no [readme] part")
            if name in parts:
                check(block == parts[name], f"{page}'s block for {name} differs from the program:\n"
                      f"--- {page}\n{block}\n--- {name}\n{parts[name]}")
    in_tour = {name for name, _ in example_blocks(texts[TOUR])}
    check(len(parts) >= 6, f"only {len(parts)} [readme] parts found in examples/")
    for name in sorted(set(parts) - in_tour):
        check(False, f"{TOUR} shows no block for {name}")
    print(f"{shown} code blocks match their examples; the tour shows all {len(parts)} parts")

    check_tour_commands(source_dir, texts[TOUR])

    link_count = 0
    for page, text in texts.items():
        link_count += check_links(source_dir, page, text)
        check_headers(source_dir, page, text)
    print(f"{link_count} relative links on {len(pages)} pages checked")

    man_path = os.path.join(source_dir, "doc", "gridclip.1")
    man = read(man_path)
    version = re.search(r"project\(\s*gridclip\s+VERSION\s+([\d.]+)",
                        read(os.path.join(source_dir, "CMakeLists.txt"))).group(1)
    title = re.search(r"^\.TH .*$", man, re.M).group(0)
    check(f'"gridclip {version}"' in title,
          f"the manual page's title line does not name version {version}: {title}")

    if shutil.which("groff"):
        result = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z", man_path],
                                capture_output=True, text=True, check=False)
        check(result.returncode == 0 and not result.stderr,
              f"groff warns about the manual page:\n{result.stderr}")
        print("the manual page renders without warnings")
    else:
        print("groff not installed: the manual page's rendering is not checked")

    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
