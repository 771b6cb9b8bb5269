#!/usr/bin/env python3
"""readmehelp.py README.md OUT.html: the shop worker's part of the README as
the program's help page, opened by "? > Guida in linea...".

The sections are taken by their headings, as the README names them, so the
help says what the README says after every change; a heading that is gone
stops the build. The README's Markdown is the plain kind it is written in:
headings, paragraphs, numbered and dashed lists (their lines indented under
the item), fenced blocks, quotes, `code`, **bold** and [links](...).
"""
import html
import os
import re
import sys

# README heading -> the help's own title, in the program's language.
SECTIONS = [
    ("### A day's work on the demo", "Una giornata di lavoro"),
    ("## Scambo from a batch file", "La chiusura, la sua via d'uscita e i codici di Scambo"),
]

FENCE = re.compile(r"^(\s*)```")
HEADING = re.compile(r"^(#{1,6})\s+(.*)$")
ITEM = re.compile(r"^(\d+\.|-)\s+")


def inline(text):
    text = html.escape(text, quote=False)
    text = re.sub(r"`([^`]+)`", r"<code>\1</code>", text)
    text = re.sub(r"\*\*([^*]+)\*\*", r"<b>\1</b>", text)
    # A link into the repository means nothing in the help: its text stays.
    text = re.sub(r"\[([^\]]+)\]\((https?://[^)]+)\)", r'<a href="\2">\1</a>', text)
    return re.sub(r"\[([^\]]+)\]\([^)]+\)", r"\1", text)


def section(lines, heading):
    try:
        start = [line.rstrip() for line in lines].index(heading)
    except ValueError:
        sys.exit(f"readmehelp: the README has no heading {heading!r}")
    level = len(heading) - len(heading.lstrip("#"))
    body = []
    for line in lines[start + 1:]:
        found = HEADING.match(line)
        if found and len(found.group(1)) <= level:
            break
        body.append(line)
    return body, level


def blocks(lines, level):
    out = []
    i = 0
    while i < len(lines):
        line = lines[i]
        if not line.strip():
            i += 1
            continue
        fence = FENCE.match(line)
        if fence:
            indent = len(fence.group(1))
            code = []
            i += 1
            while i < len(lines) and not FENCE.match(lines[i]):
                code.append(lines[i][indent:] if lines[i][:indent].strip() == "" else lines[i])
                i += 1
            i += 1
            out.append("<pre>" + html.escape("\n".join(code), quote=False) + "</pre>")
            continue
        heading = HEADING.match(line)
        if heading:
            # The help's sections are h2: a sub-heading sits one below.
            depth = min(6, len(heading.group(1)) - level + 2)
            out.append(f"<h{depth}>{inline(heading.group(2))}</h{depth}>")
            i += 1
            continue
        item = ITEM.match(line)
        if item:
            ordered = item.group(1) != "-"
            items = []
            while i < len(lines):
                item = ITEM.match(lines[i])
                if not item or (item.group(1) != "-") != ordered:
                    break
                width = item.end()
                body = [lines[i][width:]]
                i += 1
                while i < len(lines):
                    nxt = lines[i]
                    if nxt.strip() and not nxt.startswith(" "):
                        break
                    if not nxt.strip():
                        ahead = next((l for l in lines[i:] if l.strip()), "")
                        if not ahead.startswith(" "):
                            break
                    body.append(nxt[width:] if nxt[:width].strip() == "" else nxt.strip())
                    i += 1
                items.append("<li>" + "\n".join(blocks(body, level)) + "</li>")
            tag = "ol" if ordered else "ul"
            out.append(f"<{tag}>\n" + "\n".join(items) + f"\n</{tag}>")
            continue
        if line.startswith(">"):
            quoted = []
            while i < len(lines) and lines[i].startswith(">"):
                quoted.append(lines[i][1:].strip())
                i += 1
            out.append("<blockquote><p>" + inline(" ".join(quoted)) + "</p></blockquote>")
            continue
        text = []
        while i < len(lines) and lines[i].strip() and not FENCE.match(lines[i]) \
                and not HEADING.match(lines[i]) and not ITEM.match(lines[i]) and not lines[i].startswith(">"):
            text.append(lines[i].strip())
            i += 1
        out.append("<p>" + inline(" ".join(text)) + "</p>")
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit("uso: readmehelp.py README.md USCITA.html")
    with open(sys.argv[1], encoding="utf-8") as f:
        lines = f.read().split("\n")
    parts = []
    contents = []
    for number, (heading, title) in enumerate(SECTIONS, 1):
        body, level = section(lines, heading)
        contents.append(f'<li><a href="#s{number}">{html.escape(title)}</a></li>')
        parts.append(f'<h2 id="s{number}">{html.escape(title)}</h2>\n' + "\n".join(blocks(body, level)))
    page = f"""<!DOCTYPE html>
<html lang="it">
<head>
<meta charset="utf-8">
<title>Ulvo 95 - Guida in linea</title>
<style>
body {{ font-family: sans-serif; max-width: 52em; margin: 1em auto; padding: 0 1em; line-height: 1.4; }}
pre {{ background: #f0f0f0; padding: 0.5em; overflow-x: auto; }}
blockquote {{ border-left: 3px solid #ccc; margin-left: 0; padding-left: 1em; }}
</style>
</head>
<body>
<h1>Ulvo 95 - Guida in linea</h1>
<p>Il lavoro di ogni giorno in negozio: l'invio alle bilance, le vendite, la chiusura
della giornata e i rapporti; la chiusura da Scambo, la sua via d'uscita quando una
bilancia non conferma l'azzeramento e i codici con cui Scambo termina. I testi tra
virgolette sono quelli che il programma mostra.</p>
<ul>
{chr(10).join(contents)}
</ul>
{chr(10).join(parts)}
</body>
</html>
"""
    # Written whole beside the target, then put in its place.
    temporary = sys.argv[2] + ".tmp"
    with open(temporary, "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(temporary, sys.argv[2])


if __name__ == "__main__":
    main()
