// The display's start, behind one call: the platform for the desktop, the connection with
// what the platform says held back, one line and status 1 when no window can open, and the
// style and font before any widget exists.
#pragma once

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

namespace pelmora {

// What the start leaves: the application, connected; and the environment the loader was
// started with, before it set variables for its own start, for the programs it starts.
struct StartedDisplay {
    std::unique_ptr<QApplication> application;
    std::vector<std::string> startedEnvironment;
};

// Whether the environment names a display to connect to (DISPLAY or WAYLAND_DISPLAY).
bool DisplayIsNamed();

// Connects to the display. Qt is given the program's name alone: the arguments are read
// already, and no file name may become one of Qt's own options. Ends the program with one
// line and status 1 when no window can open. With `forTheLoaderWindow`, the loader's dialog
// font becomes the application's, so that its window loads no second font; a set window
// keeps the desktop's own.
StartedDisplay StartTheDisplay(char* programName, bool forTheLoaderWindow);

}  // namespace pelmora
