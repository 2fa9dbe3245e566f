#!/usr/bin/env python3
"""The page in a real browser, offline: headless Chromium, driven by
chromium-driver, opens one form of the page (the single file from file://,
or the split site over http://127.0.0.1) and is given the test images, and
archives of them, as a person gives them, through the file chooser or a
drop. What it shows and what it lets one download must be exactly what the
native d88cut, d88info and d88merge make of the same images (of a member,
unpacked); nothing may leave the page.

  page_test.py --form single|split --web WEB_BUILD --d88cut D88CUT --d88info D88INFO
               --d88merge D88MERGE --make-images MAKE_WEB_TEST_IMAGES
"""
import argparse
import base64
import gzip
import hashlib
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_support  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

ARGS = None

MARKUP_NAME = "<img src=x onerror=document.title='pwned'>.d88"
SHIFT_JIS_NAME = "ゲームディスク.d88"
HOSTILE = "hostile-4mib.d88"
# Every image but the hostile one, which is given alone, against the clock.
IMAGES = ["complete-2dd.d88", "damaged.d88", "marked.d88", "truncated.d88", "two-disks.d88",
          "2hd.d88", SHIFT_JIS_NAME, MARKUP_NAME]
# Archives of them, and a file of no format, chosen with them: deflated.zip
# and complete-2dd.d88.gz are made here, as people make them; the others
# by make_web_test_images.
ARCHIVES = ["deflated.zip", "complete-2dd.d88.gz", "sjis-names.zip", "disks.lzh", "not-an-image.bin"]
# Each member that is a D88 image: its archive, its index among the
# archive's entries, and its name as unpacking it makes it.
MEMBERS = [("deflated.zip", 0, "disks/complete-2dd.d88"), ("deflated.zip", 1, "damaged.d88"),
           ("complete-2dd.d88.gz", 0, "complete-2dd.d88"), ("sjis-names.zip", 0, "ゲーム.d88"),
           ("sjis-names.zip", 1, "worn/damaged.d88")]
# The dumps of one disk among IMAGES, in the order chosen, which the page
# offers to merge: the layout disk whole, damaged, marked and cut short.
DUMPS = ["complete-2dd.d88", "damaged.d88", "marked.d88", "truncated.d88"]
MERGED = "complete-2dd-merged.d88"

SECTION = """
const name = arguments[0];
return Array.from(document.querySelectorAll('section.image'))
    .find((s) => s.querySelector('h2').textContent === name) || null;
"""

SHOWN_REST = """
const run = section.querySelector('.run[data-disk="' + arguments[1] + '"]');
const text = (selector) => Array.from(run.querySelectorAll(selector), (e) => e.textContent).join('');
return {
  out: text('pre.console .out'),
  err: text('pre.console .err'),
  exit: Number(run.querySelector('.exit-status').textContent.match(/-?[0-9]+$/)[0]),
  fingerprint: run.querySelector('p.fingerprint code') ?
      run.querySelector('p.fingerprint code').textContent : null,
  rows: Array.from(run.querySelectorAll('table.files tbody tr'), (row) => ({
    name: row.dataset.file,
    verdict: row.querySelector('td.verdict') ? row.querySelector('td.verdict').textContent : null,
    size: row.querySelector('td.size') ? row.querySelector('td.size').textContent : null,
    sha256: row.querySelector('td.sha256') ? row.querySelector('td.sha256').textContent : null,
  })),
};
"""

# The same, for a script that goes on with the section.
IN_SECTION = SECTION.replace("return ", "const section = ", 1)

OPEN_REPORT = IN_SECTION + """
const details = section.querySelector('details.' + arguments[1]);
if (!details.open) details.querySelector('summary').click();
"""

# The report's text once the page has put it in: null until then.
REPORT_TEXT = IN_SECTION + """
const pre = section.querySelector('details.' + arguments[1] + ' pre');
return pre.dataset.filled === 'true' ? [pre.textContent] : null;
"""

SHOWN = IN_SECTION + SHOWN_REST

# Whether the listing of the newest result, opened, starts with arguments[0].
NEWEST_LISTING_STARTS = """
const sections = document.querySelectorAll('section.image');
const details = sections[sections.length - 1].querySelector('details.listing');
if (!details.open) details.querySelector('summary').click();
const pre = details.querySelector('pre');
return pre.dataset.filled === 'true' && pre.textContent.startsWith(arguments[0]);
"""

PLANNED_FILES = ("PROG", "DATA", "MUS00", "MUS01", "MUS02", "MUS03")

# Every element of an SVG tree in document order, its name, namespace,
# attributes and own text, the map's <style> left out (the page makes it a
# style sheet of the map's shadow root): arguments[0] is the root.
SVG_OUTLINE = """
const outline = [];
const walk = (node) => {
  for (const child of node.childNodes) {
    if (child.nodeType === Node.TEXT_NODE) {
      if (child.data.trim()) outline.push('text ' + child.data);
    } else if (child.nodeType === Node.ELEMENT_NODE && child.localName !== 'style') {
      const attributes = Array.from(child.attributes, (a) => a.name + '=' + a.value).sort();
      outline.push(child.namespaceURI + ' ' + child.localName + ' ' + attributes.join(' '));
      walk(child);
      outline.push('end');
    }
  }
};
"""

