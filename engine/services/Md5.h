#pragma once
// MD5 digests (for request signatures, not for security on their own).
#include <string>
#include <string_view>

namespace engine {

// Lowercase hexadecimal MD5 of the bytes of i_Data (32 characters).
std::string Md5Hex(std::string_view i_Data);

}  // namespace engine
