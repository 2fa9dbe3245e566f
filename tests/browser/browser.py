"""Headless Chromium for the tests and the benchmark, through Debian's
chromium-driver, offline.

Nothing is downloaded: selenium is pointed at the chromedriver on PATH (or
in D88CUT_CHROMEDRIVER), which drives the chromium beside it (or the one in
D88CUT_CHROMIUM). Chromium's own calls home are turned off, since the
machines the tests run on have no network to answer them.
"""

import os
import shutil
import tempfile
from contextlib import contextmanager

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def _find(setting, names):
    path = os.environ.get(setting)
    if path:
        return path
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    raise RuntimeError(
        "%s not found: scripts/install-deps --test installs it (or set %s)" % (names[0], setting))


@contextmanager
def chromium(width, height, language="en-US", logs=False, arguments=()):
    """A headless Chromium whose window's inner size is width x height at 1x,
    asking for pages in language, with Chromium's own arguments besides; with
    logs, it keeps the browser's console and network log for the test to read."""
    profile = tempfile.mkdtemp(prefix="d88cut-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = _find("D88CUT_CHROMIUM", ["chromium", "chromium-browser"])
    for flag in ("--headless=new", "--disable-gpu", "--no-first-run", "--disable-sync",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-default-apps", "--disable-dev-shm-usage", "--hide-scrollbars",
                 "--force-device-scale-factor=1", "--lang=" + language,
                 "--user-data-dir=" + profile, "--window-size=%d,%d" % (width, height),
                 *arguments):
        options.add_argument(flag)
    options.add_experimental_option("prefs", {"intl.accept_languages": language})
    if logs:
        options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    # Chromium refuses to start as root inside its sandbox; the users the
    # tools are for are not root, and keep it.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    service = Service(executable_path=_find("D88CUT_CHROMEDRIVER", ["chromedriver"]))
    driver = webdriver.Chrome(service=service, options=options)
    try:
        driver.set_window_size(width, height)
        # The window's outer size counts its frame; make the inner one what was asked.
        inner = driver.execute_script("return [window.innerWidth, window.innerHeight];")
        driver.set_window_size(2 * width - inner[0], 2 * height - inner[1])
        yield driver
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)
