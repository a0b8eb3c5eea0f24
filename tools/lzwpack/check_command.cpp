// verify and info: both decode the whole input strictly, without writing anything.
#include <cstdio>

#include "platform/io_status_text.h"
#include "tools/lzwpack/command_messages.h"
#include "tools/lzwpack/commands.h"
#include "tools/lzwpack/exit_codes.h"
#include "tools/lzwpack/payload_decoder.h"
#include "tools/lzwpack/tool_file_system.h"

namespace lzwpack {
namespace {

// Decodes the input strictly into report; a non-success exit code after reporting a failure.
int CheckInput(const std::string& input, PayloadReport* report, std::ostream& err) {
  ToolFileSystem files;
  ReadAheadStream stream(files);
  // An open failure is reported with the file system's reason and the I/O exit code.
  if (stream.Open(Utf8ToWide(input).c_str(), nullptr, nullptr) != 0) {
    return ReportFailure(err, input, false,
                         "cannot open: " + platform::DescribeIoStatus(files.OpenFailure()),
                         kExitIoError);
  }
  *report = DecodePayload(stream, [](const uint8_t*, int32_t) { return true; });
  stream.Close();
  // Read errors and a missing decoder are I/O failures; the four data problems fall through to one
  // damaged-input message.
  switch (report->problem) {
    case PayloadProblem::kNone:
      return kExitSuccess;
    case PayloadProblem::kReadError:
      return ReportFailure(err, input, false,
                           "read error: " + platform::DescribeIoStatus(stream.ReadFailure()),
                           kExitIoError);
    case PayloadProblem::kNoDecoder:
      return ReportFailure(err, input, false, report->problemText, kExitIoError);
    case PayloadProblem::kDamaged:
    case PayloadProblem::kTruncated:
    case PayloadProblem::kTrailingBytes:
    case PayloadProblem::kNonZeroPadding:
      break;
  }
  // Reached only for the data problems, since every other case has returned.
  return ReportFailure(err, input, false, DescribeProblem(*report), kExitDamagedInput);
}

// A report that could not be written in full is a failure, not a success with nothing said.
int ReportWritten(std::ostream& out, std::ostream& err) {
  // Flushing first makes a buffered write error show up in the stream state before it is tested.
  out.flush();
  if (out) return kExitSuccess;
  return ReportFailure(err, "-", true, "write error: the report could not be written",
                       kExitIoError);
}

std::string Ratio(const PayloadFigures& figures) {
  // An empty plain size would divide by zero, so it gets text instead of a percentage.
  if (figures.plainBytes == 0) return "n/a (no plain bytes)";
  char text[64];
  // For example, 400 stored and 1000 plain bytes give "40.00% of the plain size".
  std::snprintf(
      text, sizeof text, "%.2f%% of the plain size",
      100.0 * static_cast<double>(figures.storedBytes) / static_cast<double>(figures.plainBytes));
  return text;
}

}  // namespace

int RunVerify(const std::string& input, std::ostream& out, std::ostream& err) {
  PayloadReport report;
  const int result = CheckInput(input, &report, err);
  // On failure the reason has already gone to err, and nothing is written to out.
  if (result != kExitSuccess) return result;
  // DisplayName shows "-" as standard input.
  out << DisplayName(input, false) << ": sound, " << report.figures.storedBytes
      << " bytes expand to " << report.figures.plainBytes << " bytes\n";
  return ReportWritten(out, err);
}

int RunInfo(const std::string& input, std::ostream& out, std::ostream& err) {
  PayloadReport report;
  const int result = CheckInput(input, &report, err);
  if (result != kExitSuccess) return result;
  const PayloadFigures& figures = report.figures;
  // Each figure comes from the same strict decode that verify uses.
  out << "file:         " << DisplayName(input, false) << "\n"
      << "stored bytes: " << figures.storedBytes << "\n"
      << "plain bytes:  " << figures.plainBytes << "\n"
      << "ratio:        " << Ratio(figures) << "\n"
      << "blocks:       " << figures.blocks << "\n"
      << "widest code:  " << figures.widestCodeWidth << " bits\n"
      << "flushes:      " << figures.flushes << "\n";
  return ReportWritten(out, err);
}

}  // namespace lzwpack
