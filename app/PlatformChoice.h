// Which Qt platform the loader runs on under Wayland, chosen before Qt starts.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace pelmora {

// Reads one environment variable; nothing when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The platform to ask Qt for, as QT_QPA_PLATFORM takes it, and whether Qt must leave the
// title bar to the compositor (QT_WAYLAND_DISABLE_WINDOWDECORATION).
struct PlatformChoice {
    std::string platforms;
    bool compositorTitleBar = false;

    friend bool operator==(const PlatformChoice&, const PlatformChoice&) = default;
};

// Nothing where Qt's own choice stands: the user's QT_QPA_PLATFORM, or no Wayland session.
// On Wayland, native when the compositor draws title bars itself (asked only then), else
// XWayland where an X server is at hand, with Wayland as the fallback; else Wayland.
std::optional<PlatformChoice> ChoosePlatform(const EnvironmentLookup& environment,
                                             const std::function<bool()>& compositorDrawsTitleBars);

// Asks the session's Wayland compositor whether it offers to draw title bars (the
// xdg-decoration protocol). False when there is no compositor to ask.
bool CompositorDrawsTitleBars();

}  // namespace pelmora
