#!/usr/bin/env python3
"""Native-messaging framing, as a browser talks to the host: each message is
a 4-byte length in the machine's byte order followed by that many bytes of
UTF-8 JSON. The bench, load and request scripts in tools/ share it.

As a command it sends one request and prints the answer's JSON:

    tools/native_messaging.py HOST TITLE CONTENT [TAB_ID]

The host's error stream goes to $QUANTIVO_RUN_LOG when set; when no answer
comes, or the host fails, it is printed on standard error.
"""
import json
import os
import struct
import subprocess
import sys
import tempfile

HEADER = struct.Struct("=I")


def frame(message):
    """The framed bytes of a message: a dict (sent as JSON) or bytes as they are."""
    body = message if isinstance(message, bytes) else json.dumps(message).encode()
    return HEADER.pack(len(body)) + body


def request(tab_id, content, title=None):
    """A request of the extension's form; no title key when title is None."""
    message = {"tab_id": tab_id}
    if title is not None:
        message["article_title"] = title
    message["article_content"] = content
    return frame(message)


def read_frame(stream):
    """The body of the next message on a binary stream, or None at its end."""
    header = stream.read(HEADER.size)
    if len(header) < HEADER.size:
        return None
    return stream.read(HEADER.unpack(header)[0])


def exchange(host, framed):
    """Sends framed bytes to a running host (a Popen with pipes) and returns the
    answer's body, or None when the host ended without one."""
    host.stdin.write(framed)
    host.stdin.flush()
    return read_frame(host.stdout)


def main(argv):
    if len(argv) < 4:
        sys.exit(f"usage: {argv[0]} HOST TITLE CONTENT [TAB_ID]")
    host, title, content = argv[1], argv[2], argv[3]
    tab_id = int(argv[4]) if len(argv) > 4 else 1
    log_path = os.environ.get("QUANTIVO_RUN_LOG")
    with (open(log_path, "w+b") if log_path else tempfile.TemporaryFile()) as log:
        done = subprocess.run([host], input=request(tab_id, content, title),
                              stdout=subprocess.PIPE, stderr=log, check=False)
        answer = done.stdout[HEADER.size:HEADER.size + HEADER.unpack(done.stdout[:4])[0]] \
            if len(done.stdout) >= HEADER.size else None
        if answer is None or done.returncode != 0:
            if answer is None:
                print(f"no answer from {host}", file=sys.stderr)
            print(f"error output of {host}:", file=sys.stderr)
            log.seek(0)
            sys.stderr.write(log.read().decode(errors="replace"))
            return 1
    sys.stdout.write(answer.decode(errors="replace") + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
