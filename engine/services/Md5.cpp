/*
 * Hashes bytes through OpenSSL's EVP interface and spells the digest in hexadecimal, giving an
 * empty string if an OpenSSL step fails.
 */
#include "engine/services/Md5.h"

#include <openssl/evp.h>

#include <memory>

namespace engine {

std::string Md5Hex(std::string_view i_Data) {
    // The deleter frees the context on each return path, failures included.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), i_Data.data(), i_Data.size()) != 1 || EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return {};
    static const char k_Hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: byte 0x3f becomes "3f".
        text += k_Hex[digest[i] >> 4];
        text += k_Hex[digest[i] & 15];
    }
    return text;
}

}  // namespace engine
