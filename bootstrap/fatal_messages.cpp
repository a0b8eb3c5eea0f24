#include "bootstrap/fatal_messages.h"

#ifndef SUPPORT_ADDRESS
#define SUPPORT_ADDRESS "support@quorlith.example"
#endif

#define SUPPORT_LINE(code) u"\n\nFor Assistance: Contact " SUPPORT_ADDRESS " - Report ERROR: " code

namespace bootstrap {
namespace {

constexpr WideChar kTerminalError[] = u"Terminal Error";
constexpr WideChar kUpperError[] = u"ERROR";
constexpr WideChar kError[] = u"Error";

// Indexed by the code's number less one.
constexpr FatalMessage kFatalMessages[] = {
    {u"Cannot create working folder" SUPPORT_LINE(u"INS001"), kTerminalError, kMessageBoxOk},
    {u"Initial Window Creation Failed" SUPPORT_LINE(u"INS002"), kTerminalError, kMessageBoxOk},
    {u"Cannot create working folder" SUPPORT_LINE(u"INS003"), kTerminalError, kMessageBoxOk},
    {u"Decompressor Failed!" SUPPORT_LINE(u"INS004"), kUpperError, kMessageBoxWarning},
    {u"File Failure!" SUPPORT_LINE(u"INS005"), kUpperError, kMessageBoxWarning},
    {u"File Failure!" SUPPORT_LINE(u"INS006"), kUpperError, kMessageBoxWarning},
    {u"Launch Failed!" SUPPORT_LINE(u"INS007"), kError, kMessageBoxWarning},
};

}  // namespace

const FatalMessage& FatalMessageFor(FatalCode code) {
  return kFatalMessages[code - INS001];
}

}  // namespace bootstrap
