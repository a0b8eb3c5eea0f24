#pragma once
// The fatal messages INS001 to INS007: a headline, two line feeds and the support line that ends
// in the message's code, with their captions and message-box flags.

#include <cstddef>
#include <cstdint>

#include "platform/wide_text.h"

namespace bootstrap {

enum FatalCode : int {
  INS001 = 1,  // working folder missing and cannot be made
  INS002 = 2,  // the progress dialog cannot be created
  INS003 = 3,  // the working folder's name is taken by a file
  INS004 = 4,  // the expansion failed
  INS005 = 5,  // the payload resource cannot be opened
  INS006 = 6,  // the expanded file cannot be created
  INS007 = 7,  // the setup program cannot be started
};

inline constexpr uint32_t kMessageBoxOk = 0x00;       // MB_OK
inline constexpr uint32_t kMessageBoxWarning = 0x30;  // MB_ICONWARNING

inline constexpr size_t kFatalTextUnits = 260;

struct FatalMessage {
  WideChar text[kFatalTextUnits];
  const WideChar* caption;
  uint32_t flags;
};

// The support line, with the vendor's address, is joined to each headline when the message is
// shown.
FatalMessage ComposeFatalMessage(FatalCode code, const WideChar* supportAddress);

}  // namespace bootstrap
