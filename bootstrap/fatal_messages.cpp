#include "bootstrap/fatal_messages.h"

namespace bootstrap {
namespace {

// The support line around the vendor's address; the code's digit follows the second part.
constexpr WideChar kSupportLineStart[] = u"\n\nFor Assistance: Contact ";
constexpr WideChar kSupportLineEnd[] = u" - Report ERROR: INS00";

struct FatalMessageRow {
  const WideChar* headline;
  const WideChar* caption;
  uint32_t flags;
};

constexpr WideChar kTerminalError[] = u"Terminal Error";
constexpr WideChar kUpperError[] = u"ERROR";
constexpr WideChar kError[] = u"Error";
constexpr WideChar kCannotCreateFolder[] = u"Cannot create working folder";
constexpr WideChar kFileFailure[] = u"File Failure!";

// Indexed by the code's number less one.
constexpr FatalMessageRow kFatalMessages[] = {
    {kCannotCreateFolder, kTerminalError, kMessageBoxOk},
    {u"Initial Window Creation Failed", kTerminalError, kMessageBoxOk},
    {kCannotCreateFolder, kTerminalError, kMessageBoxOk},
    {u"Decompressor Failed!", kUpperError, kMessageBoxWarning},
    {kFileFailure, kUpperError, kMessageBoxWarning},
    {kFileFailure, kUpperError, kMessageBoxWarning},
    {u"Launch Failed!", kError, kMessageBoxWarning},
};

}  // namespace

FatalMessage ComposeFatalMessage(FatalCode code, const WideChar* supportAddress) {
  const FatalMessageRow& row = kFatalMessages[code - INS001];
  FatalMessage message;
  message.caption = row.caption;
  message.flags = row.flags;
  const WideChar digit[] = {static_cast<WideChar>(u'0' + code), 0};
  // Every part fits: the longest headline, the line and an address of the most units the tool
  // records stay well within the buffer.
  WideCopyBounded(message.text, kFatalTextUnits, row.headline);
  WideAppendBounded(message.text, kFatalTextUnits, kSupportLineStart);
  WideAppendBounded(message.text, kFatalTextUnits, supportAddress);
  WideAppendBounded(message.text, kFatalTextUnits, kSupportLineEnd);
  WideAppendBounded(message.text, kFatalTextUnits, digit);
  return message;
}

}  // namespace bootstrap
