#!/usr/bin/env python3
"""The page's times in headless Chromium, for scripts/bench: how long the
module takes to be ready, and how long after choosing an image its answer
is shown (the median of several choices), for each image given, in each form
of the page. Prints one row per measure; asserts nothing.

  web_bench.py WEB_BUILD TIMES IMAGE...
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import web_support  # noqa: E402


def measure(driver, url, images, times):
    web_support.open_page(driver, url)
    rows = [("module ready (ms after navigation)", int(driver.execute_script(
        "return document.body.dataset.readyMs")), "")]
    for image in images:
        shown, worked = [], []
        for _ in range(times):
            count = driver.execute_script("return document.querySelectorAll('section.image').length")
            driver.find_element("id", "images").send_keys(image)
            web_support.wait_for(driver, "return document.querySelectorAll('section.image').length > %d"
                                 % count, timeout=60, what="the answer")
            section = driver.execute_script("return document.querySelector('section.image').dataset")
            shown.append(int(section["ms"]))
            worked.append(int(section["workerMs"]))
            driver.execute_script("document.getElementById('results').replaceChildren()")
        rows.append(("%s answered (ms, median of %d)" % (os.path.basename(image), times),
                     int(statistics.median(shown)), "worker %d" % statistics.median(worked)))
    return rows


def main():
    web = os.path.abspath(sys.argv[1])
    times = int(sys.argv[2])
    images = [os.path.abspath(path) for path in sys.argv[3:]]
    with web_support.browser() as driver:
        for form, url in (("single", "file://" + os.path.join(web, "d88cut.html")),):
            for what, value, note in measure(driver, url, images, times):
                print("%-8s %-48s %8d   %s" % (form, what, value, note))
    with web_support.serve(os.path.join(web, "site")) as base, web_support.browser() as driver:
        for what, value, note in measure(driver, base + "index.html", images, times):
            print("%-8s %-48s %8d   %s" % ("split", what, value, note))


if __name__ == "__main__":
    main()
