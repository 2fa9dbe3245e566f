#!/usr/bin/env python3
"""The page's figures in headless Chromium, for scripts/bench, measured from
outside the page: a script that DevTools puts into the page before its own
notes when each message of the worker arrives, when an image is chosen in the
file chooser, when its answer is put into the document, and every task that
held the page's thread for 50 ms or more; the memory is that of Chromium's
renderer processes, read from /proc. Prints one row per measure with its target and
verdict; asserts nothing.

  web_bench.py --web WEB_BUILD --d88cut D88CUT --d88info D88INFO --times N
               --sample SAMPLE --hostile IMAGE... --large-map IMAGE --padded IMAGE

For each hostile image the native programs do the same work as the page
(d88cut, and d88info's listing, JSON and map), each in a directory of its
own, and the page's answer is set beside their sum, in pairs.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import web_support  # noqa: E402

# What the benchmark watches, put into each document before the page's own
# script runs (Page.addScriptToEvaluateOnNewDocument).
TAPS = r"""
(() => {
  const taps = {messages: [], chosen: [], shown: [], longTasks: []};
  Object.defineProperty(window, 'benchTaps', {value: taps});
  const Native = window.Worker;
  window.Worker = function (...args) {
    const worker = new Native(...args);
    worker.addEventListener('message', (event) => {
      taps.messages.push({type: String(event.data && event.data.type), at: performance.now()});
    });
    return worker;
  };
  window.Worker.prototype = Native.prototype;
  document.addEventListener('change', (event) => {
    if (event.target && event.target.id === 'images') taps.chosen.push(performance.now());
  }, true);
  new MutationObserver((records) => {
    for (const record of records) {
      for (const node of record.addedNodes) {
        if (node.nodeType === 1 && node.matches('section.image')) taps.shown.push(performance.now());
      }
    }
  }).observe(document, {childList: true, subtree: true});
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      taps.longTasks.push({start: entry.startTime, duration: entry.duration});
    }
  }).observe({type: 'longtask', buffered: true});
})();
"""

SHOWN = "return window.benchTaps.shown.length"
LONGEST_SINCE = """
const since = arguments[0];
return Math.max(0, ...window.benchTaps.longTasks.filter((t) => t.start + t.duration >= since)
                                               .map((t) => t.duration));
