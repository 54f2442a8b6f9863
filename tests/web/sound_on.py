"""Sound in the page: with the browser holding sound back until a gesture,
no audio context runs before the click on the start overlay; after it the
game's audio context is running and the tune's samples are being played
(buffers started on it), and the console has no error, so no "no audio
device" line either."""

import webpage

# Counts the audio contexts the page makes and the buffers started on them.
WATCH = """
(() => {
  const Base = window.AudioContext;
  window.lfAudio = { contexts: [], started: 0 };
  window.AudioContext = class extends Base {
    constructor(...args) {
      super(...args);
      window.lfAudio.contexts.push(this);
    }
    createBufferSource() {
      const node = super.createBufferSource();
      const start = node.start.bind(node);
      node.start = (...args) => { window.lfAudio.started++; return start(...args); };
      return node;
    }
  };
})();
"""


def audio(p):
    return p.driver.execute_script(
        "return { states: lfAudio.contexts.map((c) => c.state), started: lfAudio.started };")


def test(page):
    p = page(chromium_args=("--autoplay-policy=user-gesture-required",))
    p.open(before=WATCH)
    start = p.driver.find_element(webpage.By.ID, "start")
    p.wait("the start overlay", start.is_displayed, timeout=120)
    before = audio(p)
    if before["states"]:
        webpage.fail("audio contexts before the click: %r" % before)
    start.click()
    p.wait("the game's title", lambda: p.driver.title.startswith("Lumenforge - Wildroam - FPS: "), timeout=120)
    p.wait("a running audio context playing the tune",
           lambda: audio(p)["states"] == ["running"] and audio(p)["started"] > 0, timeout=60)
    # The test server has no icon for the tab; that 404 is no error of the page.
    errors = [e["message"] for e in p.driver.get_log("browser")
              if e["level"] == "SEVERE" and "favicon.ico" not in e["message"]]
    if errors:
        webpage.fail("errors in the console: %r" % errors[:5])


webpage.run(test)
