/*
 * Opens the bootstrapper named in the registry as a data file and collects the names of its
 * COMPRESSED resources, leaving out this program's own. It then creates the demo folder and the
 * log, and expands each payload into the folder. Each payload's size is logged. The first failing
 * step stops the run, with a reason left in *problem.
 */
#include "demo/demo_install.h"

#include <windows.h>

#include <string>
#include <vector>

#include "demo/install_path.h"
#include "platform/win32/api_text.h"
#include "stream/expand_stream.h"
#include "stream/resource_stream.h"

namespace demo {
namespace {

constexpr WideChar kPayloadType[] = u"COMPRESSED";
constexpr WideChar kSetupPayload[] = u"ZIVEDERAVO.EXE";  // this program itself; not installed

using platform::ApiText;

// Resources identified by a number are skipped. names carries the vector passed to
// EnumResourceNamesW, and returning TRUE keeps the enumeration going.
BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR names) {
  if (!IS_INTRESOURCE(name)) {
    std::u16string text(platform::ProjectText(name));
    if (text != kSetupPayload)
      reinterpret_cast<std::vector<std::u16string>*>(names)->push_back(text);
  }
  return TRUE;
}

bool WriteLine(stream::FileStream& log, const std::u16string& line) {
  const std::string text = WideToUtf8((line + u"\r\n").c_str());
  // The line ends with CRLF and is written as UTF-8; a Write result of 0 counts as success.
  return log.Write(text.data(), static_cast<int32_t>(text.size())) == 0;
}

// A resource name becomes a file name in the demo folder; it must not lead out of it.
bool IsPlainFileName(const std::u16string& name) {
  // Any backslash, slash or colon would point into another folder or onto another drive.
  return !name.empty() && name != u"." && name != u".." &&
         name.find_first_of(u"\\/:") == std::u16string::npos;
}

// Expands one payload into the demo folder; its plain size goes to *size.
bool ExpandPayload(HMODULE module, const std::u16string& name, uint32_t* size,
                   std::u16string* problem) {
  if (!IsPlainFileName(name)) {
    *problem = u"The payload name " + name + u" is not a plain file name.";
    return false;
  }
  const std::u16string target = std::u16string(kDemoFolder) + u"\\" + name;
  stream::ResourceStream source;
  stream::FileStream destination;
  // Whether Open and Create succeeded is checked only through IsOpen below.
  source.Open(name.c_str(), kPayloadType, module);
  destination.Create(target.c_str());
  bool expanded = false;
  if (source.IsOpen() && destination.IsOpen()) {
    expanded = stream::ExpandStream(&destination, &source) == 0;
    *size = destination.Seek(0, platform::kSeekEnd);
  }
  // Each stream that opened is closed, whatever the outcome.
  if (source.IsOpen()) source.Close();
  if (destination.IsOpen()) destination.Close();
  if (!expanded) *problem = u"Cannot expand " + name + u" into " + target + u".";
  return expanded;
}

}  // namespace

bool InstallDemoFiles(const WideChar* commandLine, std::u16string* problem) {
  std::u16string bootstrapper;
  if (!ReadInstallPath(&bootstrapper)) {
    *problem = u"The bootstrapper's path is not in the registry.";
    return false;
  }
  // Loaded as a data file, so its resources can be read without its code running.
  HMODULE module = LoadLibraryExW(ApiText(bootstrapper.c_str()), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) {
    *problem = u"Cannot open " + bootstrapper + u".";
    return false;
  }
  std::vector<std::u16string> payloads;
  // The result of the enumeration is not checked; an empty list is caught further down, once the
  // log is open.
  EnumResourceNamesW(module, ApiText(kPayloadType), CollectName,
                     reinterpret_cast<LONG_PTR>(&payloads));

  stream::FileStream log;
  // An existing folder also counts as ready; GetLastError is read only when CreateDirectoryW has
  // failed.
  const bool folderReady =
      CreateDirectoryW(ApiText(kDemoFolder), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
  if (!folderReady || log.Create(kLogFile) != 0) {
    FreeLibrary(module);
    *problem = u"Cannot write " + std::u16string(kLogFile) + u".";
    return false;
  }
  bool ok = WriteLine(log, u"command line: " + std::u16string(commandLine)) &&
            WriteLine(log, u"bootstrapper: " + bootstrapper);
  for (const std::u16string& name : payloads) {
    if (!ok) break;
    uint32_t size = 0;
    ok = ExpandPayload(module, name, &size, problem) &&
         WriteLine(log, u"file: " + name + u" " + Utf8ToWide(std::to_string(size)));
  }
  if (ok && payloads.empty()) {
    *problem = u"The bootstrapper carries no payloads.";
    ok = false;
  }
  if (ok)
    ok = WriteLine(log, u"payloads installed: " + Utf8ToWide(std::to_string(payloads.size())));
  log.Close();
  FreeLibrary(module);
  // Only a failed log write reaches this point without a reason.
  if (!ok && problem->empty()) *problem = u"Cannot write " + std::u16string(kLogFile) + u".";
  return ok;
}

}  // namespace demo