# Whether the map drawn in the image's section (arguments[0]), once it
# stands whole, is the SVG text arguments[1] as the browser's XML parser
# reads it whole: the first line of their outlines that differs, and how
# many lines and style rules there are; null while the map is drawn.
SAME_MAP = IN_SECTION + SVG_OUTLINE + """
const figure = section.querySelector('figure.map');
const root = figure.querySelector('.map-box').shadowRoot;
if (!root || figure.getAttribute('aria-busy') === 'true') return null;
walk(root);
const drawn = outline.splice(0);
const svg = new DOMParser().parseFromString(arguments[1], 'image/svg+xml');
walk(svg);
let at = 0;
while (at < drawn.length && drawn[at] === outline[at]) ++at;
return {
  differs: at < drawn.length || at < outline.length ? [at, drawn[at], outline[at]] : null,
  lines: drawn.length, parsedWell: !svg.querySelector('parsererror'),
  sheets: root.adoptedStyleSheets.length,
  rules: root.adoptedStyleSheets.reduce((n, sheet) => n + sheet.cssRules.length, 0),
};
"""

# The same, but null until the map drawn is the SVG text: for a map drawn
# again in other words, which stands whole in the old ones meanwhile.
SAME_MAP_AT_LAST = ("const same = (() => {" + SAME_MAP + "})();\n"
                    "return same && same.differs === null ? same : null;")

# Every object URL the page makes and every one it revokes, noted from
# outside it (put into each document before the page's own script runs).
URL_TAPS = """
const urls = {made: new Set(), revoked: new Set()};
Object.defineProperty(window, 'objectUrls', {value: urls});
const make = URL.createObjectURL.bind(URL);
const revoke = URL.revokeObjectURL.bind(URL);
URL.createObjectURL = (blob) => { const url = make(blob); urls.made.add(url); return url; };
URL.revokeObjectURL = (url) => { urls.revoked.add(url); revoke(url); };
"""

# The object URLs the page has made and not revoked.
LIVE_URLS = """
return Array.from(window.objectUrls.made).filter((url) => !window.objectUrls.revoked.has(url));
"""

# The map of the image (arguments[0]), once it stands whole; null until then.
DRAWN_MAP = IN_SECTION + """
const figure = section.querySelector('figure.map');
const root = figure.querySelector('.map-box').shadowRoot;
return root && figure.getAttribute('aria-busy') !== 'true';
"""

LINKS = IN_SECTION + """
return Array.from(section.querySelectorAll(arguments[1]), (a) => a.getAttribute('download'));
"""

