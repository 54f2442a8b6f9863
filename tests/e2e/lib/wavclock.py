"""Reading what OpenAL Soft's wave writer wrote, against the clock.

The wave writer mixes and writes in real time: sample k reaches the file no
earlier than k / rate seconds after sample 0 was due. A watcher (`watch`) notes
the monotonic time at which the file first reached each size; the earliest
"time less the samples it then held" is when sample 0 was due, to within the
watcher's polling, and never earlier. Sample positions then convert to times
on the same clock as time.monotonic().

An output that plays on a real-time clock of its own (Wine's) may drop or pad
a stretch when it is starved of the CPU; `follow` and `longest_run` find the
tune across such breaks.
"""
import cmath, math, os, struct, subprocess, sys, time


def watch(path, stop, log, seconds):
    """Until the file `stop` exists (or for at most `seconds`), note
    "TIME SIZE" in `log` whenever the size of `path` changes."""
    last, lines = -1, []
    deadline = time.monotonic() + float(seconds)
    while not os.path.exists(stop) and time.monotonic() < deadline:
        try:
            size = os.stat(path).st_size
        except FileNotFoundError:
            size = -1
        now = time.monotonic()
        if size != last:
            lines.append("%.6f %d" % (now, size))
            last = size
        time.sleep(0.0005)
    with open(log, "w") as f:
        f.write("\n".join(lines) + "\n")


def layout(path):
    """(rate, channels, bytes per frame, offset of the sample data)."""
    with open(path, "rb") as f:
        data = f.read(4096)
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(path + ": not a RIFF WAVE file")
    at, fmt = 12, None
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if tag == b"fmt ":
            channels, rate = struct.unpack("<HI", data[at + 10:at + 16])
            block = struct.unpack("<H", data[at + 20:at + 22])[0]
            fmt = (rate, channels, block)
        if tag == b"data":
            if fmt is None:
                raise ValueError(path + ": data before fmt")
            return fmt + (at + 8,)
        at += 8 + size + (size & 1)
    raise ValueError(path + ": no data chunk")


def sample_zero(log, rate, block, offset):
    """Monotonic time at which sample 0 was due, from a watcher's log."""
    best = None
    for line in open(log):
        t, size = line.split()
        frames = (int(size) - offset) // block
        if frames > 0:
            due = float(t) - frames / rate
            best = due if best is None else min(best, due)
    if best is None:
        raise ValueError(log + ": the file never held a sample")
    return best


def mono(path, rate):
    """The file's channels mixed to one, at `rate`, through sox, as floats."""
    raw = subprocess.run(["sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1", "-r", str(rate), "-"],
                         check=True, capture_output=True).stdout
    return [v / 32768.0 for v in struct.unpack("<%dh" % (len(raw) // 2), raw)]


def tone_level(x, rate, hz, window):
    """Amplitude of `hz` in the `window` samples ending at each sample (a
    sliding single-bin DFT)."""
    w = cmath.exp(-2j * math.pi * hz / rate)
    back = w ** -window
    acc, rot, out = 0j, 1 + 0j, []
    for n, v in enumerate(x):
        acc += v * rot
        if n >= window:
            acc -= x[n - window] * rot * back
        rot *= w
        if n % 4096 == 0:
            rot /= abs(rot)
        out.append(2.0 * abs(acc) / window)
    return out


def onsets(level, high, low):
    """Samples at which `level` rises above `high`, each after it fell below `low`."""
    found, armed = [], True
    for n, v in enumerate(level):
        if armed and v > high:
            found.append(n)
            armed = False
        elif v < low:
            armed = True
    return found


def best_match(x, ref, lags):
    """(correlation, lag): where in `x` among `lags` the samples look most like
    `ref`, by normalised correlation (1 for a scaled copy)."""
    ref_energy = math.sqrt(sum(v * v for v in ref))
    best = (-1.0, None)
    for lag in lags:
        seg = x[lag:lag + len(ref)]
        if len(seg) < len(ref):
            break
        energy = math.sqrt(sum(v * v for v in seg))
        if energy > 0.0 and ref_energy > 0.0:
            best = max(best, (sum(a * b for a, b in zip(seg, ref)) / (energy * ref_energy), lag))
    return best


def follow(x, ref, lag, end, window, near, wide):
    """Follows `ref` through x[lag:end] in windows of `window` samples, as an
    output that now and then drops or repeats a stretch would play it: each
    window is matched at the lag of the one before, give or take `near`
    samples, or, when that is under 0.9, anywhere within `wide` samples of
    it. Returns (sample, lag, correlation) for each window; a lag is the
    sample of `x` less the sample of `ref` it holds."""
    import operator
    def prefix(v):
        out, acc = [0.0], 0.0
        for s in v:
            acc += s * s
            out.append(acc)
        return out
    ref_sq = prefix(ref)
    out = []
    for n in range(lag, end - window + 1, window):
        seg = x[n:n + window]
        energy = sum(map(operator.mul, seg, seg))
        def at(lags):
            best = (-1.0, lag)
            for l in lags:
                r = n - l
                if r < 0 or r + window > len(ref) or energy <= 0.0:
                    continue
                ref_energy = ref_sq[r + window] - ref_sq[r]
                if ref_energy > 0.0:
                    c = sum(map(operator.mul, seg, ref[r:r + window])) / math.sqrt(energy * ref_energy)
                    best = max(best, (c, l))
            return best
        best = at(range(lag - near, lag + near + 1))
        if best[0] < 0.9:
            best = max(best, at(range(lag - wide, lag + wide + 1)))
        out.append((n, best[1], best[0]))
        if best[0] >= 0.9:
            lag = best[1]
    return out


def longest_run(track, window, threshold, slack):
    """The longest stretch of consecutive windows of a `follow` track that
    each match at `threshold` or better, at one lag give or take `slack`:
    (first sample, samples, lag), or None."""
    best, run = None, []
    for n, lag, c in track:
        if c < threshold:
            run = []
            continue
        if run and abs(lag - run[0][1]) > slack:
            run = []
        run.append((n, lag))
        length = run[-1][0] - run[0][0] + window
        if best is None or length > best[1]:
            best = (run[0][0], length, run[0][1])
    return best


def press_key(keysym_name):
    """Sends a key press to the X server through XTest and returns the
    monotonic time taken just before it was sent: no frame can have seen the
    press earlier."""
    import ctypes
    x11 = ctypes.CDLL("libX11.so.6")
    xtst = ctypes.CDLL("libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x11.XKeysymToKeycode.restype = ctypes.c_ubyte
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    display = x11.XOpenDisplay(None)
    if not display:
        raise RuntimeError("cannot open the X display")
    code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(keysym_name.encode()))
    when = time.monotonic()
    xtst.XTestFakeKeyEvent(display, code, 1, 0)
    x11.XFlush(display)
    x11.XCloseDisplay(display)
    return when
