#!/usr/bin/env python3
"""The page as a person sees it, in each language it speaks and on a
desktop's screen and a phone's: headless Chromium, started in English and
in Japanese (the page follows the browser's language), at 1280 x 800 and at
390 x 844, is given the page's test images and archives at once, merges
the dumps it offers to, opens a listing and draws every map. Then, from the
document itself:

  - nothing scrolls sideways (document.documentElement.scrollWidth), and no
    text box leaves the screen but inside what scrolls of its own (a map,
    d88cut's messages, a listing);
  - no heading, caption, table head or button breaks inside a word;
  - on the phone, each file is one block, its digest inside the screen;
  - in Japanese, nothing the page shows says a phrase of the English table
    (po/ja.po's English, d88info's and the page's own), d88cut's own lines
    and the JSON (which programs read) aside: not the page's words, not
    d88info's answer, verdicts and marks, not the listing, not the maps.

  page_layout_test.py --web WEB_BUILD --make-images MAKE_WEB_TEST_IMAGES --source SOURCE_DIR
                      [--screenshots DIR]
"""
import argparse
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, ".."))
import web_support  # noqa: E402
import page_test  # noqa: E402
from translations_test import english_pieces  # noqa: E402

ARGS = None

SIZES = {"desktop": (1280, 800), "phone": (390, 844)}
LANGUAGES = {"en": "en-US", "ja": "ja-JP"}

# Every text box of the document that leaves the screen sideways, but
# inside what scrolls of its own: [text, left, right] of each.
TEXT_OUTSIDE = """
const width = document.documentElement.clientWidth;
const outside = [];
const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
for (let node = walker.nextNode(); node; node = walker.nextNode()) {
  const parent = node.parentElement;
  if (!node.data.trim() || !parent || parent.closest('pre, .map-box, script, [hidden]')) continue;
  const range = document.createRange();
  range.selectNodeContents(node);
  for (const box of range.getClientRects()) {
    if (box.width > 0 && (box.left < -0.5 || box.right > width + 0.5)) {
      outside.push([node.data.slice(0, 60), Math.round(box.left), Math.round(box.right)]);
    }
  }
}
return outside;
"""

# Each word of a heading, caption, table head, label or button that the
# browser broke over two lines: [the element's text, the word].
BROKEN_WORDS = """
const broken = [];
const segmenter = new Intl.Segmenter(document.documentElement.lang, {granularity: 'word'});
for (const e of document.querySelectorAll('h1, h2, h3, h4, caption, th, summary, button, label')) {
  if (e.closest('[hidden]') || e.getClientRects().length === 0) continue;
  const walker = document.createTreeWalker(e, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    for (const word of segmenter.segment(node.data)) {
      if (!word.isWordLike) continue;
      const range = document.createRange();
      range.setStart(node, word.index);
      range.setEnd(node, word.index + word.segment.length);
      const tops = new Set(Array.from(range.getClientRects(), (box) => Math.round(box.top)));
      if (tops.size > 1) broken.push([e.textContent.slice(0, 60), word.segment]);
    }
  }
}
return broken;
"""

# What the page says, as a person reads it: its text (d88cut's own lines and
# the JSON aside), and each map's text and hover titles.
SAID = """
const said = [];
const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
for (let node = walker.nextNode(); node; node = walker.nextNode()) {
  const parent = node.parentElement;
  if (!parent || parent.closest('pre.console, details.json, script, [hidden]')) continue;
  // A name's parts, which the page lets break after their <wbr>, read as one.
  const previous = node.previousSibling;
  if (previous && previous.localName === 'wbr' && said.length > 0) said[said.length - 1] += node.data;
  else said.push(node.data);
}
for (const e of document.querySelectorAll('[aria-label]')) said.push(e.getAttribute('aria-label'));
for (const box of document.querySelectorAll('.map-box')) {
  if (!box.shadowRoot) continue;
  for (const e of box.shadowRoot.querySelectorAll('text, title')) said.push(e.textContent);
}
return said.join('\\n');
"""

# Each row of a files table as laid out: [display, right edge, digest's right edge].
FILE_BLOCKS = """
return Array.from(document.querySelectorAll('table.files tbody tr'), (row) => {
  const digest = row.querySelector('td.sha256 code');
  return [getComputedStyle(row).display, Math.round(row.getBoundingClientRect().right),
          digest ? Math.round(digest.getBoundingClientRect().right) : 0];
});
"""


class PageLayoutTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="d88cut-page-layout-")
        cls.images = cls.scratch.name
        subprocess.run([ARGS.make_images, cls.images], check=True)
        page_test.PageTest.make_archives(cls.images)
        cls.pieces = english_pieces(os.path.join(ARGS.source, "po", "ja.po"))
        # File names are no words of the page's: the longest taken out first.
        members = [archive + "!" + unpacked for archive, _, unpacked in page_test.MEMBERS]
        unpacked = [unpacked for _, _, unpacked in page_test.MEMBERS]
        names = (page_test.IMAGES + page_test.ARCHIVES + members + unpacked +
                 [page_test.MERGED, "deflated.zip!readme.txt"])
        cls.names = sorted(set(names), key=len, reverse=True)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def shown(self, language, size):
        """A browser of that language and window, the page answering everything
        at once, the dumps merged, a listing open and every map drawn."""
        driver = web_support.browser(window=SIZES[size], language=LANGUAGES[language])
        return driver

    def answer_everything(self, driver):
        web_support.open_page(driver, "file://" + os.path.join(ARGS.web, "d88cut.html"))
        driver.find_element("id", "images").send_keys(
            "\n".join(os.path.join(self.images, name) for name in page_test.IMAGES + page_test.ARCHIVES))
        web_support.wait_for(driver, """
            return document.querySelectorAll('section.image').length >= %d &&
                !document.getElementById('status').classList.contains('busy') &&
                document.querySelector('#merges .merge-offer button');""" % len(page_test.IMAGES + page_test.ARCHIVES),
                             timeout=90, what="the answers and the offer to merge")
        driver.execute_script("document.querySelector('#merges .merge-offer button').click();")
        web_support.wait_for(driver, "return document.querySelector('section .merged');", timeout=60,
                             what="the merge")
        driver.execute_script("""
            for (const details of document.querySelectorAll('details.listing')) details.open = true;
            for (const section of document.querySelectorAll('section.image')) section.style.contentVisibility = 'visible';""")
        web_support.wait_for(driver, """
            return Array.from(document.querySelectorAll('details.listing pre')).every((pre) => pre.dataset.filled === 'true')
                && Array.from(document.querySelectorAll('figure.map')).every((f) =>
                    f.querySelector('.map-box') && f.querySelector('.map-box').shadowRoot && f.getAttribute('aria-busy') !== 'true')""",
                             timeout=90, what="the listings and the maps")

    def screenshot(self, driver, language, size):
        if not ARGS.screenshots:
            return
        driver.execute_script("document.activeElement.blur(); window.scrollTo(0, 0);")
        driver.save_screenshot(os.path.join(ARGS.screenshots, "page-%s-%s.png" % (language, size)))

    def check(self, language, size):
        with self.shown(language, size) as driver:
            self.answer_everything(driver)
            self.assertEqual(driver.execute_script("return document.documentElement.lang"), language)
            width = SIZES[size][0]
            self.assertLessEqual(driver.execute_script("return document.documentElement.scrollWidth"), width,
                                 "the page scrolls sideways")
            self.assertEqual(driver.execute_script(TEXT_OUTSIDE), [], "text off the screen")
            self.assertEqual(driver.execute_script(BROKEN_WORDS), [], "words broken over two lines")
            blocks = driver.execute_script(FILE_BLOCKS)
            self.assertGreater(len(blocks), 30)
            for display, right, digest in blocks:
                self.assertLessEqual(right, width)
                self.assertLessEqual(digest, width)
                if size == "phone":
                    self.assertEqual(display, "grid", "each file a block of its own")
            if language == "ja":
                said = driver.execute_script(SAID)
                for name in self.names:
                    said = said.replace(name, "")
                left = sorted(piece for piece in self.pieces if piece in said)
                self.assertEqual(left, [], "English left in the Japanese page")
            self.screenshot(driver, language, size)

    def test_english_on_a_desktop(self):
        self.check("en", "desktop")

    def test_english_on_a_phone(self):
        self.check("en", "phone")

    def test_japanese_on_a_desktop(self):
        self.check("ja", "desktop")

    def test_japanese_on_a_phone(self):
        self.check("ja", "phone")


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", required=True, type=os.path.abspath)
    parser.add_argument("--make-images", required=True, type=os.path.abspath)
    parser.add_argument("--source", required=True, type=os.path.abspath)
    parser.add_argument("--screenshots", type=os.path.abspath)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
