// The encoding side of LzwCodec in a program that only decodes, such as the shipped bootstrapper:
// no encoder is built in, so attaching one fails as it would when memory runs out (without a
// notice: nothing was short), and nothing is encoded.

#include "codec/lzw_codec.h"

namespace codec {

bool LzwCodec::InitEncoder() {
  return false;
}

void LzwCodec::EncodeByte(BitSink*, uint16_t) {}

void LzwCodec::EncodeBytes(BitSink*, const uint8_t*, int32_t) {}

}  // namespace codec
