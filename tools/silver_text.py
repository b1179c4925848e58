#!/usr/bin/env python3
"""Writes raw German text for the parser's teacher to turn into silver trees,
as JSON lines with a "text": the news sample and the prose files of the
German fortunes (Debian package fortunes-de, GPL-2+; apt-get install
fortunes-de). Pass the result to quantivo-train --silver-text.

    tools/silver_text.py NEWS.jsonl OUT.jsonl
"""
import json
import os
import re
import sys

FORTUNES = "/usr/share/games/fortunes/de"
# Prose only: no recipes, poems, name lists, chat logs or ASCII art.
FORTUNE_FILES = """anekdoten bahnhof doppelsinnig elefanten fussball holenlassen huhn kalt
kinderzitate letzteworte lieberals loewe mathematiker murphy regeln sicherheitshinweise
sprichworte sprichwortev sprueche stilblueten tips unfug warmduscher witze wusstensie
zitate""".split()


def fortunes():
    for name in FORTUNE_FILES:
        with open(os.path.join(FORTUNES, name + ".u8"), encoding="utf-8", errors="replace") as f:
            for item in f.read().split("\n%\n"):
                # The attribution ("\t\t-- Name") is no sentence.
                lines = [l.strip() for l in item.split("\n") if l.strip() and not re.match(r"\s+--", l)]
                yield " ".join(lines)


def main():
    news, out = sys.argv[1:3]
    seen, counts = set(), {}
    with open(out, "w", encoding="utf-8") as target:
        with open(news, encoding="utf-8") as f:
            for line in f:
                if line.strip():
                    target.write(json.dumps({"text": json.loads(line)["text"]}, ensure_ascii=False) + "\n")
                    counts["news"] = counts.get("news", 0) + 1
        for text in fortunes():
            text = " ".join(text.split())
            if len(text.split()) < 4 or text in seen:
                continue
            seen.add(text)
            target.write(json.dumps({"text": text}, ensure_ascii=False) + "\n")
            counts["fortunes"] = counts.get("fortunes", 0) + 1
    print("silver text:", ", ".join(f"{n} {s}" for s, n in counts.items()), file=sys.stderr)


if __name__ == "__main__":
    main()
