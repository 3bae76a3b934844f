#!/usr/bin/env python3
"""Re-pins what a deliberate change of the evaluation or the search moves, in one step.

    bench/repin.py

Builds the release preset, runs the board and engine tests and applies every replacement a
pinned table prints ("KOVRA-REPIN" lines: the evaluation's bit rows and fingerprint, the sums'
bits, the worked values, whose new term is added after the old ones, and the walks' iterations),
then writes kovra-bench's signatures into bench/signature.txt. Then it checks that nothing else
moved: it builds again and runs every test but the long ones and the signature checks, and
fails, naming them, if anything still differs. Review the diff (git diff) and say in the commit
why the search changed; then run the bit tables in the arm64 build too (see the README).
"""
import os
import re
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
BUILD = os.path.join(ROOT, "build", "release")
# The signatures bench/signature.txt keeps: positions and depth.
SIGNATURES = [("bench", 4), ("bench", 5), ("bench", 6), ("ties", 10)]


def run(args, **kwargs):
    print("$", " ".join(args), flush=True)
    return subprocess.run(args, cwd=ROOT, text=True, **kwargs)


def build():
    if not os.path.isdir(BUILD):
        run(["cmake", "--preset", "release"], check=True)
    run(["cmake", "--build", "--preset", "release"], check=True)


def repin_lines():
    """The replacements the pinned tables print, from the board and engine test programs."""
    lines = []
    for program in ["board_tests", "engine_tests"]:
        out = run([os.path.join(BUILD, "tests", program)], capture_output=True).stdout
        lines += [line.split("\t")[1:] for line in out.splitlines()
                  if line.startswith("KOVRA-REPIN\t")]
    return lines


def scan(text):
    """For each offset of a string literal's opening quote, the offset of the innermost brace
    open there; and for each opening brace, the offset of its closing one."""
    braces, enclosing, closing = [], {}, {}
    i = 0
    while i < len(text):
        c = text[i]
        if text.startswith("//", i):
            i = text.index("\n", i)
        elif text.startswith("/*", i):
            i = text.index("*/", i) + 2
        elif c in "\"'":
            if c == '"':
                enclosing[i] = braces[-1] if braces else None
            j = i + 1
            while text[j] != c:
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        else:
            if c == "{":
                braces.append(i)
            elif c == "}":
                closing[braces.pop()] = i
            i += 1
    return enclosing, closing


def fields(text, start, end):
    """The spans of the top-level elements between the braces at `start` and `end`, trimmed."""
    spans, depth, begin, i = [], 0, start + 1, start + 1
    while i < end:
        c = text[i]
        if c in "\"'":
            j = i + 1
            while text[j] != c:
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            continue
        if c in "({[":
            depth += 1
        elif c in ")}]":
            depth -= 1
        elif c == "," and depth == 0:
            spans.append((begin, i))
            begin = i + 1
        i += 1
    if text[begin:end].strip():
        spans.append((begin, end))
    trimmed = []
    for a, b in spans:
        while text[a].isspace():
            a += 1
        while text[b - 1].isspace():
            b -= 1
        trimmed.append((a, b))
    return trimmed


def apply(path, text, kind, key, field, new):
    if kind == "constant":
        pattern = re.compile(r"(\b%s\s*=\s*)([^;]+)(;)" % re.escape(key))
        if len(pattern.findall(text)) != 1:
            sys.exit(f"{path}: no single constant {key}")
        return pattern.sub(lambda m: m.group(1) + new + m.group(3), text)
    literal = '"' + key + '"'
    at = [m.start() for m in re.finditer(re.escape(literal), text)]
    if len(at) != 1:
        sys.exit(f"{path}: {len(at)} rows hold {literal}, not one")
    enclosing, closing = scan(text)
    row = enclosing[at[0]]
    a, b = fields(text, row, closing[row])[int(field)]
    replacement = text[a:b] + new if kind == "add" else new
    return text[:a] + replacement + text[b:]


def repin_tables():
    changed = {}
    for kind, file, key, field, new in repin_lines():
        path = file if os.path.isabs(file) else os.path.join(ROOT, file)
        text = changed.get(path) or open(path).read()
        changed[path] = apply(path, text, kind, key, field, new)
        print(f"  {os.path.relpath(path, ROOT)}: {key} [{kind} {field}] {new}")
    for path, text in changed.items():
        with open(path, "w") as f:
            f.write(text)
    if changed:
        run(["clang-format", "-i"] + sorted(changed), check=True)
    return len(changed)


def signature(positions, depth):
    out = run([os.path.join(BUILD, "bench", "kovra-bench"), str(depth),
               os.path.join(ROOT, "tests", "data", positions + ".epd")],
              capture_output=True, check=True).stdout
    return re.search(r"^signature (\d+)$", out, re.M).group(1)


def repin_signatures():
    path = os.path.join(ROOT, "bench", "signature.txt")
    text = open(path).read()
    for positions, depth in SIGNATURES:
        value = signature(positions, depth)
        pattern = re.compile(r"^(%s %d )(\d+)$" % (positions, depth), re.M)
        old = pattern.search(text).group(2)
        if old != value:
            print(f"  bench/signature.txt: {positions} {depth}: {old} -> {value}")
        text = pattern.sub(lambda m: m.group(1) + value, text)
    with open(path, "w") as f:
        f.write(text)


def main():
    build()
    print("== re-pinning the tables")
    files = repin_tables()
    print(f"{files} test files re-pinned")
    print("== re-pinning the signatures")
    repin_signatures()
    print("== checking that nothing else moved")
    build()
    failed = []
    if run(["ctest", "--preset", "dev", "--output-on-failure"]).returncode != 0:
        failed.append("the tests above")
    for positions, depth in SIGNATURES:
        if run(["bash", "bench/check_signature.sh", os.path.join(BUILD, "bench", "kovra-bench"),
                str(depth), positions]).returncode != 0:
            failed.append(f"the signature of {positions} at depth {depth}")
    if failed:
        sys.exit("still moved after re-pinning: " + ", ".join(failed))
    print("re-pinned; nothing else moved (git diff shows what changed)")


if __name__ == "__main__":
    main()
