#!/usr/bin/env python3
"""The picture of the page on the sample disk (doc/web-page.png) that the
README and doc/web-page.md show.

A browser's PNG is not the same bytes from one machine to the next (fonts,
their hinting, the browser's version), so the picture cannot be compared
byte for byte as the map is. What can be checked is what the picture was
taken of: the PNG carries, in a text chunk, a digest of the page as it was
then (its size, every element with its classes, its text but the time it
took, and the map it showed). --check renders the page again and fails when
that digest or the picture's size differ, with the command that renews it;
--renew takes the picture anew.

  screenshot.py --check|--renew --web WEB_BUILD --make-sample MAKE_SAMPLE_DISK --png PNG
"""
import argparse
import hashlib
import os
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_support  # noqa: E402

WINDOW = (1366, 1500)
KEY = b"d88cut-page"

# Every element in document order with its classes, and the text shown,
# the time it took left out.
OUTLINE = """
const lines = [];
for (const e of document.body.querySelectorAll('*')) {
  if (e.closest('#status') || e.tagName === 'SCRIPT') continue;
  lines.push(e.tagName + '.' + Array.from(e.classList).join('.'));
}
const status = document.getElementById('status');
const saved = status.textContent;
status.textContent = '';
const text = document.body.innerText;
status.textContent = saved;
return lines.join('\\n') + '\\n' + text;
"""


def take(web, make_sample):
    """The screenshot and the digest of what it shows."""
    with tempfile.TemporaryDirectory() as scratch:
        image = os.path.join(scratch, "sample-2dd.d88")
        subprocess.run([make_sample, image], check=True, capture_output=True)
        svg = subprocess.run(["node", os.path.join(web, "d88info.js"), "--svg", "sample-2dd.d88"],
                             cwd=scratch, check=True, capture_output=True).stdout
        with web_support.browser(window=WINDOW) as driver:
            web_support.open_page(driver, "file://" + os.path.join(web, "d88cut.html"))
            driver.find_element("id", "images").send_keys(image)
            web_support.wait_for(driver, "const figure = document.querySelector('section.image figure.map');"
                                 " return figure && figure.querySelector('.map-box').shadowRoot &&"
                                 " figure.getAttribute('aria-busy') !== 'true'",
                                 what="the sample's answer and its map")
            driver.execute_script("document.activeElement.blur(); window.scrollTo(0, 0);")
            outline = driver.execute_script(OUTLINE)
            png = driver.get_screenshot_as_png()
    page = "%dx%d\n%s\n%s" % (WINDOW[0], WINDOW[1], hashlib.sha256(svg).hexdigest(), outline)
    return png, hashlib.sha256(page.encode("utf-8")).hexdigest()


def chunks(png):
    at = 8
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        yield kind, png[at + 8:at + 8 + length], at
        at += 12 + length


def with_digest(png, digest):
    data = KEY + b"\0" + digest.encode("ascii")
    chunk = struct.pack(">I", len(data)) + b"tEXt" + data + struct.pack(">I", zlib.crc32(b"tEXt" + data))
    end = [at for kind, _, at in chunks(png) if kind == b"IEND"][0]
    return png[:end] + chunk + png[end:]


def facts(png):
    """The picture's size and the digest it carries."""
    size, digest = None, None
    for kind, data, _ in chunks(png):
        if kind == b"IHDR":
            size = struct.unpack(">II", data[:8])
        elif kind == b"tEXt" and data.startswith(KEY + b"\0"):
            digest = data[len(KEY) + 1:].decode("ascii")
    return size, digest


def main():
    parser = argparse.ArgumentParser()
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--check", action="store_true")
    mode.add_argument("--renew", action="store_true")
    parser.add_argument("--web", required=True, type=os.path.abspath)
    parser.add_argument("--make-sample", required=True, type=os.path.abspath)
    parser.add_argument("--png", required=True, type=os.path.abspath)
    args = parser.parse_args()

    png, digest = take(args.web, args.make_sample)
    if args.renew:
        with open(args.png, "wb") as f:
            f.write(with_digest(png, digest))
        print("wrote %s (%dx%d)" % (args.png, *facts(png)[0]))
        return 0
    with open(args.png, "rb") as f:
        committed_size, committed_digest = facts(f.read())
    now_size = facts(png)[0]
    if committed_size != now_size or committed_digest != digest:
        print("FAIL: %s is not a picture of the page as it is now (size %s, now %s; page %s, now %s);"
              " renew it with\n  scripts/try-web --screenshot"
              % (os.path.basename(args.png), committed_size, now_size, committed_digest, digest),
              file=sys.stderr)
        return 1
    print("1 passed, 0 failed: %s shows the page as it is now" % os.path.basename(args.png))
    return 0


if __name__ == "__main__":
    sys.exit(main())
