#!/usr/bin/env python3
"""The layer check: it passes on the tree and fails on a copy with one planted fault.

    check_layers_test.py <root>
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../..")
CHECK = os.path.join(ROOT, "tools", "check_layers.py")


def run_check(root):
    done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return done.returncode, done.stdout


def copy_checked_files(target):
    """The files the check reads: sources, CMake files and the layers."""
    for folder, subfolders, files in os.walk(ROOT):
        subfolders[:] = [d for d in subfolders if not d.startswith(".") and not d.startswith("build")]
        for name in files:
            if name.endswith((".h", ".hpp", ".c", ".cpp")) or name in ("CMakeLists.txt", "layers.txt"):
                relative = os.path.relpath(os.path.join(folder, name), ROOT)
                os.makedirs(os.path.join(target, os.path.dirname(relative)), exist_ok=True)
                shutil.copyfile(os.path.join(ROOT, relative), os.path.join(target, relative))


class CheckLayers(unittest.TestCase):
    def test_the_tree_follows_its_layers(self):
        code, output = run_check(ROOT)
        self.assertEqual(code, 0, output)

    def test_a_planted_fault_fails_the_check(self):
        # (file, line appended, text the report must hold)
        faults = [
            ("foundation/qx.h", '#include "storage/memory/tmem.h"\n', "foundation/qx.h:"),
            ("foundation/qx.h", '#include "platform/vcl/controls/controls.h"\n', "foundation may not use platform/vcl"),
            ("engine/voices/winst.h", '#include "editor/veditor.h"\n', "engine may not use editor"),
            ("foundation/CMakeLists.txt", "target_link_libraries(foundation PUBLIC storage)\n", "link cycle"),
        ]
        with tempfile.TemporaryDirectory() as copy:
            copy_checked_files(copy)
            code, output = run_check(copy)
            self.assertEqual(code, 0, "the unchanged copy passes\n" + output)
            for path, line, report in faults:
                with self.subTest(path=path, line=line.strip()):
                    planted = os.path.join(copy, path)
                    with open(planted, encoding="utf-8") as stream:
                        original = stream.read()
                    with open(planted, "a", encoding="utf-8") as stream:
                        stream.write(line)
                    code, output = run_check(copy)
                    with open(planted, "w", encoding="utf-8") as stream:
                        stream.write(original)
                    self.assertEqual(code, 1, output)
                    self.assertIn(report, output)


if __name__ == "__main__":
    unittest.main()
