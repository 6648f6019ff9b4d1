// Composes and formats through the embedded libraries, so linking proves the targets work.
#include "core/PelmoraLoaderModule.h"
#include "settings/SettingsFile.h"

int main() {
    const pelmora::LaunchSettings settings;
    const bool composed = !pelmora::PelmoraLoaderModule::BuildCommandLine(settings).empty();
    return composed && pelmora::FormatSettings(settings).size() == 86 ? 0 : 1;
}
