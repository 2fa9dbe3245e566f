"""The translations: every phrase d88info and the page say has its
translation in each po/LANGUAGE.po, each translation names the fields its
phrase names, and d88info asked for the language says none of the English
phrases (the page in Japanese is held to the same by
tests/web/page_layout_test.py).

  translations_test.py SOURCE_DIR D88INFO MAKE_TEST_IMAGES MAKE_SAMPLE_DISK
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest

ARGS = None

FIELD = re.compile(r"\{[a-z_]+\}")

# Words that stay as they are in every language: names of programs, formats
# and fields of the format, and units.
KEPT = {"d88cut", "d88info", "sha256sum", "SHA", "CRC", "MiB", "FM", "ZIP", "RAR", "Zip",
        "bzip2", "gzip", "xz", "Zstandard", "D88", "ID"}


def entries(po):
    """(msgid, [msgstr...]) of a .po file, its header aside."""
    text = open(po, encoding="utf-8").read()
    found = []
    for block in text.split("\n\n"):
        def strings(key):
            out, current = [], None
            for line in block.split("\n"):
                m = re.match(r'^(msgid|msgid_plural|msgstr(?:\[\d+\])?) "(.*)"$', line)
                if m:
                    current = m.group(1)
                    if current.startswith(key) and (key != "msgid" or current == "msgid"):
                        out.append(m.group(2))
                    continue
                m = re.match(r'^"(.*)"$', line)
                if m and current is not None and out and current.startswith(key):
                    out[-1] += m.group(1)
            return out
        ids = strings("msgid")
        if not ids or ids[0] == "":
            continue
        found.append((ids[0].replace('\\"', '"'), [s.replace('\\"', '"') for s in strings("msgstr")]))
    return found


def po_files():
    folder = os.path.join(ARGS.source, "po")
    return sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(".po"))


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


class Catalogs(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp()
        self.pot = os.path.join(self.scratch, "d88cut.pot")
        made = run(["bash", os.path.join(ARGS.source, "scripts", "phrases"), self.pot])
        self.assertEqual(made.returncode, 0, made.stderr)

    def test_every_phrase_has_its_translation_and_no_other(self):
        for po in po_files():
            with self.subTest(po=os.path.basename(po)):
                checked = run(["msgfmt", "--check", "-o", os.devnull, po])
                self.assertEqual(checked.returncode, 0, checked.stderr)
                # Every phrase of the sources, translated, none fuzzy.
                complete = run(["msgcmp", po, self.pot])
                self.assertEqual(complete.returncode, 0, complete.stderr)
                # And no phrase the sources no longer say.
                current = run(["msgcmp", "--use-untranslated", self.pot, po])
                self.assertEqual(current.returncode, 0, current.stderr)

    def test_each_translation_names_the_fields_of_its_phrase(self):
        for po in po_files():
            for english, translations in entries(po):
                wanted = sorted(set(FIELD.findall(english)))
                for translation in translations:
                    with self.subTest(po=os.path.basename(po), phrase=english):
                        self.assertEqual(sorted(set(FIELD.findall(translation))), wanted)


def english_pieces(po):
    """The English words of each phrase between its fields, where a reader
    would see English: two words or more, or a word of four letters or more
    that is not kept in every language."""
    pieces = set()
    for english, _ in entries(po):
        for piece in FIELD.split(english):
            words = [w.rstrip("'-") for w in re.findall(r"[A-Za-z][A-Za-z'-]*", piece)]
            words = [w for w in words if w not in KEPT and len(w) > 1]
            if len(words) >= 2 or any(len(w) >= 4 for w in words):
                pieces.add(piece.strip(" ,;:.()"))
    return {p for p in pieces if p}


def svg_words(document):
    """What a map says: its text and its hover titles, not its markup."""
    import xml.etree.ElementTree as ElementTree
    said = []
    for element in ElementTree.fromstring(document).iter():
        tag = element.tag.rsplit("}", 1)[-1]
        if tag in ("text", "tspan", "title", "desc"):
            said.append("".join(element.itertext()))
    return "\n".join(said)


class Speaking(unittest.TestCase):
    def test_d88info_in_japanese_says_no_english_phrase(self):
        scratch = tempfile.mkdtemp()
        subprocess.run([ARGS.make_test_images, scratch], check=True, stdout=subprocess.DEVNULL)
        subprocess.run([ARGS.make_sample_disk, os.path.join(scratch, "sample.d88")], check=True,
                       stdout=subprocess.DEVNULL)
        images = sorted(os.path.join(scratch, f) for f in os.listdir(scratch) if f.endswith(".d88"))
        pieces = english_pieces(os.path.join(ARGS.source, "po", "ja.po"))
        environment = dict(os.environ, LANG="ja_JP.UTF-8", LC_ALL="", LANGUAGE="")
        reports = [["--summary"] + images]
        for image in images:
            reports += [[image], ["--svg", image]]
        for report in reports:
            said = run([ARGS.d88info] + report, env=environment, cwd=scratch)
            text = said.stdout
            if report[0] == "--svg":
                text = svg_words(text)
            # Image paths are the test's own English; take them out first.
            for image in images:
                text = text.replace(image, "").replace(os.path.basename(image), "")
            with self.subTest(report=" ".join(os.path.basename(a) for a in report)[:80]):
                self.assertEqual(said.stderr, "")
                left = sorted(p for p in pieces if p in text)
                self.assertEqual(left, [], "English left in the Japanese report")

    def test_another_locale_keeps_english(self):
        with tempfile.TemporaryDirectory() as scratch:
            sample = os.path.join(scratch, "sample.d88")
            subprocess.run([ARGS.make_sample_disk, sample], check=True, stdout=subprocess.DEVNULL)
            english = run([ARGS.d88info, sample], env=dict(os.environ, LANG="C", LC_ALL="",
                                                            LANGUAGE="")).stdout
            for locale in ["en_US.UTF-8", "de_DE.UTF-8", "ja_JP.eucJP", "C.UTF-8"]:
                with self.subTest(locale=locale):
                    said = run([ARGS.d88info, sample],
                               env=dict(os.environ, LANG=locale, LC_ALL="", LANGUAGE=""))
                    self.assertEqual(said.stdout, english)
            json_ja = run([ARGS.d88info, "--json", sample],
                          env=dict(os.environ, LANG="ja_JP.UTF-8", LC_ALL="", LANGUAGE="")).stdout
            json_c = run([ARGS.d88info, "--json", sample], env=dict(os.environ, LANG="C")).stdout
            self.assertEqual(json_ja, json_c, "the JSON is the same under every locale")


def main():
    global ARGS
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("source")
    parser.add_argument("d88info")
    parser.add_argument("make_test_images")
    parser.add_argument("make_sample_disk")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
