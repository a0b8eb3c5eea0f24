// The bootstrapper's registry settings. Nothing else in the program spells out a registry path.

#include "registry/settings_registry.h"

namespace registry {

const RegistrySetting SettingTable[5] = {
    {SETTING_INSTALL_PATH, PredefinedKey::kLocalMachine, kRegSz,
     u"Software\\Quorlith\\NOVRASKwyxicon\\Installation", u"Path", u"0"},
    {SETTING_TEMP_FOLDER, PredefinedKey::kLocalMachine, kRegSz,
     u"Software\\Quorlith\\NOVRASKwyxicon\\Registration", u"Temp", u"0"},
    {SETTING_SUCCESS, PredefinedKey::kLocalMachine, kRegSz,
     u"Software\\Quorlith\\NOVRASKwyxicon\\Registration", u"Success", u"0"},
    {SETTING_VENDOR_ROOT, PredefinedKey::kLocalMachine, kRegSz, u"Software\\Quorlith", nullptr,
     nullptr},
    {SETTING_END, PredefinedKey::kNone, 0, nullptr, nullptr, nullptr},
};

}  // namespace registry
