/*
 * Builds a CLI11 parser with five commands (compress, expand, verify, info and wrap), each writing
 * its options into a local argument object. It then parses the words after the program name and
 * hands the filled object to the matching Run function, whose value becomes the exit code. A first
 * word that names no command is caught before parsing. CLI11 parse errors become the usage code,
 * while help requests print their text and yield success.
 */
#include "tools/lzwpack/tool_main.h"

#include <CLI/CLI.hpp>

#include "tools/lzwpack/commands.h"
#include "tools/lzwpack/exit_codes.h"

namespace lzwpack {
namespace {

constexpr char kExitCodesText[] =
    "Exit codes: 0 success, 1 damaged or truncated input, 2 usage, 3 input or output error.";

// Shared by compress and expand: both paths are required positionals and -f sets replaceExisting.
// CLI11 keeps references to these fields, so arguments must outlive app.parse.
void AddTransformOptions(CLI::App* command, TransformArguments* arguments) {
  command->add_option("IN", arguments->input, "input file, - for standard input")->required();
  command->add_option("OUT", arguments->output, "output file, - for standard output")->required();
  command->add_flag("-f,--force", arguments->replaceExisting, "replace an existing OUT");
  command->footer(kExitCodesText);
}

// A first word that is neither an option nor a command would otherwise only get "A subcommand
// is required". Reports it and returns true when it is so.
bool ReportUnknownCommand(const std::vector<std::string>& arguments,
                          const std::vector<const CLI::App*>& commands, std::ostream& err) {
  // Only a bare first word is judged here; an absent or empty word, or one starting with '-', is
  // left to CLI11. For example "lzwpack compres a b" matches no command through check_name, so the
  // message lists "compress, expand, verify, info, wrap" in the order the commands were passed.
  if (arguments.size() < 2 || arguments[1].empty() || arguments[1][0] == '-') return false;
  std::string names;
  for (const CLI::App* command : commands) {
    if (command->check_name(arguments[1])) return false;
    names += (names.empty() ? "" : ", ") + command->get_name();
  }
  err << "lzwpack: unknown command '" << arguments[1] << "'; the commands are " << names
      << "\nRun with --help for more information.\n";
  return true;
}

}  // namespace

int ToolMain(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  CLI::App app{
      "Compresses, expands, verifies and describes payloads of the setup bootstrapper's "
      "LZW format, and wraps a setup program into the bootstrapper.",
      "lzwpack"};
  // Exactly one command must be given, and the dispatch at the end relies on this.
  app.require_subcommand(1, 1);
  // On Windows CLI11 would take "/name" for an option; here it is always a path.
  app.allow_windows_style_options(false);
  app.footer(kExitCodesText);

  TransformArguments compressArguments;
  CLI::App* compress = app.add_subcommand("compress", "compress IN into OUT");
  AddTransformOptions(compress, &compressArguments);

  TransformArguments expandArguments;
  CLI::App* expand = app.add_subcommand("expand", "expand the payload IN into OUT");
  AddTransformOptions(expand, &expandArguments);

  std::string verifyInput;
  CLI::App* verify = app.add_subcommand(
      "verify",
      "check IN strictly: sound codes, END_OF_STREAM present, zero padding, no bytes after it");
  verify->add_option("IN", verifyInput, "payload file, - for standard input")->required();
  verify->footer(kExitCodesText);

  std::string infoInput;
  CLI::App* info = app.add_subcommand(
      "info", "show the stored and plain sizes, ratio, blocks, widest code and flushes of IN");
  info->add_option("IN", infoInput, "payload file, - for standard input")->required();
  info->footer(kExitCodesText);

  WrapArguments wrapArguments;
  CLI::App* wrap = app.add_subcommand(
      "wrap",
      "make a setup program OUT from the bootstrapper stub, the setup program SETUP and further "
      "files: each compressed and carried as a resource, SETUP checked before it is started");
  wrap->add_option("SETUP", wrapArguments.setup, "the vendor's setup program (a Windows program)")
      ->required();
  // This list positional takes every word after SETUP, which is why OUT is the required -o option
  // here rather than a positional.
  wrap->add_option("FILE", wrapArguments.files,
                   "further files, stored under their file names in upper case");
  wrap->add_option("-o,--output", wrapArguments.output, "the setup program to write")->required();
  wrap->add_option("--support", wrapArguments.supportAddress,
                   "the support address shown in every fatal message (default: the stub's)");
  wrap->add_option("--stub", wrapArguments.stub,
                   "the bootstrapper stub (default: setup-stub.exe installed with lzwpack)");
  wrap->add_flag("-f,--force", wrapArguments.replaceExisting, "replace an existing OUT");
  wrap->footer(kExitCodesText);

  // The list must hold every command, or a valid command word would be reported as unknown.
  if (ReportUnknownCommand(arguments, {compress, expand, verify, info, wrap}, err)) {
    return kExitUsage;
  }

  // CLI11 reports parse errors and requests for help as exceptions; they end here.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend() - 1);
  try {
    // CLI11's vector form of parse takes the words last first and without the program name, so
    // reversed drops arguments[0] while reversing.
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    const int code = app.exit(error, out, err);
    // app.exit prints the help text or the error and returns zero for a help request; any other
    // nonzero code maps to kExitUsage.
    return code == 0 ? kExitSuccess : kExitUsage;
  }

  // After a successful parse exactly one command was parsed, so info needs no test: it is the one
  // left.
  if (compress->parsed()) return RunCompress(compressArguments, err);
  if (expand->parsed()) return RunExpand(expandArguments, err);
  if (verify->parsed()) return RunVerify(verifyInput, out, err);
  if (wrap->parsed()) return RunWrap(wrapArguments, err);
  return RunInfo(infoInput, out, err);
}

}  // namespace lzwpack
