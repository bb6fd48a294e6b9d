// SPDX-License-Identifier: MIT
#include "platform/instance/startupnotification.h"

namespace kolvenar {

namespace {

// Builds the text that ends a startup sequence and cuts it into equal, nul-padded blocks; sending
// them is left to the caller.
constexpr std::size_t kPieceBytes = 20; // the data of one format-8 client message

} // namespace

std::string StartupRemoveMessage(std::string_view id)
{
    std::string message = "remove: ID=";
    for (char c : id) {
        if (c == ' ' || c == '"' || c == '\\')
            message += '\\';
        message += c;
    }
    return message;
}

std::vector<std::string> StartupMessagePieces(std::string_view message)
{
    std::string bytes(message);
    bytes += '\0';
    // Rounds up with the nul counted: 19 bytes of text fill one piece, 20 need a second.
    bytes.resize((bytes.size() + kPieceBytes - 1) / kPieceBytes * kPieceBytes, '\0');
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < bytes.size(); at += kPieceBytes)
        pieces.push_back(bytes.substr(at, kPieceBytes));
    return pieces;
}

} // namespace kolvenar
