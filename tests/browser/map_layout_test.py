"""d88info's maps as a person sees them: opened in headless Chromium, every
text's box measured where the browser draws it.

  map_layout_test.py D88INFO MAKE_TEST_IMAGES MAKE_SAMPLE_DISK [--screenshots DIR]

Each map must keep its text inside the block the text labels (the nearest
enclosing group's rect of class "box") and off all other text, put the
answer above the tracks, and fit the sizes a reader's window gives it.
"""

import argparse
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import chromium  # noqa: E402

ARGS = None

# Every text element the browser draws, with its box and the box of the
# block it labels, in page pixels.
COLLECT_TEXTS = """
const boxOf = (element) => {
  const r = element.getBoundingClientRect();
  return {x: r.left + window.scrollX, y: r.top + window.scrollY, w: r.width, h: r.height};
};
const out = [];
for (const text of document.querySelectorAll('text')) {
  const own = boxOf(text);
  if (own.w === 0 && own.h === 0) continue;
  let block = null;
  for (let g = text.parentElement; g && g.tagName !== 'svg'; g = g.parentElement) {
    const rect = [...g.children].find((c) => c.tagName === 'rect' && c.classList.contains('box'));
    if (rect) { block = boxOf(rect); break; }
  }
  out.push({words: text.textContent, cls: text.getAttribute('class') || '', box: own, block});
}
return out;
"""

TOLERANCE = 0.5  # px: what rounding to the pixel grid may cost


def inside(box, block):
    return (box["x"] >= block["x"] - TOLERANCE and box["y"] >= block["y"] - TOLERANCE and
            box["x"] + box["w"] <= block["x"] + block["w"] + TOLERANCE and
            box["y"] + box["h"] <= block["y"] + block["h"] + TOLERANCE)


def overlap(a, b):
    width = min(a["x"] + a["w"], b["x"] + b["w"]) - max(a["x"], b["x"])
    height = min(a["y"] + a["h"], b["y"] + b["h"]) - max(a["y"], b["y"])
    return width > TOLERANCE and height > TOLERANCE


def overlapping_pairs(texts):
    ordered = sorted(texts, key=lambda t: t["box"]["y"])
    pairs = []
    for i, a in enumerate(ordered):
        for b in ordered[i + 1:]:
            if b["box"]["y"] >= a["box"]["y"] + a["box"]["h"]:
                break
            if overlap(a["box"], b["box"]):
                pairs.append((a["words"], b["words"]))
    return pairs


class Maps:
    """The images, their maps, and each map as the browser lays it out."""

    def __init__(self, scratch):
        self.scratch = scratch
        subprocess.run([ARGS.make_test_images, scratch], check=True)
        subprocess.run([ARGS.make_sample_disk, os.path.join(scratch, "sample.d88")], check=True,
                       stdout=subprocess.DEVNULL)
        self.names = sorted(f[:-4] for f in os.listdir(scratch) if f.endswith(".d88"))
        for name in self.names:
            with open(os.path.join(scratch, name + ".svg"), "wb") as svg:
                subprocess.run([ARGS.d88info, "--svg", name + ".d88"], check=True, cwd=scratch,
                               stdout=svg)

    def url(self, name):
        # Names of hostile images hold "#" and "%": the URL quotes them.
        return pathlib.Path(self.scratch, name + ".svg").as_uri()


class MapLayoutTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory(prefix="d88cut-maps-")
        cls.maps = Maps(cls.temp.name)
        cls.browser_context = chromium(1600, 1800)
        cls.browser = cls.browser_context.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.browser_context.__exit__(None, None, None)
        cls.temp.cleanup()

    def open(self, name):
        self.browser.get(self.maps.url(name))
        if ARGS.screenshots:
            os.makedirs(ARGS.screenshots, exist_ok=True)
            shot = name if len(name) < 40 else name[:20] + "-%d" % len(name)
            self.browser.save_screenshot(os.path.join(ARGS.screenshots, shot + ".png"))
        return self.browser.execute_script(COLLECT_TEXTS)

    def size(self):
        return self.browser.execute_script(
            "const s = document.documentElement;"
            "return [+s.getAttribute('width'), +s.getAttribute('height')];")

    def test_no_text_leaves_its_block_or_meets_other_text(self):
        for name in self.maps.names:
            if name == "hostile-4mib":
                continue  # some 100,000 pixels tall: its bounds are held in the C++ tests
            with self.subTest(map=name):
                texts = self.open(name)
                self.assertGreater(len(texts), 2)
                width, height = self.size()
                page = {"x": 0, "y": 0, "w": width, "h": height}
                for text in texts:
                    block = text["block"] or page
                    self.assertTrue(inside(text["box"], block),
                                    "%r (%s) leaves its block: %r in %r" %
                                    (text["words"], text["cls"], text["box"], block))
                self.assertEqual(overlapping_pairs(texts), [])

    def test_each_panel_opens_with_its_answer(self):
        for name in ("sample", "damaged", "marked", "truncated", "2hd", "two-disks"):
            with self.subTest(map=name):
                self.open(name)
                tops = self.browser.execute_script("""
                  return [...document.querySelectorAll('g.disk')].map((panel) => {
                    const top = (q) => [...panel.querySelectorAll(q)].map(
                        (e) => e.getBoundingClientRect().top + window.scrollY);
                    return {answer: top('text.answer, g.verdict text'),
                            rows: top('g.row, g.track-run')};
                  });""")
                self.assertTrue(tops)
                for panel in tops:
                    self.assertTrue(panel["answer"], "every panel says something")
                    if panel["rows"]:
                        self.assertLess(max(panel["answer"]), min(panel["rows"]))

    def test_the_maps_fit_the_windows_they_are_read_in(self):
        cases = [
            ("sample", 1280, 800, "the sample disk's whole map at 1280 x 800"),
            ("full", 1600, 1800, "a full 2DD disk, every record drawn, at 1600 x 1800"),
        ]
        for name, most_width, most_height, what in cases:
            with self.subTest(what):
                self.open(name)
                width, height = self.size()
                self.assertLessEqual(width, most_width)
                self.assertLessEqual(height, most_height)
        self.open("full")
        self.assertEqual(
            self.browser.execute_script("return document.querySelectorAll('g.record').length;"),
            160 * 16)

    def test_the_second_disks_answer_is_within_the_first_1200_pixels(self):
        self.open("two-disks")
        top = self.browser.execute_script("""
          const answer = document.querySelector('g.disk[data-disk="1"] text.answer');
          return answer.getBoundingClientRect().top + window.scrollY;""")
        self.assertLess(top, 1200)

    def test_a_missing_sector_is_drawn_where_its_r_falls(self):
        self.open("damaged")
        xs = self.browser.execute_script("""
          const track = document.querySelector('g.track[data-track="17"]');
          const left = (q) => track.querySelector(q).getBoundingClientRect().left;
          return [left('g.record[data-r="3"]'), left('g.planned.missing[data-r="4"]'),
                  left('g.record[data-r="5"]')];""")
        self.assertLess(xs[0], xs[1])
        self.assertLess(xs[1], xs[2])


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("d88info")
    parser.add_argument("make_test_images")
    parser.add_argument("make_sample_disk")
    parser.add_argument("--screenshots", help="where to keep a screenshot of each map")
    ARGS, rest = parser.parse_known_args()
    for tool in ("d88info", "make_test_images", "make_sample_disk"):
        setattr(ARGS, tool, os.path.abspath(getattr(ARGS, tool)))
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
