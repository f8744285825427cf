#pragma once
// Strict base64 (RFC 4648, standard alphabet) for outside text: line breaks and spaces between
// groups are skipped, anything else outside the alphabet or misplaced padding is refused.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The decoded bytes, or none for text that is not base64 or would decode to more than
// i_MaxBytes.
std::optional<std::string> decodeBase64(std::string_view i_Text, size_t i_MaxBytes);
std::string encodeBase64(std::string_view i_Bytes);

}  // namespace engine
