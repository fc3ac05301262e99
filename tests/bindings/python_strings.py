#!/usr/bin/env python3
"""The Python binding's strings: str encoded as SetTextEncoding says, bytes
as they are, None as a null pointer, and the library that it says it loaded.

The documents hold no file name, so two written under different names
compare whole. Runs with the package on PYTHONPATH and VANDRIX_LIBRARY naming the library,
in a directory of its own (it writes documents there), as one process: the
library's choice of encoding lasts from one test to the next, so each test
sets the one it needs.
"""
import os
import pathlib
import tempfile
import unittest

import vandrix


def document(name, font, text):
    vandrix.Create(name, 0, 0, 0, 0)
    vandrix.WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100, font, text)
    vandrix.Save()
    return pathlib.Path(name).read_bytes()


class Strings(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.previous = os.getcwd()
        os.chdir(self.directory.name)

    def tearDown(self):
        os.chdir(self.previous)
        self.directory.cleanup()

    def test_str_in_each_code_page_is_the_bytes_of_that_code_page(self):
        cases = [(1251, "Привет", "Шрифт"), (1252, "café", "Garamond Ü"), (1253, "Καλημέρα", "Γραμματοσειρά"),
                 (1250, "Dzień dobry", "Łódź"), (65001, "Привет, 世界", "Noto Sans 日本")]
        for code_page, text, font in cases:
            with self.subTest(code_page=code_page):
                vandrix.SetTextEncoding(code_page)
                codec = "utf-8" if code_page == 65001 else f"cp{code_page}"
                from_bytes = document("bytes.rtf", font.encode(codec), text.encode(codec))
                self.assertEqual(document("str.rtf", font, text), from_bytes)
                self.assertIn(b"\\ansicpg" + str(1251 if code_page == 65001 else code_page).encode(), from_bytes)
        vandrix.SetTextEncoding(1251)

    def test_a_document_keeps_the_encoding_it_started_with(self):
        vandrix.SetTextEncoding(65001)
        vandrix.Create("kept.rtf", 0, 0, 0, 0)
        self.assertEqual(vandrix.SetTextEncoding(1253), 65001)
        # Still UTF-8: in code page 1253 this text could not be written at all.
        vandrix.WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100, None, "Привет")
        vandrix.Save()
        self.assertEqual(pathlib.Path("kept.rtf").read_bytes(), document_utf8("kept.rtf", "Привет"))
        vandrix.SetTextEncoding(1251)

    def test_a_code_page_the_library_refuses_changes_nothing(self):
        vandrix.SetTextEncoding(1251)
        self.assertEqual(vandrix.SetTextEncoding(12345), -1)
        self.assertEqual(document("a.rtf", None, "Привет"), document("b.rtf", None, "Привет".encode("cp1251")))

    def test_text_that_the_code_page_cannot_hold_is_refused_before_the_call(self):
        vandrix.SetTextEncoding(1251)
        vandrix.Create("never.rtf", 0, 0, 0, 0)
        with self.assertRaises(UnicodeEncodeError):
            vandrix.WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100, None, "世界")
        with self.assertRaises(ValueError):
            vandrix.WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100, None, b"before\0after")
        vandrix.Create("discarded.rtf", 0, 0, 0, 0)

    def test_file_names_may_be_str_or_paths(self):
        for code_page, name in ((1251, "отчёт.rtf"), (65001, "報告.rtf")):
            with self.subTest(code_page=code_page):
                vandrix.SetTextEncoding(code_page)
                vandrix.Create(pathlib.Path(name), 0, 0, 0, 0)
                vandrix.WritePage()
                vandrix.Save()
                self.assertTrue(os.path.isfile(name.encode("utf-8")))
        vandrix.SetTextEncoding(1251)

    def test_it_says_which_library_it_loaded(self):
        self.assertEqual(vandrix.library_source, "environment")
        self.assertEqual(vandrix.library_path, os.path.abspath(os.environ["VANDRIX_LIBRARY"]))


def document_utf8(name, text):
    """The document that `text` in UTF-8 bytes makes."""
    previous = vandrix.SetTextEncoding(65001)
    written = document("utf8-" + name, None, text.encode("utf-8"))
    vandrix.SetTextEncoding(previous)
    return written


if __name__ == "__main__":
    unittest.main(verbosity=2)
