#!/usr/bin/python3
"""What a screen reader hears of the set window, over the real AT-SPI bus: a table named for
what it holds, with its column headers and each cell's text; every focusable control named;
Tab from the table to the filter and the buttons; and Open in the Loader unavailable on a song
of an archive. Usage: atspi_set_check.py (with DISPLAY, the accessibility bus and the loader
showing a set of "Game W" whose last song is in an archive)"""
import sys

import pyatspi

from atspi_common import (check, descendants, finish, focus_window, key, wait_until,
                          window_named)

TITLE = "Game W - Pelmora Loader"
HEADERS = ["#", "Title", "Game", "Artist", "Length", "File"]
FOCUSABLE = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_TABLE}
TAB_ORDER = ["Filter songs", "Play", "Open in the Loader"]

def named(window, name):
    return next((c for c in descendants(window) if c.name == name), None)


def focused_name(window):
    for child in descendants(window):
        if child.getState().contains(pyatspi.STATE_FOCUSED) and \
                child.getRole() != pyatspi.ROLE_TABLE_CELL:
            return child.name
    return None


def main():
    window = window_named(TITLE, timeout=20)
    if window is None:
        print("FAIL: the set window is not on the accessibility bus")
        return 1
    focus_window(TITLE)
    tables = [c for c in descendants(window) if c.getRole() == pyatspi.ROLE_TABLE]
    check(len(tables) == 1 and tables[0].name == "Songs of the set",
          f"one table, named for what it holds ({[t.name for t in tables]})")
    table = tables[0].queryTable()
    headers = [table.getColumnHeader(column).name for column in range(table.nColumns)]
    check(headers == HEADERS, f"its columns are headed {headers}")
    check(wait_until(lambda: table.getAccessibleAt(0, 1).name == "Title Screen"),
          f"a cell reads its text ({table.getAccessibleAt(0, 1).name})")
    check(table.getAccessibleAt(1, 4).name == "0:02", "the length reads as it plays")
    controls = [c for c in descendants(window) if c.getRole() in FOCUSABLE
                and c.getState().contains(pyatspi.STATE_FOCUSABLE)]
    check(len(controls) == 4 and all(c.name for c in controls),
          f"every focusable control has a name ({[c.name for c in controls]})")
    heard = []
    for expected in TAB_ORDER:
        key("Tab")
        wait_until(lambda: focused_name(window) == expected, timeout=2.0)
        heard.append(focused_name(window))
    check(heard == TAB_ORDER, f"Tab goes from the table to {heard}")
    key("shift+Tab", "shift+Tab", "shift+Tab", "ctrl+End")
    open_button = named(window, "Open in the Loader")
    check(wait_until(lambda: not open_button.getState().contains(pyatspi.STATE_SENSITIVE)),
          "Open in the Loader is unavailable on a song of an archive")
    check("archive" in open_button.description, f"and says why ({open_button.description})")
    return finish()


if __name__ == "__main__":
    sys.exit(main())
