#!/usr/bin/env python3
"""The WebAssembly build's d88cut and d88info, run under node on the real
file system, against the native programs on every image of the fuzz seed
corpus and of the page's tests (Shift_JIS and markup names among them):
the same exit code, standard output, standard error and files, byte for byte.

  node_test.py --web WEB_BUILD --d88cut D88CUT --d88info D88INFO --seeds SEEDS
               --make-images MAKE_WEB_TEST_IMAGES
"""
import argparse
import os
import subprocess
import sys
import tempfile
import unittest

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
