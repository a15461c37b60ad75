#!/usr/bin/env python3
"""Copies the game's data folder for the page with the JSON files' layout whitespace taken
out: the page downloads every scene and template, and their indentation is nearly half of
their bytes. Only whitespace between tokens goes; every string, number and key stays as it
is written, so the page reads exactly what the desktop game reads.

    pack_data.py SOURCE_DIR OUT_DIR
"""
import os
import shutil
import sys


def squeeze(text):
    out = []
    in_string = False
    escaped = False
    for ch in text:
        if in_string:
            out.append(ch)
            if escaped:
                escaped = False
            elif ch == "\\":
                escaped = True
            elif ch == '"':
                in_string = False
        elif ch == '"':
            in_string = True
            out.append(ch)
        elif ch not in " \t\r\n":
            out.append(ch)
    return "".join(out)


def main(source, out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    for folder, _, files in os.walk(source):
        target = os.path.join(out, os.path.relpath(folder, source))
        os.makedirs(target, exist_ok=True)
        for name in files:
            src = os.path.join(folder, name)
            dst = os.path.join(target, name)
            if name.endswith(".json"):
                with open(src, encoding="utf-8") as f:
                    text = f.read()
                with open(dst, "w", encoding="utf-8") as f:
                    f.write(squeeze(text))
            else:
                shutil.copyfile(src, dst)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: pack_data.py SOURCE_DIR OUT_DIR")
    main(sys.argv[1], sys.argv[2])
