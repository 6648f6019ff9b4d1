#!/usr/bin/python3
"""What a screen reader hears of the loader, over the real AT-SPI bus: every focusable control
has a name of its own, the boxes and voices are named for what they hold, Tab walks the controls
in the window's order, and the "Doh!" and About boxes are dialogs that read out their text.
Usage: atspi_check.py (with DISPLAY, the accessibility bus and the loader running)"""
import sys

import pyatspi

from atspi_common import (check, descendants, finish, focus_window, key, wait_until,
                          window_named)

FOCUSABLE = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_CHECK_BOX,
             pyatspi.ROLE_RADIO_BUTTON}
FRAMES = {"GUI Options", "Sounds Options", "General Options", "Disabled Voices"}
TEXT_BOXES = ["SPC file", "Pelmora location", "Player/Tracker location", "Update rate",
              "Time limit, minutes", "Time limit, seconds", "Frequency (Hz)"]
VOICES = ["All voices"] + [f"Voice {i}" for i in range(1, 9)]
# The window's Tab order, from the "Load SPC File" button it opens on; of the GUI options only
# the chosen one ("Gui") is a stop.
TAB_ORDER = ["Load SPC File", "SPC file", "8-Bit Output", "Mono Sound", "Enable .IT Dumping",
             "Swap Stereo Channels", "Quit", "Run Pelmora!", "Update rate",
             "Time limit, minutes", "Time limit, seconds"] + VOICES[1:] + [
             "Frequency (Hz)", "Browse for Pelmora", "Pelmora location", "Gui",
             "Browse for Player/Tracker", "Player/Tracker location", "Save Settings",
             "Run Player/Tracker", "All voices", "Load SPC File"]

def focusable_controls(window):
    return [child for child in descendants(window) if child.getRole() in FOCUSABLE
            and child.getState().contains(pyatspi.STATE_FOCUSABLE)]


def focused_name(window):
    for child in descendants(window):
        if child.getState().contains(pyatspi.STATE_FOCUSED):
            return child.name
    return None


def check_names(window):
    controls = focusable_controls(window)
    names = [control.name for control in controls]
    check(len(controls) == 30, f"30 focusable controls ({len(controls)})")
    check(all(names), "every focusable control has a name")
    check(len(set(names)) == len(names), "no two focusable controls share a name")
    check(not FRAMES & set(names), "no control is named after its frame")
    texts = [c.name for c in controls if c.getRole() == pyatspi.ROLE_TEXT]
    check(sorted(texts) == sorted(TEXT_BOXES), f"the text boxes are named {texts}")
    boxes = [c.name for c in controls if c.getRole() == pyatspi.ROLE_CHECK_BOX]
    check(all(voice in boxes for voice in VOICES), "the voice boxes say Voice and All voices")
    check(all(c.description for c in controls if c.getRole() == pyatspi.ROLE_TEXT),
          "the text boxes' tooltips are their descriptions")


def focus_main_window():
    focus_window("Pelmora Loader")


def check_tab_order(window):
    focus_main_window()
    wait_until(lambda: focused_name(window) == TAB_ORDER[0])
    heard = [focused_name(window)]
    for expected in TAB_ORDER[1:]:
        key("Tab")
        wait_until(lambda: focused_name(window) == expected, timeout=2.0)
        heard.append(focused_name(window))
    check(heard == TAB_ORDER, "Tab walks the controls in the window's order" +
          ("" if heard == TAB_ORDER else f": {heard}"))


def check_dialog(title, opened_by, text):
    focus_main_window()
    key(*opened_by)
    dialog = window_named(title)
    check(dialog is not None, f'"{title}" appears')
    if dialog is None:
        return
    role = dialog.getRole()
    check(role in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT),
          f'"{title}" is announced as a dialog ({dialog.getRoleName()})')
    labels = [child.name for child in descendants(dialog) if child.getRole() == pyatspi.ROLE_LABEL]
    check(any(text in label for label in labels), f'"{title}" reads out "{text}" ({labels})')
    key("Return")
    check(wait_until(lambda: window_named(title, timeout=0.1) is None), f'OK closes "{title}"')


def main():
    window = window_named("Pelmora Loader", timeout=20)
    if window is None:
        print("FAIL: the loader's window is not on the accessibility bus")
        return 1
    check_names(window)
    check_tab_order(window)
    check_dialog("Doh!", ["F5"], "Pelmora/SPC file not found or incorrect executable!")
    check_dialog("About Pelmora Loader", ["alt+a"], "Pelmora Loader v 1.0.1")
    return finish()


if __name__ == "__main__":
    sys.exit(main())
