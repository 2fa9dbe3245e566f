#!/usr/bin/env python3
"""The WebAssembly build's d88cut and d88info, run under node on the real
file system, against the native programs on every image of the fuzz seed
corpus and of the page's tests (Shift_JIS and markup names among them):
the same exit code, standard output, standard error and files, byte for byte;
and d88info on the archives the page reads (ZIP and gzip, through fflate
rather than libarchive): the same listing of each whole archive, and of
each cut short what could be read of it.

  node_test.py --web WEB_BUILD --d88cut D88CUT --d88info D88INFO --seeds SEEDS
               --make-images MAKE_WEB_TEST_IMAGES
"""
import argparse
import gzip
import os
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_support  # noqa: E402

ARGS = None


class NodeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="d88cut-node-test-")
        subprocess.run([ARGS.make_images, cls.scratch.name], check=True)
        cls.images = [os.path.join(ARGS.seeds, name) for name in sorted(os.listdir(ARGS.seeds))]
        cls.images += [os.path.join(cls.scratch.name, name) for name in sorted(os.listdir(cls.scratch.name))
                       if name.endswith(".d88")]
        cls.archives = cls.make_archives(cls.scratch.name)

    @staticmethod
    def make_archives(folder):
        """Archives of the page's test images, as people make them: {name: path}."""
        image = lambda name: os.path.join(folder, name)  # noqa: E731
        made = {"sjis-names.zip": image("sjis-names.zip")}
        with zipfile.ZipFile(image("deflated.zip"), "w", zipfile.ZIP_DEFLATED) as archive:
            archive.write(image("complete-2dd.d88"), "disks/complete-2dd.d88")
            archive.write(image("damaged.d88"), "damaged.d88")
            archive.writestr("disks/", b"")
            archive.writestr("readme.txt", b"two disks")
        made["deflated.zip"] = image("deflated.zip")
        with open(image("marked.d88"), "rb") as f:
            marked = f.read()
        with open(image("marked.d88.gz"), "wb") as f:
            f.write(gzip.compress(marked, mtime=0))
        made["marked.d88.gz"] = image("marked.d88.gz")
        # A member that inflates past what d88info reads of one, between two images.
        with zipfile.ZipFile(image("bomb.zip"), "w", zipfile.ZIP_DEFLATED) as archive:
            archive.write(image("complete-2dd.d88"), "a.d88")
            archive.writestr("zeros.bin", bytes(65 << 20))
            archive.write(image("damaged.d88"), "b.d88")
        made["bomb.zip"] = image("bomb.zip")
        for name in ("deflated.zip", "marked.d88.gz"):
            with open(image(name), "rb") as f:
                data = f.read()
            short = "cut-" + name
            with open(image(short), "wb") as f:
                f.write(data[:len(data) * 2 // 3])
            made[short] = image(short)
        return made

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def check_same(self, native_command, node_command, options=()):
        self.assertGreater(len(self.images), 40)
        for image in self.images:
            name = os.path.basename(image)
            with self.subTest(image=name, options=" ".join(options)):
                native = web_support.run_in_copy(native_command, image, name, *options)
                node = web_support.run_in_copy(node_command, image, name, *options)
                self.assertEqual(node.exit_code, native.exit_code)
                self.assertEqual(node.out, native.out)
                self.assertEqual(node.err, native.err)
                self.assertEqual(node.files, native.files)

    def test_d88cut_cuts_as_the_native_one(self):
        self.check_same([ARGS.d88cut], ["node", os.path.join(ARGS.web, "d88cut.js")])

    def test_d88info_lists_each_whole_archive_as_the_native_one(self):
        for name in ("sjis-names.zip", "deflated.zip", "marked.d88.gz", "bomb.zip"):
            with self.subTest(archive=name):
                native = web_support.run_in_copy([ARGS.d88info], self.archives[name], name)
                node = web_support.run_in_copy(["node", os.path.join(ARGS.web, "d88info.js")],
                                               self.archives[name], name)
                self.assertEqual(node.exit_code, native.exit_code)
                self.assertEqual(node.out, native.out)
                self.assertEqual(node.err, native.err)

    def test_d88info_reads_what_it_can_of_an_archive_cut_short_and_says_so(self):
        # The libraries tell what broke in words of their own; the walk's are the same.
        for name, said in (("cut-deflated.zip", "cut-deflated.zip!disks/complete-2dd.d88"),
                           ("cut-marked.d88.gz", "read only in part")):
            with self.subTest(archive=name):
                node = web_support.run_in_copy(["node", os.path.join(ARGS.web, "d88info.js")],
                                               self.archives[name], name)
                self.assertEqual(node.exit_code, 0, node.err)
                listing = node.out.decode("utf-8")
                self.assertIn(said, listing)
                self.assertRegex(listing.splitlines()[-1], "cannot be read past|member")

    def test_d88info_reports_as_the_native_one(self):
        for options in ((), ("--json",), ("--svg",)):
            self.check_same([ARGS.d88info], ["node", os.path.join(ARGS.web, "d88info.js")],
                            options + ("--",))


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    for name in ("--web", "--d88cut", "--d88info", "--seeds", "--make-images"):
        parser.add_argument(name, required=True, type=os.path.abspath)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
