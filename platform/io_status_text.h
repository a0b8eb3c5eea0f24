#pragma once
// The text of an IoStatus for a message to the user. In an object file of its own, so that a
// program that shows no such message links none of it.

#include <string>

#include "platform/file_system.h"

namespace platform {

std::string DescribeIoStatus(const IoStatus& status);

}  // namespace platform
