// wrap: makes a setup.exe from the prebuilt bootstrapper (the stub), a vendor's setup program and
// further files, with no compiler: the payloads go into the stub's resources, the support address
// and the setup payload's check value into its settings block.

#include <algorithm>
#include <cstring>
#include <vector>

#include "bootstrap/wrap_settings.h"
#include "codec/payload_check.h"
#include "platform/io_status_text.h"
#include "platform/program_path.h"
#include "stream/file_stream.h"
#include "tools/lzwpack/command_messages.h"
#include "tools/lzwpack/commands.h"
#include "tools/lzwpack/exit_codes.h"
#include "tools/lzwpack/memory_compress.h"
#include "tools/lzwpack/output_file.h"
#include "tools/lzwpack/path_parts.h"
#include "tools/lzwpack/tool_file_system.h"
#include "tools/lzwpack/wrap/resource_image.h"

namespace lzwpack {
namespace {

constexpr char16_t kSetupResourceName[] = u"ZIVEDERAVO.EXE";
constexpr char16_t kPayloadType[] = u"COMPRESSED";
constexpr uint16_t kEnglishUs = 0x0409;
constexpr uint16_t kDialogType = 5;
constexpr uint16_t kIconGroupType = 14;
constexpr uint16_t kProgramIconGroup = 102;
constexpr char kStubFileName[] = "setup-stub.exe";

struct Failure {
  std::string file;
  std::string reason;
  int exitCode;
};

bool ReadWholeFile(ToolFileSystem& files, const std::string& name, std::vector<uint8_t>* bytes,
                   Failure* failure) {
  platform::FileHandle file = platform::kInvalidFileHandle;
  // The UTF-8 path is widened, because the file system takes wide names.
  const platform::IoStatus opened =
      files.Open(Utf8ToWide(name).c_str(), platform::OpenMode::kReadOnly, &file);
  if (!opened.ok()) {
    *failure = {name, "cannot open: " + platform::DescribeIoStatus(opened), kExitIoError};
    return false;
  }
  bytes->clear();
  // The file is read in 64 KiB blocks until a read returns no bytes, so its size need not be known
  // beforehand.
  std::vector<uint8_t> block(1 << 16);
  for (;;) {
    uint32_t count = 0;
    const platform::IoStatus read =
        files.Read(file, block.data(), static_cast<uint32_t>(block.size()), &count);
    if (!read.ok()) {
      // The handle is closed before the failure is returned, so a read error does not leave the
      // file open.
      files.Close(file);
      *failure = {name, "read error: " + platform::DescribeIoStatus(read), kExitIoError};
      return false;
    }
    if (count == 0) break;
    bytes->insert(bytes->end(), block.begin(), block.begin() + count);
  }
  files.Close(file);
  return true;
}

// Beside the program, or in the share folder of the prefix it was installed into.
std::string DefaultStub(ToolFileSystem& files) {
  const std::string folder = WideToUtf8(FolderOf(platform::ProgramPath()).c_str());
  if (folder.empty()) return {};
  for (const std::string& candidate :
       {folder + kStubFileName, folder + "../share/lzwpack/" + kStubFileName}) {
    if (files.FileAttributes(Utf8ToWide(candidate).c_str()) != platform::kInvalidFileAttributes) {
      return candidate;
    }
  }
  return {};
}

// The settings block of the stub: found by its marker exactly once; npos when it is not there.
size_t FindSettingsBlock(const std::vector<uint8_t>& stub) {
  const auto* marker = bootstrap::kWrapSettingsMarker;
  const size_t markerSize = sizeof bootstrap::kWrapSettingsMarker;
  auto found = std::search(stub.begin(), stub.end(), marker, marker + markerSize);
  if (found == stub.end()) return std::string::npos;
  const size_t offset = static_cast<size_t>(found - stub.begin());
  // A second match, searched from one byte past the first, makes the block ambiguous, and it is
  // then refused rather than patched at the wrong place.
  if (std::search(found + 1, stub.end(), marker, marker + markerSize) != stub.end()) {
    return std::string::npos;
  }
  // The whole WrapSettings structure must fit after the marker before its layout field can be
  // read.
  if (stub.size() - offset < sizeof(bootstrap::WrapSettings)) return std::string::npos;
  uint32_t layout = 0;
  // memcpy reads the layout value even at an unaligned offset in the byte vector.
  std::memcpy(&layout, &stub[offset + offsetof(bootstrap::WrapSettings, layout)], sizeof layout);
  return layout == bootstrap::kWrapSettingsLayout ? offset : std::string::npos;
}

bool IsOurStub(const std::vector<uint8_t>& stub, const std::string& name, Failure* failure) {
  const auto listed = wrap::ListResources(wrap::ByteView(stub));
  if (!listed.Ok()) {
    *failure = {name, "not a bootstrapper stub: " + listed.Failure().reason, kExitDamagedInput};
    return false;
  }
  bool dialog = false;
  bool icon = false;
  for (const wrap::ResourceEntry& entry : listed.Value()) {
    // A stub that already has a COMPRESSED resource is refused, so the output of wrap cannot be
    // wrapped again.
    if (entry.type.text == kPayloadType) {
      *failure = {name, "not a bootstrapper stub: it carries payloads already", kExitDamagedInput};
      return false;
    }
    dialog = dialog || (entry.type.id == kDialogType && entry.name.text == u"INITIALIZER");
    icon = icon || (entry.type.id == kIconGroupType && entry.name.id == kProgramIconGroup);
  }
  if (!dialog || !icon || FindSettingsBlock(stub) == std::string::npos) {
    *failure = {name, "not a bootstrapper stub: its dialog, icon or settings block is missing",
                kExitDamagedInput};
    return false;
  }
  return true;
}

// A further file is stored under its own name in upper case: a plain file name of printable
// characters that Windows allows in one.
bool ResourceNameOf(const std::string& path, std::u16string* name, Failure* failure) {
  const std::string base = WideToUtf8(FileNameOf(Utf8ToWide(path)).c_str());
  // An empty name, "." and "..", and names over 255 characters are refused; each character must
  // then be printable ASCII and not one of the characters Windows forbids in file names.
  bool plain = !base.empty() && base != "." && base != ".." && base.size() <= 255;
  for (const char c : base) {
    plain = plain && c >= 0x20 && c < 0x7F && std::strchr("/\\:*?\"<>|", c) == nullptr;
  }
  if (!plain) {
    *failure = {path, "its file name is not a plain file name of printable characters", kExitUsage};
    return false;
  }
  name->clear();
  for (const char c : base) {
    // Only ASCII letters are upper-cased, which is enough after the check above; "readme.txt"
    // becomes README.TXT.
    name->push_back(static_cast<char16_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
  }
  return true;
}

bool SupportAddressOf(const std::string& address, std::u16string* units, Failure* failure) {
  bool printable = !address.empty();
  for (const char c : address) printable = printable && c >= 0x20 && c < 0x7F;
  // The length must stay below kSupportAddressUnits so that at least one zero unit is left after
  // the copy in RecordSettings.
  if (!printable || address.size() >= bootstrap::kSupportAddressUnits) {
    *failure = {"--support",
                "the support address must be 1 to " +
                    std::to_string(bootstrap::kSupportAddressUnits - 1) +
                    " printable characters, to fit every message",
                kExitUsage};
    return false;
  }
  *units = Utf8ToWide(address);
  return true;
}

struct Payload {
  std::u16string name;
  std::vector<uint8_t> stored;
};

bool CompressFile(ToolFileSystem& files, const std::string& path, std::u16string name,
                  bool mustBeProgram, std::vector<Payload>* payloads, Failure* failure) {
  std::vector<uint8_t> plain;
  if (!ReadWholeFile(files, path, &plain, failure)) return false;
  // Only the setup program is checked, and only for the two-byte "MZ" start.
  if (mustBeProgram && (plain.size() < 2 || plain[0] != 'M' || plain[1] != 'Z')) {
    *failure = {path, "not a Windows program: it does not begin with \"MZ\"", kExitDamagedInput};
    return false;
  }
  Payload payload{std::move(name), {}};
  if (!CompressInMemory(plain.data(), plain.size(), &payload.stored)) {
    *failure = {path, "no memory for the encoder", kExitIoError};
    return false;
  }
  payloads->push_back(std::move(payload));
  return true;
}

// The stub with its settings block filled in.
void RecordSettings(std::vector<uint8_t>* stub, const std::vector<uint8_t>& setupPayload,
                    const std::u16string& supportAddress) {
  bootstrap::WrapSettings settings;
  // The offset is not checked for npos here: IsOurStub has already required the block, and
  // RecordSettings runs only after that.
  const size_t offset = FindSettingsBlock(*stub);
  std::memcpy(&settings, &(*stub)[offset], sizeof settings);
  // The size and CRC-32 recorded are those of the compressed bytes, as stored in the resource, not
  // of the plain file.
  settings.flags |= bootstrap::kPayloadCheckRecorded;
  settings.payloadSize = static_cast<uint32_t>(setupPayload.size());
  settings.payloadCheck = codec::Crc32(setupPayload.data(), setupPayload.size());
  if (!supportAddress.empty()) {
    // The field is cleared first, so a shorter address leaves no trailing units of the stub's
    // default.
    std::fill(std::begin(settings.supportAddress), std::end(settings.supportAddress), u'\0');
    std::copy(supportAddress.begin(), supportAddress.end(), settings.supportAddress);
  }
  std::memcpy(&(*stub)[offset], &settings, sizeof settings);
}

int WriteOutput(ToolFileSystem& files, OutputFile& output, const WrapArguments& arguments,
                const std::vector<uint8_t>& image, std::ostream& err) {
  stream::FileStream program(files);
  if (program.Create(output.WriteName().c_str()) != 0) {
    return ReportFailure(err, arguments.output, true,
                         "cannot create: " + platform::DescribeIoStatus(files.OpenFailure()),
                         kExitIoError);
  }
  bool writeFailed = false;
  constexpr size_t kBlock = 1 << 20;
  // The image is written in 1 MiB blocks, since Write takes an int32_t length, and writing stops
  // at the first failure.
  for (size_t offset = 0; offset < image.size() && !writeFailed; offset += kBlock) {
    const size_t length = std::min(kBlock, image.size() - offset);
    writeFailed = program.Write(image.data() + offset, static_cast<int32_t>(length)) != 0;
  }
  // Close is called even after a failed write, and a failure in either one is passed to
  // FinishOutput.
  writeFailed = (program.Close() != 0) || writeFailed;
  return FinishOutput(files, output, writeFailed, arguments.output, err);
}

int Wrap(const WrapArguments& arguments, std::ostream& err) {
  ToolFileSystem files;
  Failure failure{};
  const auto fail = [&] {
    return ReportFailure(err, failure.file, false, failure.reason, failure.exitCode);
  };

  std::u16string supportAddress;
  if (!arguments.supportAddress.empty() &&
      !SupportAddressOf(arguments.supportAddress, &supportAddress, &failure)) {
    return fail();
  }
  // The setup program's name goes in first, so a further file named ZIVEDERAVO.EXE in any case is
  // refused as a duplicate; names[i + 1] then belongs to arguments.files[i].
  std::vector<std::u16string> names = {kSetupResourceName};
  for (const std::string& path : arguments.files) {
    std::u16string name;
    if (!ResourceNameOf(path, &name, &failure)) return fail();
    if (std::find(names.begin(), names.end(), name) != names.end()) {
      failure = {path, "would be stored as " + WideToUtf8(name.c_str()) + ", as another payload",
                 kExitUsage};
      return fail();
    }
    names.push_back(name);
  }

  // Names and the support address are checked before the stub is looked for or read, so bad
  // arguments fail without any file work.
  const std::string stubPath = arguments.stub.empty() ? DefaultStub(files) : arguments.stub;
  if (stubPath.empty()) {
    failure = {"--stub", "no bootstrapper stub beside lzwpack; name one with --stub", kExitIoError};
    return fail();
  }
  std::vector<uint8_t> stub;
  if (!ReadWholeFile(files, stubPath, &stub, &failure) || !IsOurStub(stub, stubPath, &failure)) {
    return fail();
  }

  // An output that may not be written is refused before any work is done.
  OutputFile output(files, Utf8ToWide(arguments.output), arguments.replaceExisting);
  std::string reason;
  if (!output.Prepare(platform::kInvalidFileHandle, &reason)) {
    return ReportFailure(err, arguments.output, true, reason, kExitIoError);
  }

  std::vector<Payload> payloads;
  // The setup program is compressed first, so payloads.front() is its payload when the settings
  // are recorded.
  if (!CompressFile(files, arguments.setup, kSetupResourceName, true, &payloads, &failure)) {
    return fail();
  }
  for (size_t index = 0; index < arguments.files.size(); ++index) {
    if (!CompressFile(files, arguments.files[index], names[index + 1], false, &payloads,
                      &failure)) {
      return fail();
    }
  }

  // The settings are written into the stub before AddResources copies the stub into the new image;
  // done afterwards, they would not reach the output.
  RecordSettings(&stub, payloads.front().stored, supportAddress);
  std::vector<wrap::ResourceEntry> entries;
  for (const Payload& payload : payloads) {
    wrap::ResourceEntry entry;
    entry.type = wrap::ResourceName::Text(kPayloadType);
    entry.name = wrap::ResourceName::Text(payload.name);
    entry.language = kEnglishUs;
    // The views point into the payloads' vectors, which must stay alive and unchanged until
    // AddResources has returned.
    entry.data = wrap::ByteView(payload.stored);
    entries.push_back(entry);
  }
  const auto image = wrap::AddResources(wrap::ByteView(stub), entries);
  if (!image.Ok()) {
    // Failures from AddResources are attributed to the stub, since that is the image being
    // changed.
    failure = {stubPath, image.Failure().reason, kExitDamagedInput};
    return fail();
  }
  return WriteOutput(files, output, arguments, image.Value(), err);
}

}  // namespace

int RunWrap(const WrapArguments& arguments, std::ostream& err) {
  return Wrap(arguments, err);
}

}  // namespace lzwpack
