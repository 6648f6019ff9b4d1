"""What the screen-reader checks share: their results, the loader's windows on the AT-SPI bus,
their controls, and keys typed as a user types them."""
import subprocess
import time

import pyatspi

APPLICATION = "pelmora-loader"

failures = []
checks = 0


def check(condition, what):
    global checks
    checks += 1
    print(("ok - " if condition else "FAIL: ") + what)
    if not condition:
        failures.append(what)


def finish():
    print(f"{checks - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


def windows():
    """The windows of every loader on the bus."""
    return [window for application in pyatspi.Registry.getDesktop(0)
            if application is not None and application.name == APPLICATION
            for window in application if window is not None]


def window_named(name, timeout=10.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for window in windows():
            if window.name == name:
                return window
        time.sleep(0.1)
    return None


def descendants(accessible):
    for child in accessible:
        if child is not None:
            yield child
            yield from descendants(child)


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)


def focus_window(title):
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", f"^{title}$",
                    "windowfocus", "--sync"], check=True)


def wait_until(test, timeout=5.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if test():
            return True
        time.sleep(0.05)
    return False
