#!/usr/bin/env python3
"""The English texts of the text table, read as a user reads them.

    text-words.py TABLE.json OUR-WORDS.txt TEXTS.md

- every word is spelt right: aspell (English) with our own names (OUR-WORDS.txt, an aspell word list) knows it;
- a few forms of bad style do not occur ("can not", an abbreviation without its last dot, a capitalised article
  inside a title);
- no text holds a word of another system: the first column of the table under "## Words of other systems" in
  TEXTS.md, matched as whole words, case and all.
Placeholders (%@, %lld, %1$@) are left out before the check. Exits 77 (skipped) without aspell and its English
dictionary; prints every finding with its key and exits 1 when there is one.
"""
import json
import os
import re
import shutil
import subprocess
import sys

PLACEHOLDER = re.compile(r"%(\d+\$)?(@|l{0,2}[di]|%)")
STYLE = [
    (re.compile(r"\bcan not\b"), 'write "cannot"'),
    (re.compile(r"S\.M\.A\.R\.T(?!\.)"), 'the abbreviation ends with its dot: "S.M.A.R.T."'),
    (re.compile(r"\b[A-Za-z]+ (A|An|The|Of|To|For|And|Or) [A-Z]"), "a title keeps its small words small"),
]


def other_system_words(markdown):
    words, inside = [], False
    for line in markdown.splitlines():
        if line.startswith("## "):
            inside = line.strip() == "## Words of other systems"
            continue
        match = re.match(r'\|\s*"([^"]+)"\s*\|', line) if inside else None
        if match:
            words.append(match.group(1))
    return words


def main():
    if len(sys.argv) != 4:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    # aspell reads a relative word list from the home folder: give it the whole path.
    table_path, words_path, texts_path = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    aspell = shutil.which("aspell")
    if not aspell or subprocess.run([aspell, "--lang=en", "dump", "dicts"], capture_output=True).returncode != 0:
        print("skipped: aspell or aspell-en is missing (scripts/setup installs them)")
        return 77
    with open(table_path, encoding="utf-8") as table:
        texts = [(entry["key"], entry["english"]) for entry in json.load(table)["texts"]]
    with open(texts_path, encoding="utf-8") as notes:
        foreign = other_system_words(notes.read())
    if not foreign:
        print(f"{texts_path}: no words under '## Words of other systems'", file=sys.stderr)
        return 1

    findings = []
    for key, english in texts:
        plain = PLACEHOLDER.sub("", english)
        unknown = subprocess.run([aspell, "--lang=en", "--encoding=utf-8", f"--personal={words_path}", "list"],
                                 input=plain, capture_output=True, text=True, check=True).stdout.split()
        findings += [f'{key}: "{word}" is not a word (or belongs in {words_path})' for word in unknown]
        findings += [f"{key}: {why}: {english!r}" for rule, why in STYLE if rule.search(plain)]
        findings += [f'{key}: "{word}" is another system\'s word: {english!r}' for word in foreign
                     if re.search(r"(?<!\w)" + re.escape(word) + r"(?!\w)", plain)]
    for finding in findings:
        print(finding)
    print(f"{len(texts)} texts, {len(foreign)} words of other systems, {len(findings)} findings")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
