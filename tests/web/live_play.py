"""Live play in the page at scale 1: the canvas shows, pixel for pixel, the
frame the desktop composes for the same state (worked out from the sheets
and the engine's viewport, as the window test checks the desktop's window),
before and after D, sent through the driver, walks the player one tile;
Space then prints the tile as on the desktop."""

import os
import sys
import tempfile
import time

import webpage

sys.path.insert(0, os.path.join(webpage.SOURCE, "tests", "e2e", "lib"))
import pngread  # noqa: E402
import wildroam_picture  # noqa: E402

from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402

ASSETS = os.path.join(webpage.SOURCE, "assets")


def canvas_pixels(p, name):
    path = os.path.join(tempfile.gettempdir(), "lf_web_%d_%s.png" % (os.getpid(), name))
    p.driver.find_element(webpage.By.ID, "canvas").screenshot(path)
    w, h, _, _ = pngread.load_rows(path)
    px = pngread.load_png(path)
    os.remove(path)
    return [[px(x, y)[:3] for x in range(w)] for y in range(h)]


def differences(got, want):
    if len(got) != len(want) or len(got[0]) != len(want[0]):
        return "the canvas is %d x %d" % (len(got[0]), len(got))
    bad = [(x, y, got[y][x], want[y][x]) for y in range(len(want)) for x in range(len(want[0]))
           if got[y][x] != want[y][x]]
    return "%d pixels differ, first %r" % (len(bad), bad[:3]) if bad else ""


def expect_screen(p, name, want, timeout=60):
    deadline = time.time() + timeout
    while True:
        diff = differences(canvas_pixels(p, name), want)
        if not diff:
            return
        if time.time() > deadline:
            webpage.fail("the canvas is not the %s screen: %s" % (name, diff))
        time.sleep(0.5)


def test(page):
    creature = wildroam_picture.first_creature()
    # What the desktop composes at scale 1, viewport and all.
    start = wildroam_picture.composed(wildroam_picture.screen(ASSETS, creature, (1, 1), 0, 0, (1, 1)), 1)
    right = wildroam_picture.composed(wildroam_picture.screen(ASSETS, creature, (2, 1), 2, 0, (1, 1)), 1)

    p = page()
    p.open("?scale=1")
    overlay = p.driver.find_element(webpage.By.ID, "start")
    p.wait("the start overlay", overlay.is_displayed, timeout=120)
    overlay.click()
    expect_screen(p, "start", start)
    # Held for less than a step (a quarter second): exactly one tile.
    ActionChains(p.driver).key_down("d").pause(0.15).key_up("d").perform()
    expect_screen(p, "right", right)
    # Facing the creature's tile: Space prints it and catches.
    ActionChains(p.driver).key_down("a").pause(0.15).key_up("a").key_down(" ").pause(0.15).key_up(" ").perform()
    p.wait("the printed tile", lambda: p.text("output").startswith("(1, 1)"), timeout=60)


webpage.run(test)
