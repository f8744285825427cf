/*
 * Converts between bytes and base64 by way of a 24-bit number that holds three bytes or four 6-bit
 * symbols. Decoding first counts the symbols, to refuse a wrong length or an oversized result
 * before reserving memory, then checks them one by one while filling groups of four.
 */
#include "engine/services/Base64.h"

namespace engine {

namespace {
constexpr const char* k_Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
}  // namespace

std::optional<std::string> decodeBase64(std::string_view i_Text, size_t i_MaxBytes) {
    size_t symbols = 0;
    for (char c : i_Text)
        if (!isSpace(c)) ++symbols;
    // Padding removes at most two bytes, hence the + 2: with i_MaxBytes 4, eight symbols promise 6
    // and pass, and the test at the end settles the real size. Empty text is refused too.
    if (symbols == 0 || symbols % 4 != 0 || symbols / 4 * 3 > i_MaxBytes + 2) return std::nullopt;
    std::string out;
    out.reserve(symbols / 4 * 3);
    unsigned quad[4];
    int filled = 0;
    int padding = 0;
    for (char c : i_Text) {
        if (isSpace(c)) continue;
        // A padded group leaves padding above 0 and filled at 0, so nothing can follow it: other
        // symbols fail here, a further '=' fails the filled test below.
        if (padding > 0 && c != '=') return std::nullopt;
        int v = 0;
        if (c == '=') {
            // Padding only in the last two places of the last group.
            if (filled < 2) return std::nullopt;
            ++padding;
        } else {
            v = valueOf(c);
            if (v < 0) return std::nullopt;
        }
        quad[filled++] = static_cast<unsigned>(v);
        if (filled == 4) {
            // For "TWFu" the values 19, 22, 5 and 46 make 0x4D616E, the bytes of "Man".
            const unsigned n = quad[0] << 18 | quad[1] << 12 | quad[2] << 6 | quad[3];
            out.push_back(static_cast<char>(n >> 16 & 0xFF));
            if (padding < 2) out.push_back(static_cast<char>(n >> 8 & 0xFF));
            if (padding < 1) out.push_back(static_cast<char>(n & 0xFF));
            filled = 0;
            if (padding > 0) padding = 3;  // nothing may follow
        }
    }
    if (out.size() > i_MaxBytes) return std::nullopt;
    return out;
}

std::string encodeBase64(std::string_view i_Bytes) {
    std::string out;
    out.reserve((i_Bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < i_Bytes.size(); i += 3) {
        const size_t left = i_Bytes.size() - i;
        unsigned n = static_cast<unsigned char>(i_Bytes[i]) << 16;
        // Without the cast a byte from 0x80 up could be sign-extended, and its high ones would
        // overwrite the first byte in n.
        if (left > 1) n |= static_cast<unsigned char>(i_Bytes[i + 1]) << 8;
        if (left > 2) n |= static_cast<unsigned char>(i_Bytes[i + 2]);
        out.push_back(k_Alphabet[n >> 18 & 63]);
        out.push_back(k_Alphabet[n >> 12 & 63]);
        // The single byte "M" becomes "TQ==".
        out.push_back(left > 1 ? k_Alphabet[n >> 6 & 63] : '=');
        out.push_back(left > 2 ? k_Alphabet[n & 63] : '=');
    }
    return out;
}

}  // namespace engine
