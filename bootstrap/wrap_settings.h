#pragma once
// What `lzwpack wrap` records in a program it makes: the vendor's support address and the check
// value of the setup program's payload. They live in one fixed block of the program's data, found
// by its marker and filled in by the tool, so that the program needs no resource of its own for
// them. The program reads the block at run time.

#include <cstddef>
#include <cstdint>

#include "platform/wide_text.h"

namespace bootstrap {

// Sixteen bytes found nowhere else in the program.
inline constexpr uint8_t kWrapSettingsMarker[16] = {'Q',  'r', 'L', 'w', 'R', 'a', 'P',  0xA5,
                                                    0x5A, 's', 'E', 't', 'T', 'i', 0xC3, 0x3C};
inline constexpr uint32_t kWrapSettingsLayout = 1;
inline constexpr uint32_t kPayloadCheckRecorded = 1;  // flags: payloadSize and payloadCheck hold
inline constexpr size_t kSupportAddressUnits = 96;    // the terminator included

struct WrapSettings {
  uint8_t marker[16];
  uint32_t layout;        // kWrapSettingsLayout
  uint32_t flags;         // kPayloadCheckRecorded
  uint32_t payloadSize;   // stored bytes of the setup program's payload
  uint32_t payloadCheck;  // their CRC-32
  WideChar supportAddress[kSupportAddressUnits];
};
static_assert(sizeof(WrapSettings) == 32 + 2 * kSupportAddressUnits, "no padding in the block");
static_assert(offsetof(WrapSettings, supportAddress) == 32, "the tool writes by these offsets");

// The block of the running program: its built-in support address and no check value until the
// tool fills it in.
const WrapSettings& ProgramWrapSettings();

}  // namespace bootstrap
