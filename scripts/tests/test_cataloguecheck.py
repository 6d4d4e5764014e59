#!/usr/bin/env python3
"""scripts/cataloguecheck on small fixture trees: each case writes one source
file beside two catalogues, runs the check and compares its status and report
(the lookups the build's template misses included)."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cataloguecheck")

HEADER = 'msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n\n'
GERMAN = HEADER + """msgid "Recording Off"
msgstr "Aufnahme aus"

msgid "Y Scale (m/s\u00b2/div)"
msgstr "Y-Skala (m/s\u00b2/Div)"

#, fuzzy
msgid "Half done"
msgstr "Halb"

msgid "%u report"
msgid_plural "%u reports"
msgstr[0] "%u Bericht"
msgstr[1] "%u Berichte"

msgid "Load the measurement setup"
msgstr "Messaufbau laden"
"""
ENGLISH = HEADER + "".join(f'msgid "{t}"\nmsgstr "{t}"\n\n' for t in
                           ["Recording Off", "Y Scale (m/s\u00b2/div)", "Half done", "Load the measurement setup"])
ENGLISH += 'msgid "%u report"\nmsgid_plural "%u reports"\nmsgstr[0] "%u report"\nmsgstr[1] "%u reports"\n'


def run(source, german=GERMAN):
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "po"))
        os.makedirs(os.path.join(root, "wxcomponents", "shell", "tests"))
        for name, text in (("de.po", german), ("en_US.po", ENGLISH)):
            with open(os.path.join(root, "po", name), "w", encoding="utf-8") as po:
                po.write(text)
        with open(os.path.join(root, "wxcomponents", "shell", "bar.cpp"), "w", encoding="utf-8") as cpp:
            cpp.write(source)
        # Tests' lookups are not the programs'.
        with open(os.path.join(root, "wxcomponents", "shell", "tests", "t.cpp"), "w", encoding="utf-8") as cpp:
            cpp.write('_("Only in a test");\n')
        done = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
        return done.returncode, done.stdout


class CatalogueCheck(unittest.TestCase):
    def test_lookups(self):
        # (the source, problems expected, words of the report)
        cases = [
            ('a = _("Recording Off");\n', False, []),
            ('a = wxGetTranslation(wxString::FromUTF8("Y Scale (m/s\\xc2\\xb2/div)"));\n', False, []),
            ('a = _(L"Y Scale (m/s\\u00b2/div)");\n', False, []),
            ('a = _("Recording "\n      "Off");\n', False, []),
            ('a = wxPLURAL("%u report", "%u reports", n);\n', False, []),
            ('a = wxGetTranslation(lName);  // a variable: its texts are marked where they are\n', False, []),
            ('// _("Only in a comment")\na = 1;\n', False, []),
            ('\na = wxGetTranslation(wxString::FromUTF8("Recording On"));\n', True,
             ['wxcomponents/shell/bar.cpp:2: "Recording On" has no German translation',
              '"Recording On" is missing from po/en_US.po']),
            ('(void)wxTRANSLATE("Uploading file");\n', True, ['"Uploading file" has no German translation']),
            ('a = _("Half done");\n', True, ['"Half done" has no German translation']),
            ('a = wxPLURAL("%u report", "%u reportz", n);\n', True, ['"%u reportz"']),
        ]
        for source, problems, words in cases:
            with self.subTest(source=source):
                status, report = run(source)
                self.assertEqual(status, 1 if problems else 0, report)
                for word in words:
                    self.assertIn(word, report)

    def test_terms(self):
        status, report = run('a = 1;\n', GERMAN.replace("Messaufbau laden", "Messkonfiguration laden"))
        self.assertEqual(status, 1, report)
        self.assertIn('"measurement setup" is "Messaufbau", never "Messkonfiguration"', report)


if __name__ == "__main__":
    unittest.main()
