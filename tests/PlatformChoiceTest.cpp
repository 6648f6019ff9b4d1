// The platform the loader asks Qt for under Wayland, for each kind of session.
#include <gtest/gtest.h>

#include <map>

#include "app/PlatformChoice.h"

namespace pelmora {
namespace {

// compositorDrawsTitleBars is the probe's answer if asked; an empty choice means the loader leaves
// Qt's platform alone.
struct SessionCase {
    const char* name;
    std::map<std::string, std::string> environment;
    bool compositorDrawsTitleBars;
    std::optional<PlatformChoice> choice;
    bool compositorAsked;
};

// A Wayland session that also has an X display, the base the other cases change.
const std::map<std::string, std::string> kGnome{{"XDG_SESSION_TYPE", "wayland"},
                                                {"XDG_CURRENT_DESKTOP", "GNOME"},
                                                {"WAYLAND_DISPLAY", "wayland-0"},
                                                {"DISPLAY", ":0"}};

// The map is taken by value, so kGnome itself is never changed.
std::map<std::string, std::string> With(std::map<std::string, std::string> environment,
                                        const std::string& name, const std::string& value) {
    environment[name] = value;
    return environment;
}

std::map<std::string, std::string> Without(std::map<std::string, std::string> environment,
                                           const std::string& name) {
    environment.erase(name);
    return environment;
}

// Where an X display exists, xcb is preferred and wayland is the fallback.
const PlatformChoice kXWayland{"xcb;wayland", false};
// When the compositor draws title bars, wayland comes first with xcb as fallback, and the flag is
// set.
const PlatformChoice kNativeTitleBarByCompositor{"wayland;xcb", true};
// With no X display, wayland is the only platform listed.
const PlatformChoice kNative{"wayland", false};

// Either XDG_SESSION_TYPE or WAYLAND_DISPLAY alone marks a Wayland session; an empty DISPLAY
// counts as none; a non-empty QT_QPA_PLATFORM stops any choice and any asking, while an empty one
// is ignored.
const SessionCase kSessions[] = {
    {"X11Session", {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, false, std::nullopt, false},
    {"NoSessionAtAll", {}, false, std::nullopt, false},
    {"GnomeWithXWayland", kGnome, false, kXWayland, true},
    {"WestonWithoutSessionType", Without(kGnome, "XDG_SESSION_TYPE"), false, kXWayland, true},
    {"SessionTypeWithoutDisplayName", Without(kGnome, "WAYLAND_DISPLAY"), false, kXWayland, true},
    {"CompositorDrawsTitleBars", With(kGnome, "XDG_CURRENT_DESKTOP", "KDE"), true,
     kNativeTitleBarByCompositor, true},
    {"WaylandOnly", Without(kGnome, "DISPLAY"), false, kNative, true},
    {"WaylandOnlyEmptyDisplay", With(kGnome, "DISPLAY", ""), false, kNative, true},
    {"WaylandOnlyCompositorDrawsTitleBars", Without(kGnome, "DISPLAY"), true,
     kNativeTitleBarByCompositor, true},
    {"UsersPlatformWins", With(kGnome, "QT_QPA_PLATFORM", "wayland"), false, std::nullopt, false},
    {"UsersXcbWinsWhereTitleBarsAreDrawn", With(kGnome, "QT_QPA_PLATFORM", "xcb"), true,
     std::nullopt, false},
    {"EmptyPlatformIsNoChoice", With(kGnome, "QT_QPA_PLATFORM", ""), false, kXWayland, true},
};

class ChoosePlatformTest : public testing::TestWithParam<SessionCase> {};

TEST_P(ChoosePlatformTest, ChoosesForTheSession) {
    const SessionCase& session = GetParam();
    bool asked = false;
    const auto choice = ChoosePlatform(
        [&session](const std::string& name) -> std::optional<std::string> {
            const auto found = session.environment.find(name);
            return found != session.environment.end() ? std::optional(found->second) : std::nullopt;
        },
        [&session, &asked] {
            asked = true;
            return session.compositorDrawsTitleBars;
        });
    EXPECT_EQ(choice, session.choice);
    // The compositor is asked only on a Wayland session where no choice is made yet.
    EXPECT_EQ(asked, session.compositorAsked);
}

INSTANTIATE_TEST_SUITE_P(Sessions, ChoosePlatformTest, testing::ValuesIn(kSessions),
                         [](const auto& info) { return info.param.name; });

// No compositor listens on this display name, so the probe must answer false rather than fail; the
// variable stays set in the process afterwards.
TEST(CompositorDrawsTitleBarsTest, NoCompositorToAskIsNo) {
    ::setenv("WAYLAND_DISPLAY", "pelmora-no-such-compositor", 1);
    EXPECT_FALSE(CompositorDrawsTitleBars());
}

}  // namespace
}  // namespace pelmora
