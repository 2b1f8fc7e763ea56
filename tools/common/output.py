"""Writing a generator's files.

A generator builds its files in memory and hands them to an Output, which
- writes them under the output root: the repository by default, or the folder given with --out (scripts/check-generated
  runs every generator into a scratch folder and compares what it writes with what is committed);
- puts a first key "generator" naming the script (its path from the repository root) into every JSON file, so that
  whoever opens a file knows where to change it, and the check knows which script must still write it;
- overwrites only JSON files that carry its own mark: a file another writer saved over (the terrain editor saving a
  built-in map, a hand edit that dropped the mark) is named, and nothing at all is written, unless --force is given.
"""
import argparse
import json
import os
import re
import sys

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
KEY = "generator"
MARK = re.compile(r'\s*\{\s*"generator"\s*:\s*("(?:[^"\\]|\\.)*")')  # the first key of a marked file


def owner_of(path):
    """The script a JSON file's first key "generator" names, or None (no mark, unreadable)."""
    try:
        with open(path, encoding="utf-8") as f:
            head = f.read(4096)
    except (OSError, UnicodeDecodeError):
        return None
    m = MARK.match(head)
    return json.loads(m.group(1)) if m else None


def one_per_line(data, rows):
    """data as one JSON object whose last key `rows` holds a list written one entry to a line (small diffs when
    one entry changes); the other keys stand on the first line."""
    keys = list(data)
    if keys[-1] != rows:
        raise ValueError("the list written one entry to a line must be the last key, not %r" % rows)
    head = "".join("%s: %s, " % (json.dumps(k, ensure_ascii=False), json.dumps(data[k], ensure_ascii=False))
                   for k in keys[:-1])
    lines = ["  " + json.dumps(e, ensure_ascii=False) for e in data[rows]]
    return "{%s%s: [\n%s\n]}\n" % (head, json.dumps(rows, ensure_ascii=False), ",\n".join(lines))


class Output:
    def __init__(self, script, about=None, argv=None):
        """script is the generator's __file__, about its description for --help, argv its arguments (by
        default the command line's)."""
        self.tool = os.path.relpath(os.path.abspath(script), REPO).replace(os.sep, "/")
        parser = argparse.ArgumentParser(prog="python3 " + self.tool, description=about,
                                         formatter_class=argparse.RawDescriptionHelpFormatter)
        parser.add_argument("--out", metavar="DIR", default=REPO,
                            help="the folder that stands for the repository root (default: the repository)")
        parser.add_argument("--force", action="store_true",
                            help="also overwrite JSON files that another writer saved")
        args = parser.parse_args(argv)
        self.root = os.path.abspath(args.out)
        self.force = args.force
        self.files = {}  # path from the output root -> text

    def json(self, rel, data, rows=None):
        """A JSON file at rel (from the output root) holding the object data behind the generator's mark; rows
        names a last key whose list goes one entry to a line, otherwise the file is indented by one space."""
        marked = {KEY: self.tool}
        marked.update((k, v) for k, v in data.items() if k != KEY)
        if rows:
            self.text(rel, one_per_line(marked, rows))
        else:
            self.text(rel, json.dumps(marked, ensure_ascii=False, indent=1) + "\n")

    def text(self, rel, text):
        if rel in self.files:
            raise ValueError("%s writes %s twice" % (self.tool, rel))
        self.files[rel] = text

    def foreign(self):
        """The JSON files about to be written that exist without this script's mark, with who wrote them."""
        out = []
        for rel in self.files:
            path = os.path.join(self.root, rel)
            if rel.endswith(".json") and os.path.exists(path):
                owner = owner_of(path)
                if owner != self.tool:
                    out.append((rel, owner))
        return out

    def write(self):
        """Writes every file (each replaced whole), or none when one is another writer's; exits 1 then."""
        foreign = [] if self.force else self.foreign()
        if foreign:
            for rel, owner in foreign:
                who = ("says %s wrote it" % owner if owner
                       else "has no \"generator\" mark (saved by the terrain editor or by hand?)")
                print("%s: %s %s; not overwritten" % (self.tool, rel, who), file=sys.stderr)
            print("%s: nothing written: bring those changes into the script, or run it with --force to replace them"
                  % self.tool, file=sys.stderr)
            sys.exit(1)
        for rel, text in self.files.items():
            path = os.path.join(self.root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            part = path + ".part"
            with open(part, "w", encoding="utf-8", newline="\n") as f:
                f.write(text)
            os.replace(part, path)
        n = len(self.files)
        print("%s: wrote %d file%s under %s" % (self.tool, n, "" if n == 1 else "s", self.root))
