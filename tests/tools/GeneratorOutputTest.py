#!/usr/bin/env python3
"""The generators' writer (tools/common/output.py): the mark on every JSON file, and that a generator never
overwrites a file another writer saved, checked on the writer itself and through the map generator."""
import io
import json
import os
import subprocess
import sys
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(REPO, "tools"))
from common.output import Output, owner_of  # noqa: E402

TOOL = os.path.join(REPO, "tools", "demo", "make_demo.py")  # need not exist: only its path is used


def output(root, *flags):
    return Output(TOOL, argv=["--out", root, *flags])


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


class Mark(unittest.TestCase):
    def test_every_json_file_begins_with_the_tool_that_wrote_it(self):
        data = {"name": "村", "generator": "someone else", "children": [{"name": "a"}, {"name": "b"}]}
        with tempfile.TemporaryDirectory() as root:
            out = output(root)
            out.json("a/indented.json", data)
            out.json("a/rows.json", data, rows="children")
            with redirect_stdout(io.StringIO()):
                out.write()
            for name in ("indented", "rows"):
                path = os.path.join(root, "a", name + ".json")
                text = read(path)
                self.assertTrue(text.startswith('{"generator"') or text.startswith('{\n "generator"'), text)
                self.assertEqual(owner_of(path), "tools/demo/make_demo.py")
                back = json.loads(text)
                self.assertEqual(list(back), ["generator", "name", "children"], "one mark, first")
                self.assertEqual(back, dict(data, generator="tools/demo/make_demo.py"))
            self.assertEqual(read(os.path.join(root, "a", "rows.json")).count("\n"), 4, "one entry to a line")

    def test_a_row_list_must_be_the_last_key(self):
        with tempfile.TemporaryDirectory() as root:
            with self.assertRaises(ValueError):
                output(root).json("x.json", {"children": [], "name": "x"}, rows="children")


class Ownership(unittest.TestCase):
    def test_only_files_with_its_own_mark_are_overwritten(self):
        cases = [  # what stands at the target before the run, and whether the run may replace it
            ("nothing", None, True),
            ("its own earlier output", '{"generator": "tools/demo/make_demo.py", "name": "old"}', True),
            ("a save without a mark", '{\n  "name": "edited",\n  "children": []\n}\n', False),
            ("another tool's file", '{"generator": "tools/other/make_other.py", "name": "x"}', False),
            ("the mark further down", '{"name": "x", "generator": "tools/demo/make_demo.py"}', False),
            ("not JSON", "\x00\x01 binary", False),
        ]
        for what, before, replaced in cases:
            for force in (False, True):
                with self.subTest(what=what, force=force), tempfile.TemporaryDirectory() as root:
                    target, other = os.path.join(root, "m", "map.json"), os.path.join(root, "m", "pic.svg")
                    if before is not None:
                        write(target, before)
                    out = output(root, *(["--force"] if force else []))
                    out.json("m/map.json", {"name": "new"})
                    out.text("m/pic.svg", "<svg/>")
                    err = io.StringIO()
                    with redirect_stdout(io.StringIO()), redirect_stderr(err):
                        if replaced or force:
                            out.write()
                        else:
                            with self.assertRaises(SystemExit) as exit_:
                                out.write()
                            self.assertEqual(exit_.exception.code, 1)
                    if replaced or force:
                        self.assertEqual(json.loads(read(target))["name"], "new")
                        self.assertTrue(os.path.exists(other))
                    else:
                        self.assertEqual(read(target), before, "the other writer's file is kept")
                        self.assertFalse(os.path.exists(other), "nothing at all is written")
                        self.assertIn("m/map.json", err.getvalue())
                        self.assertIn("--force", err.getvalue())

    def test_the_map_generator_keeps_a_map_the_editor_saved_over(self):
        maps = os.path.join(REPO, "tools", "maps", "make_maps.py")
        env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")

        def run(root, *flags):
            return subprocess.run([sys.executable, maps, "--out", root, *flags], env=env, capture_output=True,
                                  text=True)

        with tempfile.TemporaryDirectory() as root:
            folder = os.path.join(root, "assets", "Prefabs", "MapTree")
            self.assertEqual(run(root).returncode, 0)
            self.assertEqual(run(root).returncode, 0, "its own output it replaces")
            # The editor writes the map as an indented template, without the mark.
            edited = json.dumps({"name": "田园", "children": [{"name": "terrain_0"}]}, ensure_ascii=False, indent=2)
            write(os.path.join(folder, "田园.json"), edited)
            # A file the generator owns but that differs from what it makes: a write would show.
            items = os.path.join(folder, "荒村Item.json")
            own = '{"generator": "tools/maps/make_maps.py", "name": "荒村Item", "children": []}\n'
            write(items, own)
            refused = run(root)
            self.assertEqual(refused.returncode, 1)
            self.assertIn("田园.json", refused.stderr)
            self.assertEqual(read(os.path.join(folder, "田园.json")), edited)
            self.assertEqual(read(items), own, "nothing is written when one file is another writer's")
            self.assertEqual(run(root, "--force").returncode, 0)
            self.assertEqual(owner_of(os.path.join(folder, "田园.json")), "tools/maps/make_maps.py")


if __name__ == "__main__":
    unittest.main()
