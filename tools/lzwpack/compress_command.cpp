/*
 * Compresses one input file into the payload format. RunCompress opens the input as a
 * ReadAheadStream on a ToolFileSystem that every stream here shares. CompressInto then has
 * OutputFile prepare the target, creates an encoding FileStream on its write name, and EncodeAll
 * copies the input to it block by block. Open, read and write failures are remembered by the
 * shared file system and read back only after the output stream is closed. FinishOutput then
 * either reports a write failure or commits the output.
 */
#include <vector>

#include "platform/io_status_text.h"
#include "stream/file_stream.h"
#include "tools/lzwpack/command_messages.h"
#include "tools/lzwpack/commands.h"
#include "tools/lzwpack/exit_codes.h"
#include "tools/lzwpack/output_file.h"
#include "tools/lzwpack/read_ahead_stream.h"
#include "tools/lzwpack/tool_file_system.h"

namespace lzwpack {
namespace {

// 64 KiB of plain bytes per read and write.
constexpr int32_t kPlainBlockSize = 1 << 16;

// Encodes everything that input delivers into output until the input ends or a write fails.
void EncodeAll(ToolFileSystem& files, stream::FileStream& input, stream::FileStream& packed) {
  std::vector<uint8_t> block(kPlainBlockSize);
  for (;;) {
    int32_t count = 0;
    input.Read(block.data(), kPlainBlockSize, &count);
    // Stops at end of input or on a read failure (count 0 or less). It also stops once the file
    // system has recorded a failed write from an earlier block. That failure is reported later, by
    // FinishOutput.
    if (count <= 0 || !files.WriteFailure().ok()) return;
    packed.Write(block.data(), count);
  }
}

int CompressInto(ToolFileSystem& files, stream::FileStream& input,
                 const TransformArguments& arguments, std::ostream& err) {
  OutputFile output(files, Utf8ToWide(arguments.output), arguments.replaceExisting);
  std::string reason;
  if (!output.Prepare(files.InputFile(), &reason)) {
    return ReportFailure(err, arguments.output, true, reason, kExitIoError);
  }
  stream::FileStream packed(files);
  if (packed.Create(output.WriteName().c_str()) != 0) {
    return ReportFailure(err, arguments.output, true,
                         "cannot create: " + platform::DescribeIoStatus(files.OpenFailure()),
                         kExitIoError);
  }
  // When attaching fails, the stream is closed before returning, because OutputFile's destructor
  // expects the stream closed before it removes the temporary file.
  if (!packed.AttachCodec(true)) {
    packed.Close();
    return ReportFailure(err, arguments.output, true, "no memory for the encoder", kExitIoError);
  }
  EncodeAll(files, input, packed);
  packed.DetachCodec(true);
  // A close failure is held rather than reported here, so that a read error on the input can be
  // named first, against the input name.
  const bool closeFailed = packed.Close() != 0;
  if (!files.ReadFailure().ok()) {
    return ReportFailure(err, arguments.input, false,
                         "read error: " + platform::DescribeIoStatus(files.ReadFailure()),
                         kExitIoError);
  }
  return FinishOutput(files, output, closeFailed, arguments.output, err);
}

}  // namespace

int RunCompress(const TransformArguments& arguments, std::ostream& err) {
  ToolFileSystem files;
  ReadAheadStream input(files);
  if (input.Open(Utf8ToWide(arguments.input).c_str(), nullptr, nullptr) != 0) {
    return ReportFailure(err, arguments.input, false,
                         "cannot open: " + platform::DescribeIoStatus(files.OpenFailure()),
                         kExitIoError);
  }
  // The input stays open until CompressInto returns, by which time its OutputFile has been
  // destroyed and any uncommitted temporary file removed.
  const int result = CompressInto(files, input, arguments, err);
  input.Close();
  return result;
}

}  // namespace lzwpack
