"""Live play in the page at scale 1: the canvas shows, pixel for pixel, the
frame the desktop composes for the same state (worked out from the sheets
and the engine's viewport, as the window test checks the desktop's window),
before and after D, sent through the driver, walks the player one tile;
Space then prints the tile as on the desktop."""

import os

import webpage
import wildroam_picture  # tests/e2e/lib, on the path webpage sets

from selenium.webdriver.common.action_chains import ActionChains

ASSETS = os.path.join(webpage.SOURCE, "assets")


def test(page):
    creature = wildroam_picture.first_creature()
    # What the desktop composes at scale 1, viewport and all.
    start = wildroam_picture.composed(wildroam_picture.screen(ASSETS, creature, (1, 1), 0, 0, (1, 1)), 1)
    right = wildroam_picture.composed(wildroam_picture.screen(ASSETS, creature, (2, 1), 2, 0, (1, 1)), 1)

    p = page()
    p.play("?scale=1")
    p.expect_canvas("start", start)
    # Held for less than a step (a quarter second): exactly one tile.
    ActionChains(p.driver).key_down("d").pause(0.15).key_up("d").perform()
    p.expect_canvas("right", right)
    # Facing the creature's tile: Space prints it and catches.
    ActionChains(p.driver).key_down("a").pause(0.15).key_up("a").key_down(" ").pause(0.15).key_up(" ").perform()
    p.wait("the printed tile", lambda: p.text("output").startswith("(1, 1)"), timeout=60)


webpage.run(test)