"""
CLEAR = """
const all = document.getElementById('clear-results');
if (all) all.click(); else document.getElementById('results').replaceChildren();
"""
# The map of the newest answer, asked for; done once it stands whole.
DRAW_MAP = """
const figure = document.querySelector('section.image figure.map');
const button = figure.querySelector('button');
const at = performance.now();
if (button) button.click();
return at;
"""
MAP_DRAWN = """
const figure = document.querySelector('section.image figure.map');
if (figure.querySelector('img')) return figure.querySelector('img').complete;
const box = figure.querySelector('.map-box');
return !!box && !!box.shadowRoot && figure.getAttribute('aria-busy') !== 'true';
"""
# Two frames after the map was drawn, so that its style, layout and paint are in the tally.
FRAMES = """
const done = arguments[arguments.length - 1];
requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 0)));
"""


def open_page(driver, url):
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": TAPS})
    driver.get(url)
    web_support.wait_for(driver, "return window.benchTaps.messages.length > 0 && "
                         "!document.getElementById('images').disabled", what="the module")
    return driver.execute_script("return window.benchTaps.messages[0].at")


def choose(driver, image):
    """Chooses image and waits for its answer: (ms from the choice to the
    worker's reply, ms to the answer in the document, longest task meanwhile)."""
    shown = driver.execute_script(SHOWN)
    replies = driver.execute_script("return window.benchTaps.messages.length")
    driver.find_element("id", "images").send_keys(image)
    web_support.wait_for(driver, "return window.benchTaps.shown.length > %d" % shown, timeout=120,
                         what="the answer of " + os.path.basename(image))
    chosen, reply, answered = driver.execute_script(
        "const t = window.benchTaps; return [t.chosen[t.chosen.length - 1], "
        "t.messages[%d].at, t.shown[t.shown.length - 1]]" % replies)
    driver.execute_async_script(FRAMES)
    return reply - chosen, answered - chosen, driver.execute_script(LONGEST_SINCE, chosen)


def chromium_kib(driver):
    """Proportional set size in KiB of Chromium's renderer processes, where
    the page and its worker run (a spare renderer among them, at times)."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
            except OSError:
                continue
            children.setdefault(parent, []).append(int(entry))
    total, todo = 0, list(children.get(driver.service.process.pid, []))
    while todo:
        pid = todo.pop()
        todo += children.get(pid, [])
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                if b"--type=renderer" not in f.read():
                    continue
            with open("/proc/%d/smaps_rollup" % pid) as f:
                total += sum(int(line.split()[1]) for line in f if line.startswith("Pss:"))
        except OSError:
            pass
    return total


def at_rest(driver, seconds=5):
    time.sleep(seconds)
    return chromium_kib(driver)


def native_ms(args, image):
    """The native programs' time for the page's work on image: d88cut, and
    d88info's three reports, each run in a directory of its own."""
    took = 0.0
    name = os.path.basename(image)
    for command in ([args.d88cut], [args.d88info, "--"], [args.d88info, "--json", "--"],
                    [args.d88info, "--svg", "--"]):
        with tempfile.TemporaryDirectory() as scratch:
            os.symlink(image, os.path.join(scratch, name))
            started = time.perf_counter()
            subprocess.run(command + [name], cwd=scratch, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            took += time.perf_counter() - started
    return took * 1000


def verdict(value, limit):
    return "within" if value <= limit else "OVER"


def row(form, what, value, note=""):
    print("%-7s %-52s %9s   %s" % (form, what, value, note))


def measure(form, driver, url, args):
    ready = open_page(driver, url)
    row(form, "module ready (ms after navigation)", "%.0f" % ready)
    sample = [choose(driver, args.sample) for _ in range(args.times)]
    shown = statistics.median(s[1] for s in sample)
    row(form, "sample answered (ms after choosing, median)", "%.0f" % shown,
        "worker's reply at %.0f; target 25: %s" % (statistics.median(s[0] for s in sample),
                                                   verdict(shown, 25)))
    # Each answer paired with a native run of the same work, the order
    # alternating within the pairs, so that the load of the machine falls
    # on both alike; the ratio is the median of the pairs' ratios.
    for image in args.hostile:
        runs, natives, ratios = [], [], []
        for pair in range(args.times):
            if pair % 2:
                runs.append(choose(driver, image))
                natives.append(native_ms(args, image))
            else:
                natives.append(native_ms(args, image))
                runs.append(choose(driver, image))
            ratios.append(runs[-1][1] / natives[-1])
            driver.execute_script(CLEAR)
        shown = statistics.median(r[1] for r in runs)
        ratio = statistics.median(ratios)
        row(form, "%s answered (ms, median)" % os.path.basename(image), "%.0f" % shown,
            "native %.0f, %.2fx (target 1.5x: %s); slowest %.0f (2 s: %s); longest task %.0f"
            % (statistics.median(natives), ratio, verdict(ratio, 1.5), max(r[1] for r in runs),
               verdict(max(r[1] for r in runs), 2000), max(r[2] for r in runs)))
    choose(driver, args.large_map)
    at = driver.execute_script(DRAW_MAP)
    web_support.wait_for(driver, MAP_DRAWN, timeout=120, what="the map")
    drawn = driver.execute_script("return performance.now()") - at
    driver.execute_async_script(FRAMES)
    longest = driver.execute_script(LONGEST_SINCE, at)
    row(form, "%s map drawn (ms)" % os.path.basename(args.large_map), "%.0f" % drawn,
        "longest task %.0f ms (target 100: %s)" % (longest, verdict(longest, 100)))
    driver.execute_script(CLEAR)


def measure_memory(form, driver, url, args):
    """Chromium's memory at rest on the page just loaded, then after 20
    answers of an image of 100 MiB, then with their results cleared."""
    open_page(driver, url)
    before = at_rest(driver)
    for _ in range(20):
        choose(driver, args.padded)
    after = at_rest(driver)
    worth = os.path.getsize(args.padded) / 1024
    held = (after - before) / worth
    row(form, "20 images of %d MiB: memory at rest (MiB)" % (worth / 1024), "%.0f" % (after / 1024),
        "%.0f before them: %.2f images' worth more (target 2: %s)"
        % (before / 1024, held, verdict(held, 2)))
    driver.execute_script(CLEAR)
    cleared = at_rest(driver)
    row(form, "the same, their results cleared (MiB)", "%.0f" % (cleared / 1024),
        "%.2f images' worth more than before them" % ((cleared - before) / worth))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", required=True, type=os.path.abspath)
    parser.add_argument("--d88cut", required=True, type=os.path.abspath)
    parser.add_argument("--d88info", required=True, type=os.path.abspath)
    parser.add_argument("--times", type=int, default=5)
    parser.add_argument("--sample", required=True, type=os.path.abspath)
    parser.add_argument("--hostile", required=True, nargs="+", type=os.path.abspath)
    parser.add_argument("--large-map", required=True, type=os.path.abspath)
    parser.add_argument("--padded", required=True, type=os.path.abspath)
    parser.add_argument("--forms", default="single,split")
    args = parser.parse_args()
    forms = args.forms.split(",")
    single = "file://" + os.path.join(args.web, "d88cut.html")
    for what in (measure, measure_memory):
        if "single" in forms:
            with web_support.browser() as driver:
                what("single", driver, single, args)
        if "split" in forms:
            with web_support.serve(os.path.join(args.web, "site")) as base, web_support.browser() as driver:
                what("split", driver, base + "index.html", args)


if __name__ == "__main__":
    main()
