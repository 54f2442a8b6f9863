"""Wildroam in the page, played with a pad the test scripts into the page (it
stands in for navigator.getGamepads; no connection event is sent, as the game
looks for pads itself each frame).

The keyboard plays first, in a page whose Gamepad API throws (as in a frame
kept from pads): D walks a tile, A turns to the creature, Space catches it,
O sends the next one away and Space looks again. Then a pad that arrives
after the game has started plays the same with the d-pad, the left stick, A
and B: the page must print the same lines and show the same picture, and the
catch must rumble the pad. A pad unplugged with the d-pad held must leave the
player standing, and a pad the browser has no layout for still walks on its
first stick and catches with its first button."""

import re
import time

import webpage

from selenium.webdriver.common.action_chains import ActionChains

REFUSED = """
Object.defineProperty(navigator, "getGamepads", {configurable: true, value: () => {
  throw new DOMException("gamepads are not allowed here", "SecurityError");
}});
"""

# One pad in the page's first place; window.rumbles lists the effects played.
# A change is held for a time and for at least one reading of the pads, so the
# game sees it however slowly its frames come.
SCRIPTED_PAD = """
(function () {
  "use strict";
  const places = [null, null, null, null];
  const rumbles = window.rumbles = [];
  let reads = 0;
  Object.defineProperty(navigator, "getGamepads", {configurable: true, value: () => { ++reads; return places.slice(); }});
  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
  async function seen(ms) {
    const from = reads;
    await sleep(ms);
    while (reads === from) await sleep(10);
  }
  async function held(change, undo) {
    change();
    await seen(150);
    undo();
    await seen(150);
  }
  const pad = window.pad = {
    connect(id, mapping) {
      const buttons = [];
      for (let i = 0; i < 17; ++i) buttons.push({pressed: false, touched: false, value: 0});
      places[0] = {id: id, index: 0, connected: true, mapping: mapping, timestamp: performance.now(),
                   axes: [0, 0, 0, 0], buttons: buttons,
                   vibrationActuator: {type: "dual-rumble",
                                       playEffect: (type, p) => { rumbles.push([type, p]); return Promise.resolve("complete"); },
                                       reset: () => Promise.resolve("complete")}};
      return seen(0);
    },
    button(i, down) { places[0].buttons[i].pressed = down; places[0].buttons[i].value = down ? 1 : 0; },
    axis(i, v) { places[0].axes[i] = v; },
    tap(i) { return held(() => pad.button(i, true), () => pad.button(i, false)); },
    lean(i, v) { return held(() => pad.axis(i, v), () => pad.axis(i, 0)); },
    // Unplugged while a button is held, once the game has seen it held.
    pullWhileHeld(i) {
      pad.button(i, true);
      return seen(300).then(() => { places[0].connected = false; places[0] = null; return seen(0); });
    },
  };
})();
"""

A, B, DPAD_DOWN, DPAD_RIGHT = 0, 1, 13, 15


def keys(p, *names):
    """Each key held for less than a step (a quarter second), one after another."""
    chain = ActionChains(p.driver)
    for k in names:
        chain.key_down(k).pause(0.15).key_up(k).pause(0.15)
    chain.perform()


def pad(p, call, *args):
    """Calls the scripted pad and waits for what it does to be seen."""
    p.driver.execute_async_script(
        "pad.%s(...Array.from(arguments).slice(0, -1)).then(arguments[arguments.length - 1])" % call, *args)


def output(p):
    return p.driver.find_element(webpage.By.ID, "output").get_attribute("textContent")


def wait_lines(p, what, n):
    """The page's printed lines once there are n of them. The game prints its
    catch ("!") with no newline, so it shows with the next line."""
    p.wait(what, lambda: output(p).count("\n") >= n, timeout=60)
    return output(p).split("\n")[:n]


def test(page):
    k = page()
    k.play("?scale=1", before=REFUSED)
    keys(k, "d", "a", " ")
    wait_lines(k, "the keyboard's catch", 1)
    keys(k, "o")
    keyboard_screen = k.still_canvas()
    keys(k, " ")
    keyboard_lines = wait_lines(k, "the keyboard's second look", 2)
    if keyboard_lines != ["(1, 1)", "!(1, 1)"]:
        webpage.fail("keyboard play printed %r" % keyboard_lines)
    k.close()

    p = page()
    p.play("?scale=1", before=SCRIPTED_PAD)
    p.still_canvas()
    pad(p, "connect", "Scripted Pad (STANDARD GAMEPAD)", "standard")
    pad(p, "tap", DPAD_RIGHT)
    pad(p, "lean", 0, -1.0)  # the stick left: the creature is in the way, so the player turns
    pad(p, "tap", A)
    wait_lines(p, "the pad's catch", 1)
    rumbles = p.driver.execute_script("return rumbles")
    if len(rumbles) != 1 or rumbles[0][0] != "dual-rumble" or rumbles[0][1]["duration"] != 150 or \
            abs(rumbles[0][1]["strongMagnitude"] - 0.6) > 0.01:
        webpage.fail("the catch should play one 0.15 s rumble at 0.6: %r" % rumbles)
    pad(p, "tap", B)
    diff = webpage.differences(p.still_canvas(), keyboard_screen)
    if diff:
        webpage.fail("after B the page should show what O showed: " + diff)
    pad(p, "tap", A)
    lines = wait_lines(p, "the pad's second look", 2)
    if lines != keyboard_lines:
        webpage.fail("the pad printed %r, the keyboard %r" % (lines, keyboard_lines))

    # Unplugged in the middle of a walk down, with the d-pad held: the player
    # stops after the step under way, and Space twice a second apart sees the
    # same tile (a held d-pad would have walked on, four tiles a second, in a
    # column free to the map's bottom).
    pad(p, "pullWhileHeld", DPAD_DOWN)
    time.sleep(1)
    keys(p, " ")
    time.sleep(1)
    keys(p, " ")
    looks = wait_lines(p, "two looks down from a player standing still", 4)[2:]
    if looks[0] != looks[1] or not re.fullmatch(r"\(2, [2-9]\)", looks[0]):
        webpage.fail("after the unplug the player should stand a tile or two down, looking a few tiles down: %r" % looks)

    # A pad with no layout the browser knows: the first stick walks a tile
    # down, the first button looks.
    pad(p, "connect", "Unknown Pad", "")
    pad(p, "lean", 1, 1.0)
    pad(p, "tap", A)
    below = int(looks[0][4]) + 1
    last = wait_lines(p, "the unknown pad's look", 5)[4]
    if last != "(2, %d)" % below:
        webpage.fail("the unknown pad should walk one tile down and look at (2, %d): %r" % (below, last))


webpage.run(test)
