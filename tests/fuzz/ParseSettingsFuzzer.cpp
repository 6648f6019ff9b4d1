// libFuzzer target for the settings reader: any bytes end in a defined result, no field after
// the items read changes, and values the writer keeps read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "settings/SettingsFile.h"
#include "support/SettingsItems.h"

namespace {

using pelmora::LaunchSettings;
using pelmora::testing_support::Sentinel;
using pelmora::testing_support::TakeItems;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LaunchSettings read = Sentinel();
    const int itemsRead = pelmora::ParseSettings(text, read);
    if (itemsRead < 0 || itemsRead > pelmora::kSettingsItemCount) {
        std::abort();
    }
    if (TakeItems(read, Sentinel(), itemsRead) != read) {
        std::abort();  // a field after the items read was changed
    }
    if (!pelmora::FindUnkeepableValue(read)) {
        LaunchSettings again = Sentinel();
        if (pelmora::ParseSettings(pelmora::FormatSettings(read), again) !=
                pelmora::kSettingsItemCount ||
            again != read) {
            std::abort();  // the writer and the reader disagree
        }
    }
    return 0;
}
