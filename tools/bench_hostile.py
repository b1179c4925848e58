#!/usr/bin/env python3
"""Sends the host hostile articles of about 1 MB, one fresh host process per
article, and prints for each the time to its answer (and the processor time
it took) and the host's peak resident memory. The host bounds what one
article may cost (a few seconds, at most 300 MB): these are the inputs that
cost most without that bound.

    tools/bench_hostile.py HOST [MEGABYTES]
"""
import subprocess
import sys
import time

from native_messaging import request


def articles(size):
    def repeat(part):
        return part * (size // len(part) + 1)

    return [
        ("one sentence of words ending in a percent statement",
         repeat("Wort ")[: size - 20] + "stieg um 5 Prozent."),
        ("'stieg um 5 Prozent und' in one sentence", repeat("stieg um 5 Prozent und ")),
        ("'Prozent' only", repeat("Prozent ")),
        ("'5%' without white space", repeat("5%")),
        ("percent phrases and numbers", repeat("5 Prozent 3 ")),
        ("short percent statements", repeat("Der Umsatz stieg um 5 Prozent auf 3,2 Millionen Euro. ")),
    ]


def run(binary, content):
    started = time.perf_counter()
    # /usr/bin/time writes the host's own peak (KiB) and processor seconds as the last line
    # of the error stream; processor time says more than wall time on a busy machine.
    host = subprocess.run(["/usr/bin/time", "-f", "%M %U %S", binary],
                          input=request(1, content), capture_output=True,
                          check=False)
    seconds = time.perf_counter() - started
    if host.returncode != 0 or len(host.stdout) < 4:
        sys.exit(f"the host failed (status {host.returncode}): {host.stderr[-500:]!r}")
    peak_kib, user, system = host.stderr.decode(errors="replace").strip().splitlines()[-1].split()
    return seconds, float(user) + float(system), int(peak_kib) / 1024, len(host.stdout) - 4


def main():
    binary = sys.argv[1]
    size = int(float(sys.argv[2]) * 1_000_000) if len(sys.argv) > 2 else 1_000_000
    print(f"hostile articles of {size / 1e6:.1f} MB, one host process each:")
    for label, content in articles(size):
        seconds, cpu, peak_mb, answer = run(binary, content)
        print(f"  {label:52} {seconds:5.2f} s ({cpu:5.2f} s processor)  peak RSS {peak_mb:3.0f} MiB"
              f"  answer {answer:,} bytes")


if __name__ == "__main__":
    main()
