// SPDX-License-Identifier: MIT
// libFuzzer target for the JSON reader: any text must give a clear result (a tree or none, and an
// error text), never a crash, a hang or a sanitizer report; the tree must hold together; and tree
// and error text must be those of the plain character-by-character reader, so that no fast path
// changes what is read.
#include "fuzz_json_reference.h"
#include "jsondump.h"
#include "json/json.h"
#include "json/jsonerrortext.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using kolvenar::Collection;
using kolvenar::Dictionary;
using kolvenar::JsonValue;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Touches every value; every key must find its own member (a duplicate is never added).
void walk(const JsonValue& value, std::size_t& texts)
{
    texts += value.text().size();
    if (const Dictionary* dictionary = value.dictionary()) {
        for (const Dictionary::Member& member : *dictionary) {
            check(&dictionary->Item(member.key()) == &member.value());
            walk(member.value(), texts);
        }
    } else if (const Collection* collection = value.collection()) {
        std::int64_t number = 0;
        for (const JsonValue& item : *collection)
            check(collection->Item(++number) == &item);
        check(collection->Item(0) == nullptr && collection->Item(number + 1) == nullptr);
        for (const JsonValue& item : *collection)
            walk(item, texts);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte chooses how the rest becomes UTF-16: widened byte by byte (so ordinary JSON
    // seeds stay readable), or taken as UTF-16LE code units (any unit, lone surrogates included).
    std::u16string text;
    if (size > 0 && (data[0] & 1) != 0) {
        for (std::size_t i = 1; i + 1 < size; i += 2)
            text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    } else {
        for (std::size_t i = size > 0 ? 1 : 0; i < size; ++i)
            text.push_back(static_cast<char16_t>(data[i]));
    }

    const std::optional<kolvenar::JsonDocument> document = kolvenar::ReadJson(text);
    const std::u16string errors = kolvenar::JsonErrors();
    check(errors.size() <= kolvenar::JsonErrorText::kDefaultLimit + 64);
    if (!document) {
        check(errors == u"Invalid JSON");
    } else {
        check(document->dictionary() != nullptr || document->collection() != nullptr);
        std::size_t texts = 0;
        walk(document->root(), texts);
    }
    const kolvenar::reference::Result expected = kolvenar::reference::Reader(text).read();
    check(expected.errors == errors);
    check(expected.tree.has_value() == document.has_value());
    if (document)
        check(*expected.tree == kolvenar::test::Dump(document->root()));

    const kolvenar::JsonReadResult again = kolvenar::ReadJsonWithErrors(text);
    check(again.errors == errors);
    check(again.document.has_value() == document.has_value());
    return 0;
}
