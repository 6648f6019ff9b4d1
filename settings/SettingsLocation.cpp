// Where the settings file lives on this system.
#include "settings/SettingsFile.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace pelmora {
namespace {

namespace fs = std::filesystem;

fs::path HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return home;
    }
    const passwd* user = ::getpwuid(::getuid());
    return user != nullptr && user->pw_dir != nullptr ? fs::path(user->pw_dir) : fs::path();
}

// $XDG_CONFIG_HOME when set to an absolute path, else ~/.config (the XDG base-directory rule:
// an empty or relative value is ignored).
fs::path ConfigFolder() {
    const char* configured = std::getenv("XDG_CONFIG_HOME");
    if (configured != nullptr && fs::path(configured).is_absolute()) {
        return configured;
    }
    return HomeFolder() / ".config";
}

}  // namespace

fs::path SettingsFilePath() {
    return ConfigFolder() / "pelmoral.cfg";
}

}  // namespace pelmora
