#include "app/PlatformChoice.h"

namespace pelmora {
namespace {

bool IsSet(const EnvironmentLookup& environment, const std::string& name) {
    const std::optional<std::string> value = environment(name);
    return value && !value->empty();
}

}  // namespace

std::optional<PlatformChoice> ChoosePlatform(
    const EnvironmentLookup& environment, const std::function<bool()>& compositorDrawsTitleBars) {
    const bool waylandSession = IsSet(environment, "WAYLAND_DISPLAY") ||
                                environment("XDG_SESSION_TYPE").value_or("") == "wayland";
    if (IsSet(environment, "QT_QPA_PLATFORM") || !waylandSession) {
        return std::nullopt;
    }
    // Qt 6.4 loads the whole EGL stack only to learn whether it may draw a title bar; where
    // the compositor draws it, Qt need not ask, and the window costs what it costs on X11.
    if (compositorDrawsTitleBars()) {
        return PlatformChoice{"wayland;xcb", true};
    }
    // Elsewhere (GNOME, weston) Qt would draw its own title bar, with buttons a fixed dialog
    // never has; through XWayland the compositor draws it, as Qt 5 chose on GNOME.
    if (IsSet(environment, "DISPLAY")) {
        return PlatformChoice{"xcb;wayland", false};
    }
    return PlatformChoice{"wayland", false};
}

}  // namespace pelmora
