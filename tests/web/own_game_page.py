"""A game of one's own in the browser through the installed CMake package:
the engine's web build is installed into a prefix, the small game under
example_game/ (not Wildroam) is built with emcmake against it and
lumenforge_add_web_page, which must print no warnings, and its page is
opened in headless Chromium. Its first frame on the canvas equals, pixel for
pixel, the screenshot its desktop build takes under Xvfb, and the PNG it
saves in the page (through stb_image_write, into the page's memory) reads
back with those pixels too; the page offers that file for download."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import webpage

sys.path.insert(0, os.path.join(webpage.SOURCE, "tests", "e2e", "lib"))
import pngread  # noqa: E402

GAME = os.path.join(webpage.SOURCE, "tests", "web", "example_game")
BINARY = os.environ.get("LF_BINARY_DIR", os.path.join(webpage.SOURCE, "build", "test"))


def run(cmd, **kwargs):
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kwargs)
    if r.returncode != 0:
        webpage.fail("%s: exit %d\n%s" % (" ".join(cmd), r.returncode, r.stdout[-3000:]))
    return r.stdout


def pixels(path):
    w, h, _, _ = pngread.load_rows(path)
    px = pngread.load_png(path)
    return [[px(x, y)[:3] for x in range(w)] for y in range(h)]


def differences(got, want):
    if len(got) != len(want) or len(got[0]) != len(want[0]):
        return "%d x %d, not %d x %d" % (len(got[0]), len(got), len(want[0]), len(want))
    bad = [(x, y, got[y][x], want[y][x]) for y in range(len(want)) for x in range(len(want[0]))
           if got[y][x] != want[y][x]]
    return "%d pixels differ, first %r" % (len(bad), bad[:3]) if bad else ""


def desktop_shot(work):
    """The desktop build's first frame, read back from GL under Xvfb."""
    program = os.path.join(BINARY, "tests", "meadow_dots")
    if not os.path.isfile(program):
        webpage.skip("the desktop build of the example is missing (%s)" % program)
    if not shutil.which("Xvfb"):
        webpage.skip("Xvfb is not installed")
    here = os.path.join(work, "desktop")
    shutil.copytree(os.path.join(GAME, "assets"), os.path.join(here, "assets"))
    session = os.path.join(webpage.SOURCE, "tests", "tools", "xvfb-session.sh")
    out = run(["bash", session, program, "--once"], cwd=here, timeout=120)
    if "saved shot.png" not in out:
        webpage.fail("the desktop build did not save its screenshot: " + out)
    return pixels(os.path.join(here, "shot.png"))


def build_page(work):
    """The engine installed from its web build, then the game against it."""
    for tool in ("emcmake", "emcc"):
        if not shutil.which(tool):
            webpage.skip(tool + " is not installed")
    if not os.path.isfile(os.path.join(webpage.WEB, "CMakeCache.txt")):
        webpage.skip("no web build at %s (bash scripts/web.sh --build-only)" % webpage.WEB)
    prefix = os.path.join(work, "prefix")
    run(["cmake", "--install", webpage.WEB, "--prefix", prefix])
    build = os.path.join(work, "build")
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    run(["emcmake", "cmake", "-S", GAME, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
         "-DLumenforge_DIR=" + os.path.join(prefix, "lib", "cmake", "Lumenforge")], env=env, timeout=600)
    out = run(["cmake", "--build", build], env=env, timeout=1200)
    warnings = [line for line in out.splitlines() if "warning" in line.lower()]
    if warnings:
        webpage.fail("the browser build printed warnings:\n" + "\n".join(warnings))
    return build


def test(page):
    work = tempfile.mkdtemp(prefix="lf_own_game_")
    try:
        want = desktop_shot(work)
        build = build_page(work)

        p = page(web=build, name="meadow_dots")
        p.open("?scale=1")
        if p.driver.title != "Meadow Dots":
            webpage.fail("page title %r" % p.driver.title)
        overlay = p.driver.find_element(webpage.By.ID, "start")
        p.wait("the start overlay", overlay.is_displayed, timeout=120)
        overlay.click()
        p.wait("the saved screenshot", lambda: "saved shot.png" in p.text("output"), timeout=120)

        # The canvas: the game draws the same still frame every frame.
        canvas = os.path.join(work, "canvas.png")
        deadline = time.time() + 30
        while True:
            p.driver.find_element(webpage.By.ID, "canvas").screenshot(canvas)
            diff = differences(pixels(canvas), want)
            if not diff:
                break
            if time.time() > deadline:
                webpage.fail("the canvas is not the desktop's frame: " + diff)
            time.sleep(0.5)

        # The PNG saved in the page's memory.
        data = p.driver.execute_script("return Array.from(Module.FS.readFile('/shot.png'));")
        saved = os.path.join(work, "page_shot.png")
        with open(saved, "wb") as f:
            f.write(bytes(data))
        diff = differences(pixels(saved), want)
        if diff:
            webpage.fail("the PNG saved in the page is not the desktop's frame: " + diff)
        link = p.driver.find_element(webpage.By.ID, "download")
        if link.get_attribute("download") != "shot.png" or not link.get_attribute("href").startswith("blob:"):
            webpage.fail("no download link for shot.png")
    finally:
        shutil.rmtree(work, ignore_errors=True)


webpage.run(test)
