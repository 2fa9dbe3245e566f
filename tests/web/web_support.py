"""What the page's tests share: the native programs run as a user runs them,
headless Chromium driven offline by chromium-driver, and a server on
127.0.0.1 for the split site."""
import contextlib
import functools
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time

import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "browser"))
from browser import chromium  # noqa: E402

FILE_NAMES = ["PROG", "DATA", "MUS00", "MUS01", "MUS02", "MUS03"]


class Run:
    """One run of a native program: exit code, both streams, the files it left."""

    def __init__(self, exit_code, out, err, files):
        self.exit_code = exit_code
        self.out = out
        self.err = err
        self.files = files


def run_in_copy(command, image, name, *arguments, environment=None):
    """Runs command with arguments then name, in a scratch directory that holds
    a copy of image under name (a path within it, for a member unpacked), as
    the page's worker runs d88cut and d88info; the files are those it left.
    environment: the command's, when not this process's."""
    with tempfile.TemporaryDirectory() as scratch:
        os.makedirs(os.path.dirname(os.path.join(scratch, name)), exist_ok=True)
        shutil.copyfile(image, os.path.join(scratch, name))
        done = subprocess.run(list(command) + list(arguments) + [name], cwd=scratch,
                              capture_output=True, timeout=60, env=environment)
        files = {}
        for entry in sorted(os.listdir(scratch)):
            path = os.path.join(scratch, entry)
            if entry != name.split("/")[0] and os.path.isfile(path):
                with open(path, "rb") as f:
                    files[entry] = f.read()
        return Run(done.returncode, done.stdout, done.stderr, files)


def browser(window=(1366, 768), language="en-US", arguments=()):
    """Headless Chromium for the page, keeping its console and network logs."""
    return chromium(window[0], window[1], language=language, logs=True, arguments=arguments)


def wait_for(driver, script, *arguments, timeout=20.0, what="the page"):
    """Returns the script's value once it is truthy; fails after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = driver.execute_script(script, *arguments)
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("%s did not come within %.0f s: %s" % (what, timeout, script))
        time.sleep(0.02)


def open_page(driver, url):
    """Opens the page and waits until its module is ready, as a person sees
    it: the file chooser enabled, or the status line saying why not."""
    driver.get(url)
    state = wait_for(driver, """
        const status = document.getElementById('status');
        if (status.classList.contains('failed')) return 'failed';
        return !document.getElementById('images').disabled && 'ready';""", what="the module")
    if state != "ready":
        raise AssertionError("the page did not start: " +
                             driver.execute_script("return document.getElementById('status').textContent"))


def requests_made(driver):
    """The URLs the page asked for since the last call, from the browser's network log."""
    urls = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            urls.append(message["params"]["request"]["url"])
    return urls


def leaving(urls):
    """The URLs among urls that a network would carry."""
    return [url for url in urls if url.split(":", 1)[0] in ("http", "https", "ws", "wss", "ftp")]


@contextlib.contextmanager
def serve(directory):
    """The directory over HTTP on 127.0.0.1, on a port the system picks; yields its URL."""
    class Quiet(http.server.SimpleHTTPRequestHandler):
        extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                          ".wasm": "application/wasm", ".js": "text/javascript"}

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(Quiet, directory=directory))
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield "http://127.0.0.1:%d/" % server.server_address[1]
    finally:
        server.shutdown()
        server.server_close()


def allow_downloads(driver, directory):
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": directory, "eventsEnabled": False})


def wait_for_download(directory, name, timeout=10.0):
    path = os.path.join(directory, name)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        partial = [entry for entry in os.listdir(directory) if entry.endswith(".crdownload")]
        if os.path.exists(path) and not partial:
            with open(path, "rb") as f:
                return f.read()
        time.sleep(0.02)
    raise AssertionError("no download %s in %s: %s" % (name, directory, os.listdir(directory)))
