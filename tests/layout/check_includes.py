#!/usr/bin/env python3
"""Fails when a target compiles a header of a library it does not link.

Every file under one source root is reachable through one include path, so the compiler alone
cannot tell that a target reaches into a library it does not declare. This check can: it takes
the headers each object file really read (ninja's dependency log) and the targets with their
link libraries (written by cmake/ZtTargetList.cmake), and requires that every header under
source/ or zir_345/ belongs to the target itself or to a library the target links, directly or
through a library's public (usage) dependencies.

A header belongs to the targets that compile the .cpp beside it; a header without one belongs to
the targets that compile sources in its folder, or else to the libraries declared in its folder.

    check_includes.py --source-dir S --build-dir B --targets targets.json [--ninja ninja]
"""

import argparse
import json
import os
import re
import subprocess
import sys
from collections import defaultdict

CHECKED_ROOTS = ("source/", "zir_345/")
LIBRARY_TYPES = {"STATIC_LIBRARY", "SHARED_LIBRARY", "OBJECT_LIBRARY", "MODULE_LIBRARY",
                 "INTERFACE_LIBRARY"}
HEADER_SUFFIXES = (".h", ".hpp")
SOURCE_SUFFIXES = (".cpp", ".cc", ".c")
OBJECT_TARGET = re.compile(r"CMakeFiles/([^/]+)\.dir/")
LINK_ONLY = re.compile(r"^\$<LINK_ONLY:(.*)>$")
GENERATOR_EXPRESSION = re.compile(r"^\$<.*:([^:<>]+)>$")


def link_name(entry):
    """The target named by one link-library entry and whether it passes its headers on."""
    only = LINK_ONLY.match(entry)
    if only:
        return only.group(1), False
    wrapped = GENERATOR_EXPRESSION.match(entry)
    if wrapped:
        return wrapped.group(1), True
    return entry, True


class Build:
    def __init__(self, targets, source_dir):
        self.source_dir = os.path.normpath(source_dir)
        self.targets = {t["name"]: t for t in targets}
        self.compiled_by = defaultdict(set)  # source path relative to the root -> targets
        self.folder_compilers = defaultdict(set)  # folder -> targets compiling a source there
        self.folder_libraries = defaultdict(set)  # folder -> libraries declared there
        for target in targets:
            if target["type"] in LIBRARY_TYPES:
                self.folder_libraries[self.relative(target["dir"])].add(target["name"])
            for source in target["sources"]:
                path = self.relative(os.path.join(target["dir"], source))
                if path and path.endswith(SOURCE_SUFFIXES):
                    self.compiled_by[path].add(target["name"])
                    self.folder_compilers[os.path.dirname(path)].add(target["name"])
        self._reachable = {}

    def relative(self, path):
        """The path relative to the source root, or None outside it."""
        path = os.path.normpath(path)
        if path == self.source_dir:
            return ""
        if not path.startswith(self.source_dir + os.sep):
            return None
        return os.path.relpath(path, self.source_dir).replace(os.sep, "/")

    def owners(self, header):
        stem = os.path.splitext(header)[0]
        for suffix in SOURCE_SUFFIXES:
            if stem + suffix in self.compiled_by:
                return self.compiled_by[stem + suffix]
        folder = os.path.dirname(header)
        return self.folder_compilers.get(folder) or self.folder_libraries.get(folder) or set()

    def usage(self, name, seen):
        """A library and every library its usage requirements pass on."""
        if name in seen or name not in self.targets:
            return
        seen.add(name)
        for entry in self.targets[name]["usage"]:
            dependency, passes_headers = link_name(entry)
            if passes_headers:
                self.usage(dependency, seen)

    def reachable(self, name):
        """The targets whose headers `name` may include: itself and what it links."""
        if name not in self._reachable:
            seen = {name}
            for entry in self.targets[name]["links"]:
                self.usage(link_name(entry)[0], seen)
            self._reachable[name] = seen
        return self._reachable[name]

    def violations(self, target, headers):
        """(header, owners) for each checked header `target` reads without linking its owner."""
        found = []
        for header in sorted(headers):
            if not header.startswith(CHECKED_ROOTS) or not header.endswith(HEADER_SUFFIXES):
                continue
            owners = self.owners(header)
            if not owners & self.reachable(target):
                found.append((header, owners))
        return found


def read_ninja_deps(ninja, build_dir):
    """Maps each object file to the files its compilation read, from ninja's dependency log."""
    text = subprocess.run([ninja, "-C", build_dir, "-t", "deps"], check=True,
                          capture_output=True, text=True).stdout
    deps = {}
    current = None
    for line in text.splitlines():
        if not line.strip():
            current = None
        elif not line[0].isspace():
            current = line.split(":", 1)[0]
            deps[current] = []
        elif current is not None:
            deps[current].append(os.path.normpath(os.path.join(build_dir, line.strip())))
    return deps


def headers_by_target(build, deps, build_dir):
    """Target name -> headers under the source root (outside the build folder) it read."""
    build_dir = os.path.normpath(build_dir)
    read = defaultdict(set)
    for obj, files in deps.items():
        match = OBJECT_TARGET.search(obj)
        if not match or match.group(1) not in build.targets:
            continue
        for path in files:
            if path.startswith(build_dir + os.sep):
                continue
            relative = build.relative(path)
            if relative:
                read[match.group(1)].add(relative)
    return read


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--targets", required=True)
    parser.add_argument("--ninja", default="ninja")
    args = parser.parse_args()
    args.source_dir = os.path.realpath(args.source_dir)
    args.build_dir = os.path.realpath(args.build_dir)

    with open(args.targets, encoding="utf-8") as f:
        build = Build(json.load(f), args.source_dir)
    read = headers_by_target(build, read_ninja_deps(args.ninja, args.build_dir), args.build_dir)
    if not read:
        print("no compiled objects in the dependency log: build first")
        return 1

    failures = 0
    for target in sorted(read):
        for header, owners in build.violations(target, read[target]):
            failures += 1
            owner_text = ", ".join(sorted(owners)) if owners else "no library"
            print(f"{target} includes {header} (of {owner_text}) without linking it")
    print(f"checked {sum(len(h) for h in read.values())} header reads of {len(read)} targets: "
          f"{failures} without a link")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
