// SPDX-License-Identifier: MIT
#include "json/json.h"

#include <mutex>

namespace kolvenar {

namespace {

// The one error text of the process. A read fills its own text and publishes it whole, so a
// JsonErrors on another thread sees either the empty text or a complete read's messages.
struct ErrorStore {
    std::mutex mutex;
    std::u16string text;
};

ErrorStore& errorStore()
{
    static ErrorStore store;
    return store;
}

void publish(std::u16string text)
{
    ErrorStore& store = errorStore();
    const std::lock_guard lock(store.mutex);
    store.text = std::move(text);
}

} // namespace

std::optional<JsonDocument> ReadJson(std::u16string_view text)
{
    publish({});
    JsonReadResult result = ReadJsonWithErrors(text);
    publish(std::move(result.errors));
    return std::move(result.document);
}

std::u16string JsonErrors()
{
    ErrorStore& store = errorStore();
    const std::lock_guard lock(store.mutex);
    return store.text;
}

} // namespace kolvenar
