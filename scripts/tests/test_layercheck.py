#!/usr/bin/env python3
"""scripts/layercheck on small fixture trees: each case writes a tree with
its own layer list, runs the check and compares its status and report."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "layercheck")

LAYERS = """\
[floors]
lib/base
lib/views lib/plots
lib/shell
app tool
[outside]
tests
[exceptions]
"""


def run(files, exceptions=""):
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "scripts"))
        with open(os.path.join(root, "scripts", "layers.txt"), "w") as layers:
            layers.write(LAYERS + exceptions)
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as source:
                source.write(text)
        done = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
        return done.returncode, done.stdout


HEADERS = {"lib/base/value.h": "", "lib/views/view.h": "", "lib/plots/plot.h": "", "lib/shell/frame.h": "",
           "app/app.h": "", "tool/tool.h": "", "lib/views/tests/fixture.h": ""}


class LayerCheck(unittest.TestCase):
    def test_includes(self):
        # (the including file, its text, problems expected, words of the report)
        cases = [
            ("lib/views/view.cpp", '#include "lib/base/value.h"\n#include "view.h"\n', False, []),
            ("lib/views/view.cpp", '#include <vector>\n#include <lib/base/value.h>\n', False, []),
            ("lib/shell/frame.cpp", '#include "../views/view.h"\n', False, []),
            ("lib/views/tests/test_view.cpp", '#include "lib/shell/frame.h"\n', False, []),
            ("lib/views/view.cpp", '\n#include "lib/shell/frame.h"\n',
             True, ["lib/views/view.cpp:2: includes lib/shell/frame.h", "above"]),
            ("lib/base/value.cpp", '  #  include "../views/view.h"\n',
             True, ["lib/base/value.cpp:1: includes lib/views/view.h", "above"]),
            ("lib/views/view.cpp", '#include "lib/plots/plot.h"\n',
             True, ["lib/views/view.cpp:1: includes lib/plots/plot.h", "beside"]),
            ("app/app.cpp", '#include "tool/tool.h"\n', True, ["app/app.cpp:1: includes tool/tool.h", "beside"]),
            ("lib/views/view.cpp", '#include "lib/views/tests/fixture.h"\n',
             True, ["includes lib/views/tests/fixture.h, which is test or tool code"]),
            ("lib/extra/extra.cpp", '#include "lib/base/value.h"\n', True, ["lib/extra/extra.cpp: its folder is on no floor"]),
        ]
        for path, text, failing, words in cases:
            with self.subTest(path=path, text=text):
                status, report = run({**HEADERS, path: text})
                self.assertEqual(status, 1 if failing else 0, report)
                for word in words:
                    self.assertIn(word, report)

    def test_exceptions(self):
        upward = {**HEADERS, "lib/views/view.cpp": '#include "lib/shell/frame.h"\n'}
        status, report = run(upward, "lib/views/view.cpp -> lib/shell/frame.h: the view reads the frame's size\n")
        self.assertEqual((status, report), (0, ""))

        status, report = run(HEADERS, "lib/views/view.cpp -> lib/shell/frame.h: gone since\n")
        self.assertEqual(status, 1)
        self.assertIn("exception no longer needed (remove it): lib/views/view.cpp -> lib/shell/frame.h", report)

        status, report = run(upward, "lib/views/view.cpp -> lib/shell/frame.h:\n")
        self.assertEqual(status, 1)
        self.assertIn("an exception is 'file -> include: reason'", report)


if __name__ == "__main__":
    unittest.main()
