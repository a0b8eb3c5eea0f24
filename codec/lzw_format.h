#pragma once
// Constants of the compressed payload format (docs/payload-format.md): a variable-width LZW code
// stream, 9 to 15 bits per code, most significant bit first, with three control codes.

#include <cstdint>

namespace codec {

inline constexpr uint16_t END_OF_STREAM = 256;  // end of the data; only zero padding follows
inline constexpr uint16_t BUMP_CODE = 257;      // every following code is one bit wider
inline constexpr uint16_t FLUSH_CODE = 258;     // the dictionary is cleared; a new block starts
inline constexpr uint16_t FIRST_CODE = 259;     // the first dictionary code of a block
inline constexpr uint16_t MAX_CODE = 32767;     // the last dictionary code of a block

inline constexpr int16_t FIRST_CODE_WIDTH = 9;
inline constexpr int16_t MAX_CODE_WIDTH = 15;

inline constexpr uint16_t DICTIONARY_SIZE = 35023;  // a prime, larger than MAX_CODE + 1
inline constexpr uint16_t EMPTY_SLOT = 0xFFFF;

}  // namespace codec