# Link arguments[2] of those selected in the section, its <details> opened.
LINK = IN_SECTION + """
const link = section.querySelectorAll(arguments[1])[arguments[2]];
const details = link.closest('details');
if (details) details.open = true;
link.scrollIntoView({block: 'center'});
return link;
"""


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="d88cut-page-test-")
        cls.images = os.path.join(cls.scratch.name, "images")
        os.mkdir(cls.images)
        subprocess.run([ARGS.make_images, cls.images], check=True)
        cls.make_archives(cls.images)
        cls.downloads = os.path.join(cls.scratch.name, "downloads")
        os.mkdir(cls.downloads)
        cls.stack = __import__("contextlib").ExitStack()
        if ARGS.form == "single":
            cls.url = "file://" + os.path.join(os.path.abspath(ARGS.web), "d88cut.html")
            cls.base = None
        else:
            cls.base = cls.stack.enter_context(web_support.serve(os.path.join(ARGS.web, "site")))
            cls.url = cls.base + "index.html"
        cls.driver = cls.stack.enter_context(web_support.browser())
        cls.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": URL_TAPS})
        web_support.allow_downloads(cls.driver, cls.downloads)
        web_support.open_page(cls.driver, cls.url)
        cls.load_requests = web_support.requests_made(cls.driver)
        cls.later_requests = []
        cls.choose([os.path.join(cls.images, name) for name in IMAGES + ARCHIVES])
        cls.status = web_support.wait_for(cls.driver, """
            const status = document.getElementById('status');
            return document.querySelectorAll('section.image').length >= %d && !status.classList.contains('busy')
                && status.textContent;""" % (len(IMAGES) + len(ARCHIVES)), timeout=60, what="the answers")

    @staticmethod
    def make_archives(folder):
        with zipfile.ZipFile(os.path.join(folder, "deflated.zip"), "w", zipfile.ZIP_DEFLATED) as archive:
            archive.write(os.path.join(folder, "complete-2dd.d88"), "disks/complete-2dd.d88")
            archive.write(os.path.join(folder, "damaged.d88"), "damaged.d88")
            archive.writestr("readme.txt", b"two disks")
        with open(os.path.join(folder, "complete-2dd.d88"), "rb") as f:
            data = f.read()
        with open(os.path.join(folder, "complete-2dd.d88.gz"), "wb") as f:
            f.write(gzip.compress(data, mtime=0))

    def member_bytes(self, archive, index):
        path = os.path.join(self.images, archive)
        if archive.endswith(".gz"):
            with gzip.open(path) as f:
                return f.read()
        with zipfile.ZipFile(path) as opened:
            return opened.read(opened.infolist()[index])

    def native_member_cut(self, archive, index, unpacked):
        """d88cut on the member, unpacked as unpacking makes it, as the listing says to."""
        path = os.path.join(self.scratch.name, "member")
        with open(path, "wb") as f:
            f.write(self.member_bytes(archive, index))
        return web_support.run_in_copy([ARGS.d88cut], path, unpacked)

    @classmethod
    def tearDownClass(cls):
        cls.stack.close()
        cls.scratch.cleanup()

    @classmethod
    def choose(cls, paths):
        cls.driver.find_element("id", "images").send_keys("\n".join(paths))

    def tearDown(self):
        type(self).later_requests += web_support.requests_made(self.driver)

    def native_cut(self, name, image=None):
        return web_support.run_in_copy([ARGS.d88cut], image or os.path.join(self.images, name), name)

    def drawn_map(self, name):
        web_support.wait_for(self.driver, DRAWN_MAP, name, timeout=60, what="the map of " + name)

    def check_map(self, name, language=None, again=False):
        """The map in the page is the native d88info's (in language), drawn whole; again: drawn
        anew in other words, so that the map in the old ones may stand whole meanwhile."""
        svg = self.native_report(name, "--svg", language=language).decode("utf-8")
        # Parsed here without its style, which the page's policy would refuse.
        styles = re.findall(r"<style>.*?</style>", svg, re.DOTALL)
        unstyled = re.sub(r"<style>.*?</style>", "", svg, flags=re.DOTALL)
        same = web_support.wait_for(self.driver, SAME_MAP_AT_LAST if again else SAME_MAP, name, unstyled,
                                    timeout=120, what="the map of " + name)
        self.assertTrue(same["parsedWell"])
        self.assertIsNone(same["differs"], "the first line of the maps' outlines that differs")
        self.assertGreater(same["lines"], 100)
        # The map's style, as sheets of its own, and the page's for the record it points at.
        self.assertEqual(same["sheets"], len(styles) + 1, "the map's style sheets")
        self.assertGreater(same["rules"], 10)

    def native_report(self, name, *options, language=None):
        environment = dict(os.environ, LC_ALL="ja_JP.UTF-8", LANGUAGE="ja") if language == "ja" else None
        run = web_support.run_in_copy([ARGS.d88info] + list(options) + ["--"],
                                      os.path.join(self.images, name), name, environment=environment)
        self.assertEqual(run.exit_code, 0, run.err)
        return run.out

    def report_text(self, name, kind):
        self.driver.execute_script(OPEN_REPORT, name, kind)
        return web_support.wait_for(self.driver, REPORT_TEXT, name, kind, what="the " + kind)[0]

    def download(self, name, selector, index):
        """Clicks link index of selector in the image's section, as a person clicks;
        returns the name and bytes of the file the browser saved."""
        # One directory for every download, emptied before each: a change of the
        # browser's download directory takes effect only some time after it is asked for.
        directory = self.downloads
        for entry in os.listdir(directory):
            os.remove(os.path.join(directory, entry))
        # Headless Chromium now and then drops a download that a click asked for,
        # on any link; a link that still saves nothing after three clicks fails.
        for _ in range(3):
            self.driver.execute_script(LINK, name, selector, index).click()
            deadline = time.monotonic() + 3
            while time.monotonic() < deadline:
                entries = os.listdir(directory)
                if entries and not any(e.endswith(".crdownload") for e in entries):
                    with open(os.path.join(directory, entries[0]), "rb") as f:
                        return entries[0], f.read()
                time.sleep(0.02)
        self.fail("%s: link %d of %s saved nothing" % (name, index, selector))

    def check_run_shown(self, name, disk, native, driver=None):
        shown = (driver or self.driver).execute_script(SHOWN, name, disk)
        self.assertEqual(shown["out"], native.out.decode("cp932"), "standard output")
        self.assertEqual(shown["err"], native.err.decode("cp932"), "standard error")
        self.assertEqual(shown["exit"], native.exit_code, "exit status")
        for row in shown["rows"]:
            data = native.files.get(row["name"])
            if data is None:
                self.assertIsNone(row["sha256"], row["name"] + " is offered but was not cut")
            else:
                self.assertEqual(row["size"], "{:,} bytes".format(len(data)), row["name"])
                self.assertEqual(row["sha256"], hashlib.sha256(data).hexdigest(), row["name"])
        self.assertEqual(sorted(r["name"] for r in shown["rows"] if r["sha256"]), sorted(native.files))
        # The files' fingerprint, as d88info gives it: the SHA-256 of their
        # lines as sha256sum prints them, in the order d88cut cuts them.
        lines = "".join("%s  %s\n" % (hashlib.sha256(native.files[file]).hexdigest(), file)
                        for file in PLANNED_FILES if file in native.files)
        expected = hashlib.sha256(lines.encode()).hexdigest() if lines and disk == 0 else None
        self.assertEqual(shown["fingerprint"], expected, "the files' fingerprint")

    def check_downloads(self, name, disk, native, stem=None):
        run = '.run[data-disk="%d"] ' % disk
        names = self.driver.execute_script(LINKS, name, run + "table.files a[download]")
        self.assertEqual(sorted(names), sorted(native.files))
        for index, file_name in enumerate(names):
            saved, data = self.download(name, run + "table.files a[download]", index)
            self.assertEqual(saved, file_name)
            self.assertEqual(data, native.files[file_name], file_name)
        zips = self.driver.execute_script(LINKS, name, run + "a.zip")
        if not native.files:
            self.assertEqual(zips, [])
            return
        stem = stem or os.path.splitext(name)[0]
        self.assertEqual(zips, [stem + ("" if disk == 0 else "-disk%d" % disk) + ".zip"])
        saved, data = self.download(name, run + "a.zip", 0)
        with zipfile.ZipFile(io.BytesIO(data)) as archive:
            self.assertIsNone(archive.testzip())
            self.assertEqual(archive.namelist(), [f for f in PLANNED_FILES if f in native.files],
                             "the members, in the order d88cut cuts them")
            self.assertEqual({m: archive.read(m) for m in archive.namelist()}, native.files)
        path = os.path.join(self.scratch.name, "check.zip")
        with open(path, "wb") as f:
            f.write(data)
        unzip = subprocess.run(["unzip", "-t", path], capture_output=True, text=True)
        self.assertEqual(unzip.returncode, 0, unzip.stdout + unzip.stderr)

    def test_each_image_answered_as_the_native_programs_answer(self):
        for name in IMAGES:
            with self.subTest(image=name):
                native = self.native_cut(name)
                self.check_run_shown(name, 0, native)
                self.assertEqual(self.report_text(name, "listing"),
                                 self.native_report(name).decode("utf-8"))
                self.assertEqual(self.report_text(name, "json"),
                                 self.native_report(name, "--json").decode("utf-8"))

    def test_each_download_is_what_the_native_programs_write(self):
        for name in IMAGES:
            with self.subTest(image=name):
                self.check_downloads(name, 0, self.native_cut(name))
                for kind, options, selector in (("svg", ["--svg"], "figure.map a[download]"),
                                                ("listing", [], "details.listing a[download]"),
                                                ("json", ["--json"], "details.json a[download]")):
                    saved, data = self.download(name, selector, 0)
                    self.assertEqual(data, self.native_report(name, *options), kind)

    def test_each_map_is_drawn_inline_as_the_native_d88info_draws_it(self):
        for name in IMAGES:
            with self.subTest(image=name):
                self.check_map(name)

    def test_the_map_of_the_hostile_image_is_drawn_whole_when_asked(self):
        if not self.driver.execute_script(SECTION, HOSTILE):
            self.choose([os.path.join(self.images, HOSTILE)])
            web_support.wait_for(self.driver, SECTION, HOSTILE, timeout=30, what="the hostile image")
        # Its map is megabytes: drawn only when asked for, then a piece at a time. The button
        # that asks for it stays through a change of language, and a change while it is drawn
        # has it drawn again in the new words.
        for code in ("ja", "en"):
            self.driver.find_element("css selector", 'button[data-language="%s"]' % code).click()
        self.driver.execute_script(IN_SECTION + "section.querySelector('figure.map button').click();",
                                   HOSTILE)
        self.driver.find_element("css selector", 'button[data-language="ja"]').click()
        try:
            self.check_map(HOSTILE, language="ja", again=True)
        finally:
            self.driver.find_element("css selector", 'button[data-language="en"]').click()
        self.check_map(HOSTILE, again=True)

    def test_an_answer_that_comes_after_the_language_changed_is_said_in_the_new_one(self):
        before = self.driver.execute_script("return document.querySelectorAll('section.image').length")
        self.choose([os.path.join(self.images, HOSTILE)])
        self.driver.find_element("css selector", 'button[data-language="ja"]').click()
        try:
            web_support.wait_for(self.driver, "return document.querySelectorAll('section.image').length > %d"
                                 % before, timeout=30, what="the hostile image's answer")
            web_support.wait_for(self.driver, NEWEST_LISTING_STARTS, "イメージ ", timeout=30,
                                 what="its listing in Japanese")
        finally:
            self.driver.find_element("css selector", 'button[data-language="en"]').click()
        web_support.wait_for(self.driver, NEWEST_LISTING_STARTS, "Image ", timeout=30,
                             what="its listing in English again")

    def test_every_digest_is_shown_where_the_page_has_no_web_crypto(self):
        if ARGS.form != "split":
            self.skipTest("the single file is opened from disk, a secure context")
        # Plain HTTP from a host that is not this one: no secure context.
        url = type(self).base.replace("127.0.0.1", "d88cut.test") + "index.html"
        with web_support.browser(arguments=["--host-resolver-rules=MAP d88cut.test 127.0.0.1"]) as driver:
            web_support.open_page(driver, url)
            self.assertEqual(driver.execute_script(
                "return [window.isSecureContext, !!(self.crypto && self.crypto.subtle)]"), [False, False])
            names = ["complete-2dd.d88", "marked.d88", "two-disks.d88"]
            driver.find_element("id", "images").send_keys(
                "\n".join(os.path.join(self.images, name) for name in names))
            web_support.wait_for(driver, "return document.querySelectorAll('section.image').length === 3",
                                 timeout=30, what="the answers")
            for name in names:
                self.check_run_shown(name, 0, self.native_cut(name), driver)
            driver.execute_script(IN_SECTION + "section.querySelector('.other-disk button').click();",
                                  "two-disks.d88")
            web_support.wait_for(driver, IN_SECTION + "return !!section.querySelector('.run[data-disk=\"1\"]');",
                                 "two-disks.d88", what="the run on disk 1")
            self.check_run_shown("two-disks.d88", 1, self.native_cut(
                "two-disks.d88", os.path.join(self.images, "reference", "two-disks-disk1.d88")), driver)

    def test_zy_a_cleared_result_gives_back_its_downloads(self):
        name = "to-clear.d88"
        shutil.copyfile(os.path.join(self.images, "complete-2dd.d88"), os.path.join(self.images, name))
        self.choose([os.path.join(self.images, name)])
        web_support.wait_for(self.driver, SECTION, name, what="the answer to clear")
        # A link's object URL is made once it is reached (here, focused).
        urls = self.driver.execute_script(IN_SECTION + """
            for (const details of section.querySelectorAll('details')) details.open = true;
            const links = Array.from(section.querySelectorAll('a[download]'));
            for (const link of links) link.focus();
            return links.map((a) => a.href);""", name)
        self.assertEqual(len(urls), 6 + 1 + 3, "the files, the zip, the map, the listing and the JSON")
        self.assertTrue(all(url.startswith("blob:") for url in urls), urls)
        self.assertTrue(set(urls) <= set(self.driver.execute_script(LIVE_URLS)))
        self.driver.execute_script(IN_SECTION + "section.querySelector('button.clear-result').click();", name)
        self.assertIsNone(self.driver.execute_script(SECTION, name))
        self.assertEqual(set(urls) & set(self.driver.execute_script(LIVE_URLS)), set(),
                         "object URLs left after the clearing")
        # All the rest at once: what stays is the worker's own script; the
        # chooser has the focus for what comes next.
        self.assertGreater(len(self.driver.execute_script(LIVE_URLS)), 20)
        self.driver.find_element("id", "clear-results").click()
        self.assertEqual(self.driver.execute_script(
            "return [document.querySelectorAll('section.image').length, document.activeElement.id,"
            " document.getElementById('clear-results').hidden]"), [0, "images", True])
        self.assertEqual(len(self.driver.execute_script(LIVE_URLS)), 1, "the worker's script alone")

    def test_markup_in_names_stays_text(self):
        self.assertEqual(self.driver.title, "d88cut")
        self.drawn_map(MARKUP_NAME)
        found = self.driver.execute_script(
            IN_SECTION + """
            const map = section.querySelector('.map-box').shadowRoot;
            return {
              injected: document.querySelectorAll('img[src="x"], script:not([id]):not([src])').length,
              scripts: document.scripts.length,
              heading: section.querySelector('h2').textContent,
              inMap: map.querySelectorAll('img, script, foreignObject').length,
              diskName: Array.from(map.querySelectorAll('text'), (t) => t.textContent)
                  .some((text) => text.includes('</text><script>')),
            };""", MARKUP_NAME)
        self.assertEqual(found["heading"], MARKUP_NAME)
        self.assertEqual(found["injected"], 1 if ARGS.form == "single" else 0)  # the page's own script
        # The page's script and its catalogs' data, and in the single file the worker's and the module's.
        self.assertEqual(found["scripts"], 4 if ARGS.form == "single" else 2)
        self.assertEqual(found["inMap"], 0, "markup in the map's names made elements")
        self.assertTrue(found["diskName"], "the disk name of markup is the map's text")
        listing = self.report_text(MARKUP_NAME, "listing")
        self.assertIn('"</text><script>"', listing)

    def test_a_program_on_another_disk_is_cut_from_there_when_asked(self):
        # The offer stands right under the answer, where it is read.
        self.assertEqual(self.driver.execute_script(
            IN_SECTION + "return section.querySelector('.answer').nextElementSibling.className;",
            "two-disks.d88"), "other-disk")
        self.driver.execute_script(IN_SECTION +
                                   "section.querySelector('.other-disk button').click();", "two-disks.d88")
        web_support.wait_for(self.driver, IN_SECTION + "return !!section.querySelector('.run[data-disk=\"1\"]');",
                             "two-disks.d88", what="the run on disk 1")
        # The focus on what it cut; its table in d88cut's order, each file with its verdict.
        self.assertEqual(self.driver.execute_script(
            "return [document.activeElement.tagName, document.activeElement.textContent]"),
            ["H4", "The files cut from disk 1"])
        shown = self.driver.execute_script(SHOWN, "two-disks.d88", 1)
        self.assertEqual([(r["name"], r["verdict"]) for r in shown["rows"]], [(f, "cut") for f in PLANNED_FILES])
        # What d88cut itself makes of disk 1 as a file of its own.
        native = self.native_cut("two-disks.d88",
                                 os.path.join(self.images, "reference", "two-disks-disk1.d88"))
        self.assertEqual(sorted(native.files), sorted(web_support.FILE_NAMES))
        self.check_run_shown("two-disks.d88", 1, native)
        self.check_downloads("two-disks.d88", 1, native)

    def test_each_member_is_answered_as_the_native_programs_answer_it_unpacked(self):
        contents = {}
        for archive in ("deflated.zip", "complete-2dd.d88.gz", "sjis-names.zip"):
            document = json.loads(self.native_report(archive, "--json"))
            contents[archive] = [m for m in document["contents"]["members"] if m["kind"] == "image"]
            listing = self.native_report(archive).decode("utf-8")
            contents[archive + " listing"] = listing
        for archive, index, unpacked in MEMBERS:
            name = archive + "!" + unpacked
            with self.subTest(member=name):
                native = self.native_member_cut(archive, index, unpacked)
                self.assertTrue(native.files)
                self.check_run_shown(name, 0, native)
                stem = os.path.splitext(archive)[0] + "-" + os.path.splitext(os.path.basename(unpacked))[0]
                self.check_downloads(name, 0, native, stem=stem)
                # Its reports are those of the native d88info's for the member.
                member = next(m for m in contents[archive] if m["member"] == unpacked)
                self.assertEqual(json.loads(self.report_text(name, "json")), member["report"])
                listing = self.report_text(name, "listing")
                self.assertIn(listing, contents[archive + " listing"])
                # Said where it came from, and how to unpack it for d88cut.
                said = self.driver.execute_script(IN_SECTION + """
                    return [section.querySelector('.member-of').textContent,
                            section.querySelector('.unpack').textContent];""", name)
                self.assertEqual(said[0], "From the archive " + archive)
                self.assertEqual(said[1], listing.splitlines()[-1])
                self.assertIn(member["unpack"], said[1])

    def test_a_file_that_is_no_image_says_what_it_is_first_and_shows_no_files(self):
        cases = [
            ("deflated.zip", "Not a D88 image: a ZIP archive, whose members follow.",
             ["deflated.zip!disks/complete-2dd.d88: a D88 image: its answer follows",
              "deflated.zip!damaged.d88: a D88 image: its answer follows",
              "deflated.zip!readme.txt: not a D88 image: the file is shorter than a disk header (688 bytes)"]),
            ("disks.lzh", "Not a D88 image: an LZH archive. d88info here reads no LZH archive: the native "
             "d88info does, or unpack it first, e.g. bsdtar -xf disks.lzh", []),
            ("not-an-image.bin", None, None),
        ]
        for name, lead, members in cases:
            with self.subTest(file=name):
                shown = self.driver.execute_script(IN_SECTION + """
                    const lead = section.querySelector('.answer .not-d88');
                    return {first: section.querySelector('.answer').firstElementChild.nextElementSibling === lead,
                            lead: lead.textContent,
                            files: section.querySelectorAll('table.files tr').length,
                            members: Array.from(section.querySelectorAll('ul.members li'), (li) => li.textContent)};
                    """, name)
                self.assertTrue(shown["first"], "what it is, first under the heading")
                self.assertEqual(shown["files"], 0, "no file is offered")
                if lead is None:
                    native = json.loads(self.native_report(name, "--json"))
                    self.assertEqual(shown["lead"], "Not a D88 image: " + native["not_d88"] + ".")
                else:
                    self.assertEqual(shown["lead"], lead)
                    self.assertEqual(shown["members"], members)

    def test_results_come_in_the_order_chosen_under_their_summary(self):
        members = {archive: [archive + "!" + unpacked for a, _, unpacked in MEMBERS if a == archive]
                   for archive in ARCHIVES}
        order = IMAGES + [name for archive in ARCHIVES for name in [archive] + members[archive]]
        headings = self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#results section.image h2'), (h) => h.textContent)")
        self.assertEqual([h for h in headings if h in order], order)
        self.assertTrue(self.status.startswith("All %d answered; the last, " % (len(IMAGES) + len(ARCHIVES))),
                        self.status)
        rows = self.driver.execute_script("""
            return Array.from(document.querySelectorAll('#summary table.summary tbody tr'), (row) =>
                Array.from(row.children, (cell) => cell.textContent));""")
        self.assertEqual([row[1] for row in rows][:len(order)], order)
        by_name = {row[1]: row for row in rows}
        first = str(order.index("complete-2dd.d88") + 1)
        self.assertRegex(by_name["complete-2dd.d88"][3], "^[0-9a-f]{64}$")
        for same in ("marked.d88", SHIFT_JIS_NAME, "sjis-names.zip!ゲーム.d88",
                     "complete-2dd.d88.gz!complete-2dd.d88"):
            self.assertEqual(by_name[same][3], "same files as " + first, same)
        self.assertEqual(by_name["marked.d88"][2], "6 of 6 cut, 1 with marks")
        self.assertEqual(by_name["deflated.zip"][2], "not D88: ZIP archive")

    def test_a_marked_file_says_so_where_its_verdict_is_and_in_the_map(self):
        shown = self.driver.execute_script(SHOWN, "marked.d88", 0)
        verdicts = {row["name"]: row["verdict"] for row in shown["rows"]}
        self.assertEqual(verdicts["PROG"], "cut; R 3 is marked: deleted data; R 5 is marked: data CRC error")
        self.assertEqual(verdicts["DATA"], "cut")
        self.drawn_map("marked.d88")
        ticks = self.driver.execute_script(IN_SECTION + """
            const map = section.querySelector('.map-box').shadowRoot;
            return Array.from(map.querySelectorAll('g.verdict'), (g) => g.dataset.file + ' ' + g.firstChild.getAttribute('class'));
            """, "marked.d88")
        self.assertEqual(ticks, ["PROG mark-cut-marked"] + [f + " mark-cut" for f in PLANNED_FILES[1:]])

    def test_the_map_says_what_a_record_is_where_it_is_pointed_at_or_reached_by_keyboard(self):
        self.drawn_map("complete-2dd.d88")
        box = self.driver.execute_script(IN_SECTION + """
            const box = section.querySelector('.map-box');
            box.scrollIntoView(); box.focus(); return box;""", "complete-2dd.d88")
        titles = self.driver.execute_script("""
            return Array.from(arguments[0].shadowRoot.querySelectorAll('title'), (t) => t.parentElement)
                .filter((e) => e.localName !== 'svg').map((e) => Array.from(e.children).find((c) => c.localName === 'title').textContent);""",
                                            box)
        self.assertGreater(len(titles), 20)
        details = IN_SECTION + "return section.querySelector('.map-details').textContent;"
        for step in range(3):
            ActionChains(self.driver).send_keys(Keys.ARROW_RIGHT).perform()
            self.assertEqual(self.driver.execute_script(details, "complete-2dd.d88"), titles[step])
        ActionChains(self.driver).send_keys(Keys.ARROW_LEFT).perform()
        self.assertEqual(self.driver.execute_script(details, "complete-2dd.d88"), titles[1])
        # Pointed at, a record's title is said the same.
        record = self.driver.execute_script(
            "return arguments[0].shadowRoot.querySelector('[data-track=\"20\"] .record');", box)
        ActionChains(self.driver).move_to_element(record).perform()
        self.assertTrue(self.driver.execute_script(details, "complete-2dd.d88").startswith("track 20, C 5, H 0, R "))

    def test_dumps_of_one_disk_chosen_together_are_merged_as_d88merge_merges_them(self):
        offer = web_support.wait_for(self.driver, """
            const offer = document.querySelector('#merges .merge-offer');
            return offer && offer.querySelector('p').textContent;""", timeout=30, what="the offer to merge")
        self.assertEqual(offer, ", ".join(DUMPS) + " are dumps of one disk, as d88merge tells them: merging "
                         "them takes each sector from the dump that holds it best.")
        self.driver.execute_script("document.querySelector('#merges .merge-offer button').click();")
        web_support.wait_for(self.driver, SECTION, MERGED, timeout=60, what="the merged image's answer")
        self.assertEqual(self.driver.execute_script(
            "return document.activeElement.textContent"), MERGED, "the focus on the merged image's result")
        # What the native d88merge makes of the same dumps, and d88cut of that.
        with tempfile.TemporaryDirectory() as scratch:
            for dump in DUMPS:
                shutil.copyfile(os.path.join(self.images, dump), os.path.join(scratch, dump))
            merged = subprocess.run([ARGS.d88merge, "--json", "-o", MERGED] + DUMPS, cwd=scratch,
                                    capture_output=True, timeout=60)
            self.assertEqual(merged.returncode, 0, merged.stderr)
            report = json.loads(merged.stdout)
            image = os.path.join(self.scratch.name, MERGED)
            shutil.copyfile(os.path.join(scratch, MERGED), image)
        native = self.native_cut(MERGED, image)
        self.assertEqual(sorted(native.files), sorted(web_support.FILE_NAMES))
        self.check_run_shown(MERGED, 0, native)
        self.check_downloads(MERGED, 0, native)
        saved, data = self.download(MERGED, "a.merged-image", 0)
        with open(image, "rb") as f:
            self.assertEqual((saved, data), (MERGED, f.read()), "the merged image, byte for byte")
        states = self.driver.execute_script(IN_SECTION + """
            return Array.from(section.querySelectorAll('table.merge tbody tr'), (row) =>
                [row.dataset.file, ...Array.from(row.querySelectorAll('td'), (cell) => cell.textContent)]);""",
                                            MERGED)
        words = {"whole": "whole", "marked": "cut, marked", "incomplete": "incomplete", "not_cut": "not cut"}
        self.assertEqual(states, [[f["name"]] + [words[state] for state in f["dumps"] + [f["merge"]]]
                                  for f in report["files"]])

    def test_a_file_gone_since_it_was_chosen_is_said_so(self):
        # The page keeps the File chosen, not its bytes: cutting from another
        # disk reads it again, and a file deleted meanwhile is said so.
        name = "vanishing.d88"
        path = os.path.join(self.images, name)
        shutil.copyfile(os.path.join(self.images, "two-disks.d88"), path)
        self.choose([path])
        web_support.wait_for(self.driver, SECTION, name, what="the answer of " + name)
        os.remove(path)
        self.driver.execute_script(IN_SECTION + "section.querySelector('.other-disk button').click();", name)
        said = web_support.wait_for(self.driver, IN_SECTION + """
            const failed = section.querySelector('.other-disk .report-failed');
            return failed && [failed.textContent, document.activeElement === failed];""", name,
                                    what="the words for a file gone")
        self.assertTrue(said[0].startswith(name + " could no longer be read"), said[0])
        self.assertTrue(said[1], "the focus on what went wrong")

    def test_words_switch_between_english_and_japanese(self):
        driver = self.driver
        self.assertEqual(driver.execute_script("return document.documentElement.lang"), "en")
        driver.find_element("css selector", 'button[data-language="ja"]').click()
        self.assertEqual(driver.execute_script("return document.documentElement.lang"), "ja")
        self.assertEqual(driver.find_element("id", "chooser-heading").text, "D88 イメージを選ぶ")
        self.assertIn("ファイル", driver.execute_script(
            "return document.querySelector('table.files th').textContent"))
        driver.find_element("css selector", 'button[data-language="en"]').click()
        self.assertEqual(driver.find_element("id", "chooser-heading").text, "Choose D88 images")

    def test_controls_are_labelled_and_reached_in_order_by_keyboard(self):
        driver = self.driver
        unnamed = driver.execute_script("""
            const unnamed = [];
            for (const input of document.querySelectorAll('input')) if (input.labels.length === 0) unnamed.push(input.id);
            for (const b of document.querySelectorAll('button, a')) if (!b.textContent.trim() && !b.getAttribute('aria-label')) unnamed.push(b.outerHTML);
            for (const map of document.querySelectorAll('.map-box')) if (!map.getAttribute('aria-label')) unnamed.push('a map');
            return unnamed;""")
        self.assertEqual(unnamed, [])
        # A click on the title starts the keyboard's walk from the top of the page.
        driver.find_element("css selector", "h1").click()
        order = []
        for _ in range(4):
            ActionChains(driver).send_keys(Keys.TAB).perform()
            order.append(driver.execute_script(
                "const e = document.activeElement; return e.id || e.dataset.language || e.tagName;"))
        self.assertEqual(order[:3], ["en", "ja", "images"], order)

    def test_a_dropped_image_is_answered_too(self):
        with open(os.path.join(self.images, "complete-2dd.d88"), "rb") as f:
            data = base64.b64encode(f.read()).decode("ascii")
        before = self.driver.execute_script("return document.querySelectorAll('section.image').length")
        self.driver.execute_script("""
            const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
            const transfer = new DataTransfer();
            transfer.items.add(new File([bytes], 'dropped.d88'));
            document.getElementById('results').dispatchEvent(
                new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));""", data)
        web_support.wait_for(self.driver, "return document.querySelectorAll('section.image').length > %d"
                             % before, what="the dropped image's answer")
        self.check_run_shown("dropped.d88", 0, web_support.run_in_copy(
            [ARGS.d88cut], os.path.join(self.images, "complete-2dd.d88"), "dropped.d88"))

    def test_the_hostile_image_finishes_in_time_and_the_page_answers_meanwhile(self):
        driver = self.driver
        driver.execute_script("""
            window.timed = {};
            document.addEventListener('change', () => { timed.chosen = performance.now(); },
                                      {capture: true, once: true});
            new MutationObserver((records, observer) => {
              if (records.some((r) => Array.from(r.addedNodes).some((n) => n.matches && n.matches('section.image')))) {
                timed.shown = performance.now();
                observer.disconnect();
              }
            }).observe(document.getElementById('results'), {childList: true});
            window.gaps = {last: performance.now(), most: 0};
            window.beat = setInterval(() => {
              const now = performance.now();
              gaps.most = Math.max(gaps.most, now - gaps.last);
              gaps.last = now;
            }, 10);""")
        before = driver.execute_script("return document.querySelectorAll('section.image').length")
        self.choose([os.path.join(self.images, HOSTILE)])
        web_support.wait_for(driver, "return document.getElementById('status').classList.contains('busy')",
                             what="the busy status")
        # Input is answered while the worker works.
        driver.find_element("css selector", 'button[data-language="ja"]').click()
        switched = driver.execute_script(
            "return [document.documentElement.lang, document.getElementById('status').classList.contains('busy')]")
        driver.find_element("css selector", 'button[data-language="en"]').click()
        web_support.wait_for(driver, "return document.querySelectorAll('section.image').length > %d" % before,
                             timeout=30, what="the hostile image's answer")
        took = driver.execute_script("return timed.shown - timed.chosen")
        most_gap = driver.execute_script("clearInterval(window.beat); return gaps.most;")
        self.assertEqual(switched, ["ja", True], "the language switched while the image was worked on")
        self.assertLess(took, 2000, "ms from choosing the hostile image to its answer")
        self.assertLess(most_gap, 250, "ms the page's thread was held at most")
        native = self.native_cut(HOSTILE)
        self.check_run_shown(HOSTILE, 0, native)

    def test_the_policy_allows_no_connection(self):
        policy = self.driver.execute_script(
            "return document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]').content")
        directives = dict(d.strip().split(" ", 1) for d in policy.split(";"))
        self.assertEqual(directives["default-src"], "'none'")
        # The split site fetches its own .wasm from where it came, nothing else.
        self.assertEqual(directives["connect-src"], "'none'" if ARGS.form == "single" else "'self'")
        self.assertEqual(directives["worker-src"], "blob:")
        self.assertNotIn("unsafe-inline", policy)
        self.assertNotIn("unsafe-eval'", policy.replace("'wasm-unsafe-eval'", ""))

    def test_zz_no_request_leaves_the_page_after_it_has_loaded(self):
        later = type(self).later_requests + web_support.requests_made(self.driver)
        self.assertEqual(web_support.leaving(later), [])
        loaded = web_support.leaving(type(self).load_requests)
        if ARGS.form == "single":
            self.assertEqual(loaded, [])
        else:
            self.assertTrue(loaded)
            self.assertEqual([u for u in loaded if not u.startswith(type(self).base)], [])
        errors = [e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]
        self.assertEqual(errors, [])


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--form", choices=["single", "split"], required=True)
    parser.add_argument("--web", required=True, help="the emscripten build tree")
    parser.add_argument("--d88cut", required=True)
    parser.add_argument("--d88info", required=True)
    parser.add_argument("--d88merge", required=True)
    parser.add_argument("--make-images", required=True)
    ARGS, rest = parser.parse_known_args()
    for name in ("web", "d88cut", "d88info", "d88merge", "make_images"):
        setattr(ARGS, name, os.path.abspath(getattr(ARGS, name)))
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
