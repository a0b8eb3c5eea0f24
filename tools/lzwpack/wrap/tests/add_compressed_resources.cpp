// add_compressed_resources STUB OUT NAME=FILE...: adds each FILE to STUB as a resource of type
// "COMPRESSED" named NAME, language 0x0409, and writes the program to OUT. Prints the reason and
// exits with 1 when the library refuses.
#include <iostream>
#include <string>
#include <vector>

#include "tools/lzwpack/wrap/resource_image.h"
#include "tools/lzwpack/wrap/tests/image_files.h"

namespace {

std::u16string Widen(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace lzwpack::wrap;
  if (argc < 3) {
    std::cerr << "usage: add_compressed_resources STUB OUT NAME=FILE...\n";
    return 2;
  }
  std::vector<uint8_t> stub;
  if (!testing::ReadWholeFile(argv[1], &stub)) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 2;
  }
  std::vector<std::vector<uint8_t>> payloads(static_cast<size_t>(argc - 3));
  std::vector<ResourceEntry> added;
  for (int index = 3; index < argc; ++index) {
    const std::string argument = argv[index];
    const size_t equals = argument.find('=');
    std::vector<uint8_t>& payload = payloads[static_cast<size_t>(index - 3)];
    if (equals == std::string::npos ||
        !testing::ReadWholeFile(argument.substr(equals + 1), &payload)) {
      std::cerr << "cannot read the file of " << argument << "\n";
      return 2;
    }
    added.push_back({ResourceName::Text(u"COMPRESSED"),
                     ResourceName::Text(Widen(argument.substr(0, equals))), 0x0409,
                     ByteView(payload)});
  }
  WrapResult<std::vector<uint8_t>> wrapped = AddResources(ByteView(stub), added);
  if (!wrapped.Ok()) {
    std::cerr << wrapped.Failure().reason << "\n";
    return 1;
  }
  if (!testing::WriteWholeFile(argv[2], wrapped.Value())) {
    std::cerr << "cannot write " << argv[2] << "\n";
    return 2;
  }
  return 0;
}
