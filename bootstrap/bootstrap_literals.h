#pragma once
// The fixed names, paths and texts of the bootstrap, shared by the sequence and the launcher.

#include "platform/wide_text.h"

namespace bootstrap {

inline constexpr WideChar kMutexName[] = u"NOVRASK WYX Installer";
inline constexpr WideChar kDialogTemplateName[] = u"INITIALIZER";
inline constexpr WideChar kWorkingFolder[] = u"c:\\ZENTTEMP";
inline constexpr WideChar kPayloadName[] = u"RSC://ZIVEDERAVO.EXE";
inline constexpr WideChar kPayloadType[] = u"COMPRESSED";
inline constexpr WideChar kExpandedFile[] = u"c:\\ZENTTEMP\\ZivEderavo.exe";
inline constexpr WideChar kTrueText[] = u"true";
inline constexpr WideChar kRemovingText[] = u"Removing Temporary files.   Please Wait.....";
inline constexpr WideChar kLaunchVerb[] = u"Open";
inline constexpr WideChar kLaunchParameters[] = u"INSTALL";

}  // namespace bootstrap
