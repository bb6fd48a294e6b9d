// SPDX-License-Identifier: MIT
// Reading a selection offer without a compositor: which mime type is asked for, how
// its bytes become text, the size limit on a real pipe, and the guard that keeps a
// late read from undoing the program's own write.
#include "platform/wayland/offerreader.h"
#include "platform/wayland/selectionstore.h"
#include "platform/wayland/textoffer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace kolvenar::wayland {
namespace {

TEST(TextOffer, TheBestTextTypeIsChosen)
{
    struct Row {
        const char* name;
        std::vector<std::string> types;
        std::optional<std::size_t> chosen;
    };
    const Row rows[] = {
        {"what GTK offers",
         {"text/plain", "text/plain;charset=utf-8", "TEXT", "STRING", "UTF8_STRING"},
         1},
        {"UTF8_STRING before plain text", {"STRING", "text/plain", "UTF8_STRING"}, 2},
        {"plain text before Latin-1", {"STRING", "text/plain"}, 1},
        {"Latin-1 as the last resort", {"image/png", "STRING"}, 1},
        {"charset spelled otherwise", {"text/plain", "text/plain; charset=\"UTF-8\""}, 1},
        {"a picture", {"image/png", "image/jpeg"}, std::nullopt},
        {"a file list is no text", {"text/uri-list", "x-special/gnome-copied-files"}, std::nullopt},
        {"HTML alone is no text", {"text/html"}, std::nullopt},
        {"another charset is not read as UTF-8", {"text/plain;charset=utf-16"}, std::nullopt},
        {"nothing offered", {}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ChooseTextType(row.types), row.chosen);
    }
}

TEST(TextOffer, BytesBecomeTextInTheTypesEncoding)
{
    struct Row {
        const char* name;
        const char* type;
        std::string bytes;
        std::u16string text;
    };
    const Row rows[] = {
        {"UTF-8 Chinese", "text/plain;charset=utf-8", "下载 thunder://", u"下载 thunder://"},
        {"plain text is UTF-8", "text/plain", "\xc3\xa9", u"é"},
        {"Latin-1", "STRING", "\xe9t\xe9", u"été"},
        {"a bad byte is kept as U+FFFD", "UTF8_STRING",
         "a\xff"
         "b",
         u"a\ufffdb"},
        {"a line break stays", "text/plain", "a\nb", u"a\nb"},
        {"empty", "text/plain", "", u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DecodeOfferText(row.type, row.bytes), row.text);
    }
}

/// A pipe whose write end the test writes into; the read end goes to the reader.
struct Pipe {
    Pipe() { EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0); }
    ~Pipe() { closeWriter(); }
    void write(const std::string& bytes)
    {
        ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void closeWriter()
    {
        if (fds[1] >= 0)
            ::close(fds[1]);
        fds[1] = -1;
    }
    int fds[2] = {-1, -1};
};

TEST(OfferReader, ReadsUntilTheWriterClosesWithoutEverBlocking)
{
    Pipe pipe;
    OfferReader reader(pipe.fds[0], 100);
    // Nothing written yet: the read returns at once and goes on reading.
    EXPECT_EQ(reader.readAvailable(), OfferReader::State::Reading);
    pipe.write("thunder://");
    EXPECT_EQ(reader.readAvailable(), OfferReader::State::Reading);
    pipe.write("QUFaWg==");
    pipe.closeWriter();
    EXPECT_EQ(reader.readAvailable(), OfferReader::State::Done);
    EXPECT_EQ(reader.bytes(), "thunder://QUFaWg==");
    EXPECT_EQ(reader.fd(), -1);
}

TEST(OfferReader, StopsAtTheLimitAndClosesThePipe)
{
    struct Row {
        const char* name;
        std::size_t size;
        OfferReader::State state;
    };
    // The writer's side of a closed pipe: an error, not a signal, as offering clients set it.
    signal(SIGPIPE, SIG_IGN);
    const Row rows[] = {
        {"exactly the limit", 1000, OfferReader::State::Done},
        {"one byte more", 1001, OfferReader::State::TooLarge},
        {"far more", 70000, OfferReader::State::TooLarge},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Pipe pipe;
        fcntl(pipe.fds[1], F_SETFL, O_NONBLOCK);
        OfferReader reader(pipe.fds[0], 1000);
        std::string rest(row.size, 'x');
        // Write as the pipe takes it, reading in between, as the watcher's loop does.
        OfferReader::State state = OfferReader::State::Reading;
        while (!rest.empty() && state == OfferReader::State::Reading) {
            const ssize_t n = ::write(pipe.fds[1], rest.data(), rest.size());
            if (n > 0)
                rest.erase(0, static_cast<std::size_t>(n));
            state = reader.readAvailable();
        }
        if (state == OfferReader::State::Reading) {
            pipe.closeWriter();
            state = reader.readAvailable();
        }
        EXPECT_EQ(state, row.state);
        if (state == OfferReader::State::TooLarge) {
            // The writer learns at once that nobody reads any more.
            EXPECT_EQ(::write(pipe.fds[1], "x", 1), -1);
            EXPECT_EQ(errno, EPIPE);
        } else {
            EXPECT_EQ(reader.bytes().size(), row.size);
        }
    }
}

TEST(SelectionStore, AReadThatBeganBeforeTheProgramsOwnWriteIsDropped)
{
    SelectionStore store;
    EXPECT_EQ(*store.latest().text, u"");

    const std::uint64_t early = store.writeTicket();
    store.noteWritten(u"written");
    EXPECT_EQ(*store.latest().text, u"written");
    store.publish(u"older selection", early);
    EXPECT_EQ(*store.latest().text, u"written");

    const std::uint64_t later = store.writeTicket();
    store.publish(u"newer selection", later);
    EXPECT_EQ(*store.latest().text, u"newer selection");
}

TEST(SelectionStore, EveryChangeHasANewGenerationAndWakesAWaiter)
{
    SelectionStore store;
    const std::uint64_t first = store.latest().generation;
    std::thread publisher([&] { store.publish(u"x", store.writeTicket()); });
    const SelectionText seen = store.waitPast(first, std::chrono::seconds(20));
    publisher.join();
    EXPECT_GT(seen.generation, first);
    EXPECT_EQ(*seen.text, u"x");

    store.markLost();
    EXPECT_TRUE(store.lost());
    EXPECT_EQ(*store.latest().text, u"");
}

} // namespace
} // namespace kolvenar::wayland
