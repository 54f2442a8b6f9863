"""A sheet missing from the page's files: the game's own line about it (the
one it prints on the desktop's standard error) reaches the page's console,
and the game still starts."""

import webpage

MISSING = "/assets/characters.png"
LINE = 'cannot load image "./assets/characters.png": no such file'


def test(page):
    p = page()
    # Set up before the page's script runs: the file goes once the packed
    # files are in place and before the game starts.
    p.open(before="window.Module = { onRuntimeInitialized() { Module.FS.unlink('%s'); } };" % MISSING)
    start = p.driver.find_element(webpage.By.ID, "start")
    p.wait("the start overlay", start.is_displayed, timeout=60)
    start.click()
    seen = []
    p.wait("the game's line in the console", lambda: seen.extend(p.console()) or any(LINE in l.replace('\\"', '"') for l in seen))
    p.wait("the game's title", lambda: p.driver.title.startswith("Lumenforge - Wildroam - FPS: "), timeout=60)


webpage.run(test)
