/*
 * Runs bytes through the real streams on a fresh in-memory file system for each call. Compress
 * writes them through a FileStream with an encoder attached and returns the file's contents.
 * Expand registers them as a resource of a local module, opened by module rather than by prefix,
 * and pumps them with ExpandStream into a second file.
 */
#include "stream/testing/stream_round_trip.h"

#include "platform/memory_file_system.h"
#include "stream/expand_stream.h"
#include "stream/resource_stream.h"

namespace stream::testing {

Bytes Compress(const Bytes& plain, size_t writeBlock) {
  platform::MemoryFileSystem files;
  FileStream packed(files);
  packed.Create(u"packed");
  packed.AttachCodec(true);
  for (size_t offset = 0; offset < plain.size(); offset += writeBlock) {
    const size_t length = plain.size() - offset < writeBlock ? plain.size() - offset : writeBlock;
    packed.Write(plain.data() + offset, static_cast<int32_t>(length));
  }
  packed.DetachCodec(true);
  packed.Close();
  return *files.FileContents(u"packed");
}

Expansion Expand(const Bytes& stored) {
  platform::MemoryFileSystem files;
  int module = 0;
  files.AddResource(&module, u"PAYLOAD", u"COMPRESSED", stored);
  ResourceStream source(files);
  ResourceStream destination(files);
  Expansion expansion;
  if (source.Open(u"PAYLOAD", u"COMPRESSED", &module) != 0 || destination.Create(u"plain") != 0) {
    // 0xFF marks that the source or destination could not be opened; report and plain keep their
    // defaults.
    expansion.pumpResult = 0xFF;
    return expansion;
  }
  expansion.pumpResult = ExpandStream(&destination, &source);
  expansion.report = source.DecodeResult();
  source.Close();
  destination.Close();
  expansion.plain = *files.FileContents(u"plain");
  return expansion;
}

}  // namespace stream::testing
