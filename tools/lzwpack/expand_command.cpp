/*
 * Expands a payload file back to plain bytes. RunExpand opens the input, and ExpandInto prepares
 * the output, then lets DecodePayload push each decoded run into a plain FileStream through a
 * sink. The report is checked in a fixed order: damaged or truncated data gives kExitDamagedInput,
 * a read error or a missing decoder gives kExitIoError, and otherwise FinishOutput reports a write
 * or close failure or commits. Only a payload that passes every check, including those after
 * END_OF_STREAM, reaches the commit.
 */
#include "platform/io_status_text.h"
#include "tools/lzwpack/command_messages.h"
#include "tools/lzwpack/commands.h"
#include "tools/lzwpack/exit_codes.h"
#include "tools/lzwpack/output_file.h"
#include "tools/lzwpack/payload_decoder.h"
#include "tools/lzwpack/tool_file_system.h"

namespace lzwpack {
namespace {

int ExpandInto(ToolFileSystem& files, ReadAheadStream& input, const TransformArguments& arguments,
               std::ostream& err) {
  OutputFile output(files, Utf8ToWide(arguments.output), arguments.replaceExisting);
  std::string reason;
  if (!output.Prepare(files.InputFile(), &reason)) {
    return ReportFailure(err, arguments.output, true, reason, kExitIoError);
  }
  stream::FileStream plain(files);
  if (plain.Create(output.WriteName().c_str()) != 0) {
    return ReportFailure(err, arguments.output, true,
                         "cannot create: " + platform::DescribeIoStatus(files.OpenFailure()),
                         kExitIoError);
  }
  // The same checks as verify: damage anywhere, also after END_OF_STREAM, leaves no output.
  const PayloadReport report = DecodePayload(input, [&](const uint8_t* bytes, int32_t count) {
    // Returning false stops decoding and sets writeFailed in the report. The sink also returns
    // false when the file system remembers an earlier failed write.
    return plain.Write(bytes, count) == 0 && files.WriteFailure().ok();
  });
  // Closed before any return, so that OutputFile's destructor can remove the temporary file on
  // each failure path below.
  const bool closeFailed = plain.Close() != 0;
  // Bad data wins over everything else, including a write failure in the same run.
  if (report.BadData()) {
    return ReportFailure(err, arguments.input, false,
                         "damaged or truncated: " + DescribeProblem(report), kExitDamagedInput);
  }
  if (report.problem == PayloadProblem::kReadError) {
    return ReportFailure(err, arguments.input, false,
                         "read error: " + platform::DescribeIoStatus(input.ReadFailure()),
                         kExitIoError);
  }
  // What is left here is kNoDecoder, which carries its own text.
  if (report.problem != PayloadProblem::kNone) {
    return ReportFailure(err, arguments.input, false, report.problemText, kExitIoError);
  }
  // A write refused through the sink and a failed close both count as write errors.
  return FinishOutput(files, output, report.writeFailed || closeFailed, arguments.output, err);
}

}  // namespace

int RunExpand(const TransformArguments& arguments, std::ostream& err) {
  ToolFileSystem files;
  ReadAheadStream input(files);
  if (input.Open(Utf8ToWide(arguments.input).c_str(), nullptr, nullptr) != 0) {
    return ReportFailure(err, arguments.input, false,
                         "cannot open: " + platform::DescribeIoStatus(files.OpenFailure()),
                         kExitIoError);
  }
  const int result = ExpandInto(files, input, arguments, err);
  input.Close();
  return result;
}

}  // namespace lzwpack
