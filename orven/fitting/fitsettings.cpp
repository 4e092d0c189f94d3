/*
 * Reads the two switches of the fitting section, both on by default, and writes the refinement one
 * back.
 */
#include "fitting/fitsettings.h"

#include "platform/profile.h"

namespace orven {
namespace {

bool onUnlessZero(const std::string &settingsPath, const char *key) {
    // An empty path is tested first, so the profile is not read then; the 1 is the fallback value.
    return settingsPath.empty() ||
           platform::ReadProfileInt(settingsPath, FittingSection, key, 1) != 0;
}

} // namespace

bool BellSetting(const std::string &settingsPath) {
    return onUnlessZero(settingsPath, "Bell");
}

bool RefineSetting(const std::string &settingsPath) {
    return onUnlessZero(settingsPath, "Refine");
}

bool WriteRefineSetting(const std::string &settingsPath, bool refine) {
    return platform::WriteProfileString(settingsPath, FittingSection, "Refine", refine ? "1" : "0");
}

} // namespace orven
