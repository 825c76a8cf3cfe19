"""The include check's rules on a small made-up build."""

import os
import tempfile
import unittest

from check_includes import Build, headers_by_target, link_name, read_ninja_deps

ROOT = "/src"


def target(name, folder, sources=(), links=(), usage=(), kind="STATIC_LIBRARY"):
    return {"name": name, "type": kind, "dir": f"{ROOT}/{folder}", "sources": list(sources),
            "links": list(links), "usage": list(usage)}


# zt_mirror <- zt_link_mirror (public) ; zt_link links zt_secret privately.
BUILD = Build([
    target("zir345", "zir_345", ["crc.cpp"]),
    target("zt_mirror", "source/mirror", ["DeviceMirror.cpp"], ["zir345"], ["zir345"]),
    target("zt_secret", "source/secret", ["Secret.cpp"]),
    target("zt_link", "source/link", ["SerialCommClass.cpp"], ["zir345", "zt_secret"],
           ["zir345", "$<LINK_ONLY:zt_secret>"]),
    target("zt_link_ui", "source/link", ["ui/StatusForm.cpp"], ["zt_link"], ["zt_link"]),
    target("zt_access", "source/access", usage=[], kind="INTERFACE_LIBRARY"),
    target("zt_link_mirror", "source/app", ["MirrorLinkAdaptor.cpp"], ["zt_link", "zt_mirror"],
           ["zt_link", "zt_mirror"]),
    target("test_link", "tests/link", ["LinkTest.cpp"], ["zt_link"], kind="EXECUTABLE"),
    target("test_app", "tests/app", ["AppTest.cpp"], ["zt_link_mirror"], kind="EXECUTABLE"),
    target("test_e2e", "tests/e2e", ["../../source/app/MirrorLinkAdaptor.cpp"],
           ["zt_link", "zt_mirror"], kind="EXECUTABLE"),
], ROOT)


class Rules(unittest.TestCase):
    CASES = [
        # (target, header, allowed)
        ("zt_link", "source/link/SerialCommClass.h", True),  # its own header
        ("zt_link", "source/link/LinkHooks.h", True),  # header-only, in its folder
        ("zt_link", "source/secret/Secret.h", True),  # linked privately: still its own use
        ("zt_link", "source/mirror/DeviceMirror.h", False),  # not linked
        ("zt_link_ui", "source/link/ui/StatusForm.h", True),
        ("zt_link", "source/link/ui/StatusForm.h", False),  # the window's header, not the core's
        ("test_link", "zir_345/crc.h", True),  # through zt_link's public dependency
        ("test_link", "source/secret/Secret.h", False),  # zt_link keeps it private
        ("test_app", "source/mirror/DeviceMirror.h", True),  # two public steps away
        ("test_e2e", "source/app/MirrorLinkAdaptor.h", True),  # compiles the .cpp itself
        ("test_link", "source/access/Authorizer.h", False),  # interface library not linked
        ("zt_link_mirror", "source/unknown/Orphan.h", False),  # nobody owns it
        ("test_link", "tests/support/Fakes.h", True),  # outside the checked roots
        ("test_link", "source/mirror/table.inc", True),  # not a header
    ]

    def test_cases(self):
        for name, header, allowed in self.CASES:
            with self.subTest(target=name, header=header):
                self.assertEqual(not BUILD.violations(name, {header}), allowed)

    def test_interface_library_owns_its_folder(self):
        self.assertEqual(BUILD.owners("source/access/Authorizer.h"), {"zt_access"})

    def test_link_entries(self):
        for entry, expected in [("zt_link", ("zt_link", True)),
                                ("$<LINK_ONLY:zt_secret>", ("zt_secret", False)),
                                ("$<$<BOOL:ON>:zt_mirror>", ("zt_mirror", True))]:
            with self.subTest(entry=entry):
                self.assertEqual(link_name(entry), expected)


class NinjaLog(unittest.TestCase):
    LOG = """source/link/CMakeFiles/zt_link.dir/SerialCommClass.cpp.o: #deps 3, deps mtime 1 (VALID)
    ../source/link/SerialCommClass.cpp
    /src/source/link/SerialCommClass.h
    /usr/include/c++/12/string

source/link/CMakeFiles/zt_link.dir/zt_link_autogen/mocs_compilation.cpp.o: #deps 1, deps mtime 1 (STALE)
    /src/build/source/link/zt_link_autogen/moc_Generated.h

"""

    def test_reads_the_headers_of_each_target(self):
        with tempfile.TemporaryDirectory() as folder:
            fake_ninja = os.path.join(folder, "ninja")
            with open(fake_ninja, "w", encoding="utf-8") as f:
                f.write("#!/bin/sh\ncat <<'EOF'\n" + self.LOG + "EOF\n")
            os.chmod(fake_ninja, 0o755)
            deps = read_ninja_deps(fake_ninja, f"{ROOT}/build")
        self.assertEqual(headers_by_target(BUILD, deps, f"{ROOT}/build"),
                         {"zt_link": {"source/link/SerialCommClass.cpp",
                                      "source/link/SerialCommClass.h"}})


if __name__ == "__main__":
    unittest.main()
