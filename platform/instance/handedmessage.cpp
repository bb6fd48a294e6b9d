// SPDX-License-Identifier: MIT
#include "platform/instance/handedmessage.h"

namespace kolvenar::instance {

std::optional<MessageKind> KnownMessageKind(char byte)
{
    // The enum has a fixed underlying type, so casting a byte that names no kind is well defined;
    // it matches no case and ends at nullopt.
    switch (static_cast<MessageKind>(byte)) {
    case MessageKind::Text:
    case MessageKind::Download:
    case MessageKind::Batch:
        return static_cast<MessageKind>(byte);
    }
    return std::nullopt;
}

std::string EncodeBatch(const BatchPayload& batch)
{
    if (batch.links.empty())
        return {};
    std::string bytes;
    const auto add = [&bytes](std::string_view field) {
        if (field.find('\0') != std::string_view::npos)
            return false;
        bytes += field;
        bytes += '\0';
        return true;
    };
    if (!add(batch.title) || !add(batch.url))
        return {};
    for (const std::string& link : batch.links) {
        // Title and address may be empty, a link may not: DecodeBatch would reject the whole
        // payload for it.
        if (link.empty() || !add(link))
            return {};
    }
    return bytes;
}

std::optional<BatchPayload> DecodeBatch(std::string_view bytes)
{
    std::vector<std::string> fields;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\0');
        if (end == std::string_view::npos)
            return std::nullopt; // a field without its end
        // Empty fields are kept, since position alone tells them apart: the bytes NUL, NUL, "a",
        // NUL give "", "" and "a", a batch of one link without title or address.
        fields.emplace_back(bytes.substr(0, end));
        bytes.remove_prefix(end + 1);
    }
    if (fields.size() < 3)
        return std::nullopt;
    // Follows the member order of BatchPayload: links, still empty here, then title and address.
    BatchPayload batch{{}, std::move(fields[0]), std::move(fields[1])};
    for (size_t i = 2; i < fields.size(); ++i) {
        if (fields[i].empty())
            return std::nullopt;
        batch.links.push_back(std::move(fields[i]));
    }
    return batch;
}

} // namespace kolvenar::instance
