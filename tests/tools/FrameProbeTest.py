#!/usr/bin/env python3
"""The frame-time probes of tools/bench on a private X server: every presented frame is counted once,
whether the program reaches glXSwapBuffers linked, through dlsym on its own libGL handle, or from inside
SDL_GL_SwapWindow; the draw probe sees the game's shaders and leaves out what it is told to.
Arguments: libswapprobe.so libdrawprobe.so dr_limit_clear dirtridge. Skipped (exit 77) without Xvfb."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SWAPPROBE, DRAWPROBE, LIMIT_CLEAR, GAME = sys.argv[1:5] if len(sys.argv) >= 5 else [""] * 4
ENV = {}


def start_x():
    """An Xvfb on a display number it picks itself (so no other server is touched); returns the process."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "640x480x24", "-nolisten", "tcp"],
                              pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    if not number:
        server.kill()
        raise RuntimeError("Xvfb did not start")
    ENV["DISPLAY"] = ":" + number
    return server


def run(cmd, **extra):
    env = dict(os.environ, vblank_mode="0", LP_NUM_THREADS="1", SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null",
               **ENV, **extra)
    return subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=120)


class SwapProbe(unittest.TestCase):
    def probe(self, cmd):
        with tempfile.TemporaryDirectory() as d:
            out = os.path.join(d, "probe.json")
            r = run(cmd, LD_PRELOAD=SWAPPROBE, SWAPPROBE_OUT=out)
            self.assertEqual(r.returncode, 0, r.stderr[-2000:])
            self.assertTrue(os.path.exists(out), "the probe timed no frame: " + r.stderr[-2000:])
            with open(out) as f:
                return json.loads(f.readline())

    def test_a_glx_program_is_timed_however_it_finds_glXSwapBuffers(self):
        for swap in ("dlsym", "linked"):
            with self.subTest(swap=swap):
                p = self.probe([LIMIT_CLEAR, "--window", "320x240", "--frames", "40", "--swap", swap])
                self.assertEqual(p["frames"], 40)
                self.assertEqual(p["timed_at"], "glXSwapBuffers")
                self.assertGreater(p["fps"], 0)
                self.assertGreater(p["first_frame_s"], 0)
                self.assertGreater(p["peak_rss_mb"], 1)

    def test_the_game_is_timed_once_per_frame_at_SDL_GL_SwapWindow(self):
        with tempfile.TemporaryDirectory() as data:
            p = self.probe([GAME, "--benchmark", "--scene", "UIScene", "--window", "320x240", "--frames", "20",
                            "--data-dir", data])
        # The 20 frames and the plain one the window shows as soon as it opens; SDL's own glXSwapBuffers
        # inside each is not a second frame.
        self.assertEqual(p["frames"], 21)
        self.assertEqual(p["timed_at"], "SDL_GL_SwapWindow")
        self.assertGreaterEqual(p["frame_ms_p99"], p["frame_ms_median"])


class DrawProbe(unittest.TestCase):
    def table(self, skip):
        with tempfile.TemporaryDirectory() as d:
            out = os.path.join(d, "draws.txt")
            r = run([GAME, "--benchmark", "--scene", "UIScene", "--window", "320x240", "--frames", "15",
                     "--data-dir", d], LD_PRELOAD=DRAWPROBE, DRAWPROBE_OUT=out, DRAWPROBE_SKIP=skip)
            self.assertEqual(r.returncode, 0, r.stderr[-2000:])
            with open(out) as f:
                return f.read().splitlines()

    def test_draws_are_grouped_by_shader_and_blending(self):
        lines = self.table("")
        self.assertTrue(lines[0].startswith("drawprobe: 16 frames"), lines[0])  # and the plain first one
        groups = [line.split()[0] for line in lines[2:]]
        self.assertIn("_MainTex/blend", groups)  # the menu's buttons and text
        # its backdrops (their scroll is in the texture coordinates: the shader samples _Texture2D alone)
        self.assertTrue(any(g.startswith("_Texture2D/") for g in groups), groups)
        self.assertFalse(any("(left out)" in line for line in lines))

    def test_a_group_named_in_the_skip_list_is_left_out_and_only_that(self):
        lines = self.table("_MainTex/")
        left = [line.split()[0] for line in lines[2:] if "(left out)" in line]
        self.assertEqual(left, ["_MainTex/blend"])


if __name__ == "__main__":
    if not shutil.which("Xvfb") or not all(os.path.exists(p) for p in (SWAPPROBE, DRAWPROBE, LIMIT_CLEAR, GAME)):
        print("FrameProbeTest: skipped (needs Xvfb and the built probes, limit program and game)")
        sys.exit(77)
    x = start_x()
    try:
        result = unittest.main(argv=sys.argv[:1], exit=False).result
    finally:
        x.terminate()
        x.wait()
    sys.exit(0 if result.wasSuccessful() else 1)
