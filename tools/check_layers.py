#!/usr/bin/env python3
"""Checks that the includes of src/ follow the layer table of README.md.

Fails, naming each place, on an include of a folder (or a header) that the including
file's folder may not include, on a circle of includes among the files of src/ or among
its folders, on a folder of src/ that the table does not name (or a row for none), and on a
top-level folder of src/ that holds more than a quarter of the lines of src/, counted as
`git ls-files src | xargs wc -l` counts them. Run from anywhere in the checkout:
`tools/check_layers.py` (`make format-check` runs it).
"""

import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE_MARK = "<!-- The table that tools/check_layers.py reads"
BOUNDARY_MARK = "The boundary, the only headers of the platform"
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def tracked_files():
    out = subprocess.run(["git", "ls-files", "-z", "src"], cwd=ROOT, check=True,
                         capture_output=True).stdout
    return [name for name in out.decode().split("\0") if name]


def read_table(readme):
    """The table's rows as {folder: [entries]}, and the boundary's headers."""
    text = open(readme, encoding="utf-8").read()
    start = text.find(TABLE_MARK)
    if start < 0:
        sys.exit(f"{readme}: the layer table is missing (a line beginning {TABLE_MARK!r})")
    rows = {}
    for line in text[start:].splitlines()[1:]:
        if not line.startswith("|"):
            if rows:
                break
            continue
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) != 2 or cells[0] in ("folder", "---"):
            continue
        folder = cells[0].strip("`")
        entries = re.findall(r"`([^`]+)`", cells[1])
        if "the boundary" in cells[1]:
            entries.append("the boundary")
        if "every other folder" in cells[1]:
            entries.append("every other folder")
        rows[folder] = entries
    at = text.find(BOUNDARY_MARK)
    if at < 0:
        sys.exit(f"{readme}: the boundary's line is missing ({BOUNDARY_MARK!r})")
    paragraph = text[at:text.find("\n\n", at)]
    boundary = [name for name in re.findall(r"`([^`]+)`", paragraph) if name.endswith(".h")]
    return rows, boundary


def main():
    files = tracked_files()
    folders = sorted({name.split("/")[1] for name in files if name.count("/") >= 2})
    rows, boundary = read_table(os.path.join(ROOT, "README.md"))
    faults = []
    for folder in folders:
        if folder not in rows:
            faults.append(f"README.md: the layer table has no row for src/{folder}")
    for folder in rows:
        if folder not in folders:
            faults.append(f"README.md: the layer table's row {folder} names no folder of src/")

    # What each folder may include: whole folders, and single headers.
    allowed_folders = {}
    allowed_headers = {}
    for folder, entries in rows.items():
        whole, single = {folder}, set()
        for entry in entries:
            if entry == "the boundary":
                single.update(boundary)
            elif entry == "every other folder":
                whole.update(folders)
            elif "/" in entry:
                single.add(entry)
            else:
                whole.add(entry)
        for name in list(whole) + [header.split("/")[0] for header in single]:
            if name not in folders:
                faults.append(f"README.md: the layer table's row {folder} names {name}, "
                              "which is no folder of src/")
        allowed_folders[folder] = whole
        allowed_headers[folder] = single

    # Each folder's README says what it may use, in the table's words.
    for folder, entries in rows.items():
        readme = os.path.join(ROOT, "src", folder, "README.md")
        if not os.path.exists(readme):
            continue
        text = open(readme, encoding="utf-8").read()
        at = text.find("\nMay use:")
        if at < 0:
            faults.append(f"src/{folder}/README.md: no line \"May use:\" (the layer table "
                          "of README.md)")
            continue
        paragraph = text[at:text.find("\n\n", at + 1) if "\n\n" in text[at + 1:] else None]
        said = {name.rstrip("/") for name in re.findall(r"`([^`]+)`", paragraph)
                if name.endswith("/") or (name.endswith(".h") and "/" in name)}
        said.discard("src")
        if "boundary" in paragraph:
            said.add("the boundary")
        if "every other folder" in paragraph:
            said.add("every other folder")
        if said != set(entries):
            faults.append(f"src/{folder}/README.md: \"May use:\" names {sorted(said)}, the "
                          f"layer table of README.md {sorted(entries)}")

    # Every include of a file of src/, checked against the table.
    sources = [name for name in files if name.endswith((".h", ".cpp")) and name.count("/") >= 2]
    known = set(files)
    graph = {}
    for name in sources:
        folder = name.split("/")[1]
        text = open(os.path.join(ROOT, name), encoding="utf-8").read()
        graph[name] = []
        for match in INCLUDE.finditer(text):
            included = match.group(1)
            target = "src/" + included
            if target not in known:
                continue  # a generated header, or none of src/
            graph[name].append(target)
            to_folder = included.split("/")[0]
            if to_folder in allowed_folders.get(folder, set()) or \
               included in allowed_headers.get(folder, set()):
                continue
            line = text.count("\n", 0, match.start()) + 1
            faults.append(f"{name}:{line}: includes \"{included}\", which src/{folder} may not "
                          "(the layer table of README.md)")

    # No circle of includes among the files, nor among the folders.
    def circles(edges):
        found, state, stack = [], {}, []

        def visit(node):
            state[node] = 1
            stack.append(node)
            for nxt in sorted(edges.get(node, ())):
                if state.get(nxt) == 1:
                    found.append(stack[stack.index(nxt):] + [nxt])
                elif nxt not in state:
                    visit(nxt)
            stack.pop()
            state[node] = 2

        for node in sorted(edges):
            if node not in state:
                visit(node)
        return found

    for circle in circles(graph):
        faults.append("an include circle: " + " -> ".join(circle))
    folder_edges = {}
    for name, targets in graph.items():
        for target in targets:
            a, b = name.split("/")[1], target.split("/")[1]
            if a != b:
                folder_edges.setdefault(a, set()).add(b)
    for circle in circles(folder_edges):
        faults.append("a circle of folders: " + " -> ".join(circle))

    # No top-level folder of src/ with more than a quarter of its lines.
    lines = {}
    for name in files:
        with open(os.path.join(ROOT, name), "rb") as f:
            count = f.read().count(b"\n")
        key = name.split("/")[1] if name.count("/") >= 2 else ""
        lines[key] = lines.get(key, 0) + count
    total = sum(lines.values())
    for folder in folders:
        if lines.get(folder, 0) * 4 > total:
            faults.append(f"src/{folder} holds {lines[folder]} of the {total} lines of src/, "
                          "more than a quarter")

    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        return 1
    print(f"Layers: {len(sources)} files of src/ follow the table; the largest folder holds "
          f"{max(lines.get(f, 0) for f in folders)} of {total} lines")
    return 0


if __name__ == "__main__":
    sys.exit(main())
