#pragma once
// A stand-in for the bootstrap's platform services that journals every call and plays the part
// of the user interface and the launcher as a test sets it up.

#include <functional>
#include <string>
#include <vector>

#include "bootstrap/bootstrap_services.h"
#include "bootstrap/testing/call_journal.h"

namespace bootstrap::testing {

struct ShownMessage {
  WindowHandle owner;
  std::u16string text;
  std::u16string caption;
  uint32_t flags;
};

class RecordingServices final : public BootstrapServices {
 public:
  explicit RecordingServices(CallJournal& calls) : journal(calls) {}

  // How the platform behaves.
  bool anotherInstanceRuns = false;
  std::u16string moduleFileName = u"C:\\Program Files\\Quorlith\\setup.exe";
  WindowHandle dialogToCreate = reinterpret_cast<WindowHandle>(0xD1A1);
  bool launcherThreadStarts = true;
  // The launcher reports this with its own message, which is not played here.
  bool setupProgramFailsToStart = false;
  int pollsWhileSetupRuns = 0;  // done-flag tests that still find it false
  // Runs when the launcher thread starts, as the setup program would see the machine.
  std::function<void()> onLaunch;

  const std::vector<ShownMessage>& Messages() const { return messages; }

  bool ClaimSingleInstance(const WideChar* mutexName) override;
  bool ModuleFileName(platform::ModuleHandle module, WideChar* path, uint32_t capacity) override;
  WindowHandle CreateProgressDialog(platform::ModuleHandle module,
                                    const WideChar* templateName) override;
  void ShowDialog(WindowHandle dialog, int showCommand) override;
  void SetDialogItemText(WindowHandle dialog, int itemId, const WideChar* text) override;
  void DestroyDialog(WindowHandle dialog) override;
  void PumpMessages() override;
  void Sleep(uint32_t milliseconds) override;
  void ShowMessage(WindowHandle owner, const WideChar* text, const WideChar* caption,
                   uint32_t flags) override;
  bool StartLauncher() override;
  bool LauncherDone() override;
  bool LaunchFailed() override;

 private:
  void Record(const std::string& entry);
  std::string DialogName(WindowHandle dialog) const;

  CallJournal& journal;
  std::vector<ShownMessage> messages;
  bool launcherRunning = false;
  int pollsLeft = 0;
};

}  // namespace bootstrap::testing
