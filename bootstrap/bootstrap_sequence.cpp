#include "bootstrap/bootstrap_sequence.h"

#include "bootstrap/bootstrap_literals.h"
#include "bootstrap/fatal_messages.h"
#include "codec/payload_check.h"
#include "registry/settings_registry.h"
#include "stream/expand_stream.h"
#include "stream/resource_stream.h"

namespace bootstrap {
namespace {

constexpr uint32_t kModulePathUnits = 260;
constexpr int kPausePasses = 20;
constexpr uint32_t kPauseStepMilliseconds = 100;
constexpr uint32_t kLaunchSettleMilliseconds = 2000;
constexpr uint32_t kLauncherPollMilliseconds = 200;
constexpr int kStatusTextItemId = 1000;
constexpr int kNoFailure = 0;

class BootstrapSequence {
 public:
  BootstrapSequence(BootstrapServices& platformServices, platform::FileSystem& files,
                    registry::RegistryApi& registryApi, platform::ModuleHandle module,
                    const WrapSettings& recorded)
      : services(platformServices),
        fileSystem(files),
        instance(module),
        wrapSettings(recorded),
        settings(registryApi),
        source(files),
        destination(files) {}

  int Run() {
    if (!services.ClaimSingleInstance(kMutexName)) return kExitSuccess;
    modulePathWhole = services.ModuleFileName(instance, modulePath, kModulePathUnits);
    platform::SetOwnModule(instance);

    dialog = services.CreateProgressDialog(instance, kDialogTemplateName);
    if (dialog == nullptr) return ShowFatal(INS002, nullptr);

    const int exitCode = ShowPrepareAndLaunch();
    services.ShowDialog(dialog, kShowCommandHide);
    services.DestroyDialog(dialog);
    return exitCode;
  }

 private:
  int ShowPrepareAndLaunch() {
    services.ShowDialog(dialog, kShowCommandShow);
    PumpWhilePausing();

    int failure = PrepareWorkingFolder();
    if (failure != kNoFailure) return failure;
    failure = ExpandSetupProgram();
    if (failure != kNoFailure) return failure;

    // A path cut short would name a file that does not exist; nothing is better than that.
    if (modulePathWhole) settings.WriteSetting(registry::SETTING_INSTALL_PATH, modulePath);
    const int exitCode = LaunchAndAwaitSetupProgram();
    CleanUp();
    return exitCode;
  }

  int PrepareWorkingFolder() {
    const uint32_t attributes = fileSystem.FileAttributes(kWorkingFolder);
    if (attributes == platform::kInvalidFileAttributes) {
      if (!fileSystem.MakeDirectory(kWorkingFolder).ok()) {
        settings.RemoveSettingKey(registry::SETTING_TEMP_FOLDER);
        return ShowFatal(INS001, nullptr);
      }
      settings.WriteSetting(registry::SETTING_TEMP_FOLDER, kTrueText);
      return kNoFailure;
    }
    if ((attributes & platform::kFileAttributeDirectory) == 0) return ShowFatal(INS003, nullptr);
    return kNoFailure;
  }

  // Both streams are always opened and, when open, closed; the messages follow in step order
  // and the first one decides the exit code.
  int ExpandSetupProgram() {
    source.Open(kPayloadName, kPayloadType, nullptr);
    destination.Create(kExpandedFile);

    int failure = kNoFailure;
    if (source.IsOpen() && destination.IsOpen()) {
      // A damaged payload is never expanded, let alone started.
      if (!PayloadPassesCheck() || stream::ExpandStream(&destination, &source) != 0) {
        failure = ShowFatal(INS004, nullptr);
      }
    }
    if (source.IsOpen()) {
      source.Close();
    } else {
      failure = ShowFatal(INS005, nullptr);
    }
    if (destination.IsOpen()) {
      destination.Close();
    } else {
      const int destinationFailure = ShowFatal(INS006, nullptr);
      if (failure == kNoFailure) failure = destinationFailure;
    }
    return failure;
  }

  // The stored payload against the size and check value that the tool recorded; a program
  // without them has only the decoder's own checks.
  bool PayloadPassesCheck() const {
    if ((wrapSettings.flags & kPayloadCheckRecorded) == 0) return true;
    const platform::ResourceBytes stored = source.StoredBytes();
    return stored.size == wrapSettings.payloadSize &&
           codec::Crc32(stored.data, stored.size) == wrapSettings.payloadCheck;
  }

  // A launcher thread that cannot be started counts as a failed launch: nobody would set the
  // done flag, so the sequence reports it and goes on to the clean-up at once.
  int LaunchAndAwaitSetupProgram() {
    const bool started = services.StartLauncher();
    if (started) {
      services.Sleep(kLaunchSettleMilliseconds);
    } else {
      ShowFatal(INS007, dialog);
    }
    services.ShowDialog(dialog, kShowCommandHide);
    services.SetDialogItemText(dialog, kStatusTextItemId, kRemovingText);
    if (!started) return INS007;

    while (!services.LauncherDone()) {
      services.PumpMessages();
      services.Sleep(kLauncherPollMilliseconds);
    }
    return services.LaunchFailed() ? INS007 : kExitSuccess;
  }

  void CleanUp() {
    services.ShowDialog(dialog, kShowCommandShow);
    PumpWhilePausing();
    fileSystem.RemoveFile(kExpandedFile);
    fileSystem.RemoveDirectory(kWorkingFolder);
    settings.RemoveSettingKey(registry::SETTING_TEMP_FOLDER);
    settings.RemoveSettingKey(registry::SETTING_SUCCESS);
    settings.RemoveSettingKey(registry::SETTING_INSTALL_PATH);
    settings.RemoveSettingKey(registry::SETTING_VENDOR_ROOT);
  }

  void PumpWhilePausing() {
    for (int pass = 0; pass < kPausePasses; ++pass) {
      services.PumpMessages();
      services.Sleep(kPauseStepMilliseconds);
    }
  }

  int ShowFatal(FatalCode code, WindowHandle owner) {
    const FatalMessage message = ComposeFatalMessage(code, wrapSettings.supportAddress);
    services.ShowMessage(owner, message.text, message.caption, message.flags);
    return code;
  }

  BootstrapServices& services;
  platform::FileSystem& fileSystem;
  platform::ModuleHandle instance;
  const WrapSettings& wrapSettings;
  // Constructed in this order and destroyed in the reverse one.
  registry::SettingsRegistry settings;
  stream::ResourceStream source;
  stream::ResourceStream destination;
  WideChar modulePath[kModulePathUnits] = {};
  bool modulePathWhole = false;
  WindowHandle dialog = nullptr;
};

}  // namespace

int RunBootstrap(BootstrapServices& services, platform::FileSystem& fileSystem,
                 registry::RegistryApi& registryApi, platform::ModuleHandle instance,
                 const WrapSettings& wrapSettings) {
  BootstrapSequence sequence(services, fileSystem, registryApi, instance, wrapSettings);
  return sequence.Run();
}

}  // namespace bootstrap
