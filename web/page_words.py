#!/usr/bin/env python3
"""The page's catalogs: from the template that scripts/phrases gathers (the
phrases of d88info and of the page's own scripts) and each translator's
po/LANGUAGE.po, the translations of the page's own phrases (those the
template finds in its scripts, web/*.js), as the JSON that the page reads (page_phrases.js):

  {"ja": {"plurals": 1, "phrases": {"English": "translation",
                                    "singular": ["form", ...]}}, ...}

A phrase with no translation, or one marked fuzzy, is left out, so that
the page says it in English; the translations test holds every phrase to
its translation.

  page_words.py --pot POT --po PO... --out JSON
"""
import argparse
import json
import os
import re
import sys


def unquoted(text):
    """A PO string's text: its C escapes undone."""
    return json.loads('"' + text.replace("\\'", "'") + '"')


def entries(path):
    """Each entry of a PO file: {"msgid", "msgid_plural", "msgstr": [...],
    "references": [...], "fuzzy"}, its header aside."""
    found = []
    with open(path, encoding="utf-8") as f:
        blocks = f.read().split("\n\n")
    for block in blocks:
        entry = {"msgid": None, "msgid_plural": None, "msgstr": {}, "references": [], "fuzzy": False}
        current = None
        for line in block.split("\n"):
            if line.startswith("#:"):
                entry["references"] += line[2:].split()
            elif line.startswith("#,"):
                entry["fuzzy"] = entry["fuzzy"] or "fuzzy" in line
            elif line.startswith("#"):
                continue
            else:
                m = re.match(r'^(msgid|msgid_plural|msgctxt|msgstr(?:\[(\d+)\])?) "(.*)"$', line)
                if m:
                    key = m.group(1)
                    current = ("msgstr", int(m.group(2) or 0)) if key.startswith("msgstr") else key
                    text = unquoted(m.group(3))
                else:
                    m = re.match(r'^"(.*)"$', line)
                    if not m or current is None:
                        continue
                    text = unquoted(m.group(1))
                if isinstance(current, tuple):
                    entry["msgstr"][current[1]] = entry["msgstr"].get(current[1], "") + text
                elif current in ("msgid", "msgid_plural"):
                    entry[current] = (entry[current] or "") + text
        if entry["msgid"]:
            found.append(entry)
    return found


def plural_count(path):
    """How many forms a counted phrase has in the language: from its header."""
    with open(path, encoding="utf-8") as f:
        m = re.search(r"nplurals=(\d+)", f.read())
    return int(m.group(1)) if m else 2


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pot", required=True)
    parser.add_argument("--po", nargs="+", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    page = {e["msgid"] for e in entries(args.pot)
            if any(r.startswith("web/") and ".js:" in r for r in e["references"])}
    if not page:
        sys.exit("page_words.py: %s holds none of the page's phrases" % args.pot)
    catalogs = {}
    for po in sorted(args.po):
        phrases = {}
        for entry in entries(po):
            if entry["msgid"] not in page or entry["fuzzy"]:
                continue
            forms = [entry["msgstr"][i] for i in sorted(entry["msgstr"])]
            if not forms or not all(forms):
                continue
            phrases[entry["msgid"]] = forms if entry["msgid_plural"] else forms[0]
        language = os.path.splitext(os.path.basename(po))[0]
        catalogs[language] = {"plurals": plural_count(po), "phrases": phrases}
    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        json.dump(catalogs, f, ensure_ascii=False, sort_keys=True, separators=(",", ":"))


if __name__ == "__main__":
    main()
