#!/usr/bin/env python3
"""Says how many test cases skipped, and why, from the JUnit file ctest wrote.

ctest counts a test executable as passed when some of its cases skipped; the skips are only in
each executable's own output (Qt Test's "SKIP" lines), which this reads back.
"""
import re
import sys
import xml.etree.ElementTree as ET

SKIP = re.compile(r"^SKIP\s*:\s*(.*)$")


def main(path):
    skipped = []
    for case in ET.parse(path).getroot().iter("testcase"):
        out = case.findtext("system-out") or ""
        for line in out.splitlines():
            match = SKIP.match(line.strip())
            if match:
                skipped.append(match.group(1).strip())
    print(f"Skipped cases: {len(skipped)}")
    for case in skipped:
        print(f"  {case}")


if __name__ == "__main__":
    main(sys.argv[1])
