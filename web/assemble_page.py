#!/usr/bin/env python3
"""Puts the page together in its two forms, from the page's sources, its
scripts as esbuild bundled them, and the module that emscripten linked:

  site/         index.html, page.js, worker.js, style.css, d88cut-web.js and
                d88cut-web.wasm, for serving;
  d88cut.html   one file holding all of it, the .wasm gzipped and in base64
                (the page unpacks it with the browser's own gzip), that
                works opened from disk, where a browser fetches nothing.

Both carry the page's catalogs (page_words.py) as a JSON data block that
the page reads, and that no policy needs to allow: it does not run.

Each form says in its Content-Security-Policy what it may load: its own
scripts and style, and no connection at all (the split site fetches its own
.wasm, from where it was served, and nothing else). The worker is made from
a blob: URL in both, so that the page's policy binds it too.
"""
import argparse
import base64
import gzip
import hashlib
import os
import re
import shutil
import sys


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def source_hash(text):
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    return "'sha256-" + base64.b64encode(digest).decode("ascii") + "'"


def policy(script, worker, connect, style):
    return "; ".join([
        "default-src 'none'",
        "script-src " + script + " 'wasm-unsafe-eval'",
        "worker-src " + worker,
        "connect-src " + connect,
        "style-src " + style,
        "img-src blob:",
        "base-uri 'none'",
        "form-action 'none'",
    ])


def inline_safe(name, text):
    """Text that can stand inside a <script> or <style> element as it is."""
    if re.search(r"</(script|style)|<!--", text, re.IGNORECASE):
        sys.exit("assemble_page.py: %s holds markup that would end its element early" % name)
    return text


def fill(template, values):
    def value(match):
        key = match.group(1)
        if key not in values:
            sys.exit("assemble_page.py: index.html names {{%s}}, which nothing fills" % key)
        return values[key]
    return re.sub(r"\{\{([A-Z_]+)\}\}", value, template)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sources", required=True, help="index.html and style.css")
    parser.add_argument("--words", required=True, help="the page's catalogs, as page_words.py made them")
    parser.add_argument("--bundles", required=True, help="page.js and worker.js, bundled")
    parser.add_argument("--module", required=True, help="the module's .js, its .wasm beside it")
    parser.add_argument("--version", required=True)
    parser.add_argument("--site", required=True)
    parser.add_argument("--single", required=True)
    args = parser.parse_args()

    template = read(os.path.join(args.sources, "index.html"))
    page = read(os.path.join(args.bundles, "page.js"))
    worker = read(os.path.join(args.bundles, "worker.js"))
    style = read(os.path.join(args.sources, "style.css"))
    words = ('<script type="application/json" id="d88cut-words">' +
             inline_safe("the page's catalogs", read(args.words)) + "</script>")
    module = read(args.module)
    wasm_path = re.sub(r"\.js$", ".wasm", args.module)
    with open(wasm_path, "rb") as f:
        wasm = f.read()

    os.makedirs(args.site, exist_ok=True)
    for name, text in (("page.js", page), ("worker.js", worker), ("style.css", style)):
        write(os.path.join(args.site, name), text)
    shutil.copyfile(args.module, os.path.join(args.site, "d88cut-web.js"))
    shutil.copyfile(wasm_path, os.path.join(args.site, "d88cut-web.wasm"))
    write(os.path.join(args.site, "index.html"), fill(template, {
        "VERSION": args.version,
        "POLICY": policy("'self'", "blob:", "'self'", "'self'"),
        "STYLE": '<link rel="stylesheet" href="style.css">',
        "WORDS": words,
        "PARTS": "",
        "SCRIPT": '<script src="page.js"></script>',
    }))

    worker_source = inline_safe("the worker", module + "\n" + worker)
    page = inline_safe("page.js", page)
    style = inline_safe("style.css", style)
    parts = ('<script type="text/plain" id="d88cut-worker-source">' + worker_source + "</script>\n"
             '<script type="text/plain" id="d88cut-wasm-gzip">' +
             base64.b64encode(gzip.compress(wasm, 9, mtime=0)).decode("ascii") + "</script>")
    write(args.single, fill(template, {
        "VERSION": args.version,
        "POLICY": policy(source_hash(page), "blob:", "'none'", source_hash(style)),
        "STYLE": "<style>" + style + "</style>",
        "WORDS": words,
        "PARTS": parts,
        "SCRIPT": "<script>" + page + "</script>",
    }))


if __name__ == "__main__":
    main()
