#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Per-user protection of small secrets (tokens, passwords) kept in the settings store: AES-256-GCM
// under a random key of the current user. The key lives in the file "datakey" beside the user's
// settings store file, mode 0600, and is made on first use. A protected block is "KDP1", a 12-byte
// nonce, the cipher text and a 16-byte tag; any change to it makes unprotecting fail.
namespace platform {

// Encrypts the bytes; false (out emptied) when the key cannot be read or made, or the crypto module
// cannot be loaded (CryptoLibrary::error() says why).
bool protectData(std::span<const uint8_t> plain, std::vector<uint8_t>& out);
// Decrypts a block made by protectData for this user; false (out emptied) when the block is not
// one, was changed, or belongs to another key, or when the crypto module cannot be loaded.
bool unprotectData(std::span<const uint8_t> block, std::vector<uint8_t>& out);
// The same for a text, protected as its UTF-16LE units (no terminator); unprotecting fails for a
// block of an odd length.
bool protectText(std::u16string_view text, std::vector<uint8_t>& out);
bool unprotectText(std::span<const uint8_t> block, std::u16string& out);
// Where the key of the current user is kept.
std::filesystem::path dataProtectionKeyFile();

}  // namespace platform
