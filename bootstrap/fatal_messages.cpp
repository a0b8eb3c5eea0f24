#include "bootstrap/fatal_messages.h"

#ifndef SUPPORT_ADDRESS
#define SUPPORT_ADDRESS "support@quorlith.example"
#endif

namespace bootstrap {
namespace {

// Ends with the code's fixed part; the code's digit follows.
constexpr WideChar kSupportLine[] =
    u"\n\nFor Assistance: Contact " SUPPORT_ADDRESS " - Report ERROR: INS00";
static_assert(sizeof(SUPPORT_ADDRESS) <= 160, "the support address must fit every message");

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

FatalMessage ComposeFatalMessage(FatalCode code) {
  const FatalMessageRow& row = kFatalMessages[code - INS001];
  FatalMessage message;
  message.caption = row.caption;
  message.flags = row.flags;
  const WideChar digit[] = {static_cast<WideChar>(u'0' + code), 0};
  WideCopyBounded(message.text, kFatalTextUnits, row.headline);
  WideAppendBounded(message.text, kFatalTextUnits, kSupportLine);
  WideAppendBounded(message.text, kFatalTextUnits, digit);
  return message;
}

}  // namespace bootstrap
