#!/usr/bin/env python3
"""Checks that includes and links point down the layers of cmake/layers.txt.

    check_layers.py [root]

Every #include "..." of a source file must name a file of its own folder's layer or of a layer
that layer may use; every link between the CMake targets (brovanta_subsystem, add_library,
add_executable, brovanta_test_folder, target_link_libraries) likewise, and the links must form
no cycle. Prints each fault and exits 1 when there is one.
"""
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cpp")
LINK_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE", "debug", "optimized", "general"}


def read_layers(path, faults):
    """The layers in file order: name -> the entries it may use directly."""
    layers = {}
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            name, colon, uses = line.partition(":")
            name = name.strip()
            if not colon or not name or name in layers:
                faults.append(f"{path}:{number}: expected a new 'folder: entries' line")
                continue
            layers[name] = uses.split()
    return layers


def layer_of(relative, layers):
    """The layer whose folder holds relative (a path from the root), or None."""
    best = None
    for name in layers:
        if (relative == name or relative.startswith(name + "/")) and (best is None or len(name) > len(best)):
            best = name
    return best


def reachable(layers, root_path, faults):
    """For each layer, the entries it may use, directly or through others; a cycle is a fault."""
    result = {}

    def visit(name, trail):
        if name in result:
            return result[name]
        if name in trail:
            faults.append(f"layers: cycle {' -> '.join(trail[trail.index(name):] + [name])}")
            return set()
        found = set()
        for entry in layers[name]:
            found.add(entry)
            if entry == "*":
                continue
            if entry in layers:
                found |= visit(entry, trail + [name])
            elif not os.path.isfile(os.path.join(root_path, entry)):
                faults.append(f"layers: {name} names {entry}, which is neither a layer nor a file")
        result[name] = found
        return found

    for name in layers:
        visit(name, [])
    return result


def may_use(user, used, used_path, uses):
    """True when layer user may use the file used_path of layer used; with used_path None, when
    it may use any file of it (a link to its library)."""
    if user == used or "*" in uses[user] or used in uses[user]:
        return True
    if used_path is not None:
        return used_path in uses[user]
    return any(entry.startswith(used + "/") for entry in uses[user])


def source_files(root_path):
    for folder, subfolders, files in os.walk(root_path):
        subfolders[:] = sorted(d for d in subfolders if not d.startswith(".") and not d.startswith("build"))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(folder, name)


def check_includes(root_path, layers, uses, faults):
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
    for path in source_files(root_path):
        relative = os.path.relpath(path, root_path)
        user = layer_of(relative, layers)
        if user is None:
            faults.append(f"{relative}: its folder is in no layer of cmake/layers.txt")
            continue
        with open(path, encoding="utf-8", errors="replace") as lines:
            for number, line in enumerate(lines, 1):
                match = include.match(line)
                if not match:
                    continue
                # As the compiler looks: beside the file first, then from the root.
                for candidate in (os.path.join(os.path.dirname(path), match.group(1)),
                                  os.path.join(root_path, match.group(1))):
                    if os.path.isfile(candidate):
                        target = os.path.relpath(os.path.normpath(candidate), root_path)
                        used = layer_of(target, layers)
                        if used is not None and not may_use(user, used, target, uses):
                            faults.append(f"{relative}:{number}: includes {target}, but {user} may not use {used}")
                        break


def without_comment(line):
    quoted = False
    for at, character in enumerate(line):
        if character == '"':
            quoted = not quoted
        elif character == "#" and not quoted:
            return line[:at]
    return line


def cmake_commands(text):
    """(name, arguments) of each command call, comments and quotes removed."""
    text = "\n".join(without_comment(line) for line in text.splitlines())
    at = 0
    call = re.compile(r"\b(\w+)\s*\(")
    while True:
        match = call.search(text, at)
        if not match:
            return
        depth, end = 1, match.end()
        while end < len(text) and depth:
            depth += {"(": 1, ")": -1}.get(text[end], 0)
            end += 1
        yield match.group(1).lower(), [a.strip('"') for a in text[match.end():end - 1].split()]
        at = end


def check_links(root_path, layers, uses, faults):
    folders = {}  # target -> the folder it is built from
    links = {}    # target -> the targets and libraries it links
    for folder, subfolders, files in os.walk(root_path):
        subfolders[:] = sorted(d for d in subfolders if not d.startswith(".") and not d.startswith("build"))
        if "CMakeLists.txt" not in files:
            continue
        here = os.path.relpath(folder, root_path)
        with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as stream:
            commands = list(cmake_commands(stream.read()))
        for command, args in commands:
            if not args:
                continue
            if command == "brovanta_subsystem":
                sub = args[args.index("DIR") + 1] if "DIR" in args else ""
                folders[args[0]] = os.path.normpath(os.path.join(here, sub))
                links.setdefault(args[0], []).extend(args[args.index("DEPS") + 1:] if "DEPS" in args else [])
            elif command in ("add_library", "add_executable") and "IMPORTED" not in args and "ALIAS" not in args:
                folders[args[0]] = here
            elif command == "brovanta_test_folder":
                target = "test_" + args[0]
                folders[target] = here
                links.setdefault(target, []).extend((args[args.index("DEPS") + 1:] if "DEPS" in args else [])
                                                    + ["test_support"])
            elif command == "target_link_libraries":
                links.setdefault(args[0], []).extend(a for a in args[1:] if a not in LINK_KEYWORDS)
    graph = {target: [d for d in links.get(target, []) if d in folders and d != target] for target in folders}
    for target, deps in sorted(graph.items()):
        user = layer_of(folders[target], layers)
        if user is None:
            faults.append(f"{folders[target]}/CMakeLists.txt: target {target} is built in no layer")
            continue
        for dep in deps:
            used = layer_of(folders[dep], layers)
            if used is not None and not may_use(user, used, None, uses):
                faults.append(f"{folders[target]}/CMakeLists.txt: {target} links {dep}, but {user} may not use {used}")
    done, active = set(), []

    def visit(target):
        if target in active:
            faults.append(f"CMake: link cycle {' -> '.join(active[active.index(target):] + [target])}")
            return
        if target in done:
            return
        active.append(target)
        for dep in graph[target]:
            visit(dep)
        active.pop()
        done.add(target)

    for target in sorted(graph):
        visit(target)


def main():
    root_path = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    faults = []
    layers = read_layers(os.path.join(root_path, "cmake", "layers.txt"), faults)
    uses = reachable(layers, root_path, faults)
    check_includes(root_path, layers, uses, faults)
    check_links(root_path, layers, uses, faults)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_layers: {len(faults)} fault(s) against cmake/layers.txt")
        return 1
    print("check_layers: includes and links follow cmake/layers.txt")
    return 0


if __name__ == "__main__":
    sys.exit(main())
