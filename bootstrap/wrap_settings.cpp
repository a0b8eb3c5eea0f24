// The program's own block of wrap settings, with the built-in support address. In a file of its
// own, so that no reader of it sees the initial values and takes them as constants: the tool
// changes them in the program file.

#include "bootstrap/wrap_settings.h"

namespace bootstrap {
namespace {

__attribute__((used)) const WrapSettings programWrapSettings = {
    {kWrapSettingsMarker[0], kWrapSettingsMarker[1], kWrapSettingsMarker[2], kWrapSettingsMarker[3],
     kWrapSettingsMarker[4], kWrapSettingsMarker[5], kWrapSettingsMarker[6], kWrapSettingsMarker[7],
     kWrapSettingsMarker[8], kWrapSettingsMarker[9], kWrapSettingsMarker[10],
     kWrapSettingsMarker[11], kWrapSettingsMarker[12], kWrapSettingsMarker[13],
     kWrapSettingsMarker[14], kWrapSettingsMarker[15]},
    kWrapSettingsLayout,
    0,
    0,
    0,
    u"support@quorlith.example",
};

}  // namespace

const WrapSettings& ProgramWrapSettings() {
  return programWrapSettings;
}

}  // namespace bootstrap
