// SPDX-License-Identifier: MIT
#include "startup/connectivityprobe.h"

#include <gtest/gtest.h>

#include "tests/fakes/startupfakes.h"

namespace kolvenar {
namespace {

using test::Address;

TEST(ParseDottedQuad, ReadsFourPartsIntoNetworkOrder)
{
    struct Row {
        const char* name;
        std::u16string_view text;
        std::uint32_t expected;
    };
    const Row rows[] = {
        {"plain address", u"192.168.1.10", Address(192, 168, 1, 10)},
        {"loopback", u"127.0.0.1", Address(127, 0, 0, 1)},
        {"all zero", u"0.0.0.0", 0},
        {"last part keeps its low 8 bits", u"1.2.3.300", Address(1, 2, 3, 44)},
        {"every part reduced", u"256.257.511.1024", Address(0, 1, 255, 0)},
        {"negative part in two's complement", u"-1.2.3.-128", Address(255, 2, 3, 128)},
        {"spaces around numbers", u" 10 . 0 .0.  7 ", Address(10, 0, 0, 7)},
        {"a number longer than any integer", u"1.2.3.99999999999999999999999",
         Address(1, 2, 3, 255)},
        {"high last byte", u"1.2.3.200", Address(1, 2, 3, 200)},
        {"three numbers", u"1.2.3", 0},
        {"no dot", u"1234", 0},
        {"empty text", u"", 0},
        {"web address with two dots", u"http://www.example.com", 0},
        {"five numbers", u"1.2.3.4.5", 0},
        {"empty part", u"1..2.3", 0},
        {"letters in a part", u"1.2.3.4a", 0},
        {"sign without digits", u"1.2.-.4", 0},
        {"plus sign", u"1.2.+3.4", 0},
        {"space inside a number", u"1.2.3 3.4", 0},
        {"full-width digits", u"１.2.3.4", 0},
        {"many dots", std::u16string_view(u"..........................................."), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ParseDottedQuad(row.text), row.expected);
    }
}

TEST(ParseDottedQuad, ResultLiesInMemoryAsTheFourParts)
{
    const std::uint32_t address = ParseDottedQuad(u"192.168.1.10");
    std::uint8_t bytes[4] = {};
    std::memcpy(bytes, &address, sizeof bytes);
    EXPECT_EQ(bytes[0], 192);
    EXPECT_EQ(bytes[1], 168);
    EXPECT_EQ(bytes[2], 1);
    EXPECT_EQ(bytes[3], 10);
}

TEST(ReadDottedQuad, TellsTheZeroAddressFromNoAddress)
{
    EXPECT_EQ(ReadDottedQuad(u"0.0.0.0"), std::optional<std::uint32_t>(0));
    EXPECT_EQ(ReadDottedQuad(u"www.example.com"), std::nullopt);
}

TEST(ByteFunctions, SplitSixteenBits)
{
    struct Row {
        std::int16_t value;
        int low;
        int high;
    };
    const Row rows[] = {
        {257, 1, 1},  {0, 0, 0},        {0x0201, 1, 2},   {32767, 255, 127},
        {-1, 255, 0}, {-257, 255, 255}, {-32768, 0, 128},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(LowByte(row.value), row.low);
        EXPECT_EQ(HighByte(row.value), row.high);
    }
}

TEST(ProbeHost, KeepsOnlyTheHostName)
{
    struct Row {
        std::u16string_view target;
        std::u16string_view host;
    };
    const Row rows[] = {
        {u"http://www.example.com", u"www.example.com"},
        {u"https://www.example.com:8080/index.html?q=1", u"www.example.com"},
        {u"http://user:secret@host.example/", u"host.example"},
        {u"127.0.0.1", u"127.0.0.1"},
        {u"127.0.0.1:80", u"127.0.0.1"},
        {u"http://", u""},
        {u"", u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.target.begin(), row.target.end()));
        EXPECT_EQ(ProbeHost(row.target), row.host);
    }
}

Message Warning(std::u16string text)
{
    Message message;
    message.text = std::move(text);
    message.icon = MessageIcon::Exclamation;
    return message;
}

TEST(SocketLayerMessages, EachMisbehaviourHasItsMessage)
{
    Message notResponding;
    notResponding.text =
        u"Windows Sockets for 32 bit Windows environments is not successfully responding.";

    struct Row {
        const char* name;
        int startResult;
        SocketLayerData data;
        int cleanupResult;
        std::vector<Message> expected;
    };
    const Row rows[] = {
        {"layer suits", 0, {0x0101, 0x0202, 32767}, 0, {}},
        {"start fails, clean-up of a layer never started",
         10091,
         {},
         -1,
         {notResponding, Warning(u"Windows Sockets error -1 occurred in Cleanup.")}},
        {"version 1.0",
         0,
         {0x0001, 0x0001, 100},
         0,
         {Warning(u"Windows Sockets Version 1.0 is not supported by Windows Sockets for 32 bit "
                  u"Windows environments.")}},
        {"version 0.9",
         0,
         {0x0900, 0x0900, 100},
         0,
         {Warning(u"Windows Sockets Version 0.9 is not supported by Windows Sockets for 32 bit "
                  u"Windows environments.")}},
        {"version 2.0 suits", 0, {0x0002, 0x0002, 100}, 0, {}},
        {"no sockets",
         0,
         {0x0101, 0x0101, 0},
         0,
         {Warning(u"This application requires a minimum of 1 supported sockets.")}},
        {"clean-up fails",
         0,
         {0x0101, 0x0101, 1},
         10093,
         {Warning(u"Windows Sockets error 10093 occurred in Cleanup.")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::ScriptedSocketLayer sockets;
        sockets.startResult = row.startResult;
        sockets.data = row.data;
        sockets.cleanupResult = row.cleanupResult;
        test::ScriptedMessageBox messages;
        StartSockets(sockets, messages);
        StopSockets(sockets, messages);
        EXPECT_EQ(sockets.requested, 257);
        EXPECT_EQ(messages.shown, row.expected);
    }
}

TEST(DefaultSocketLayer, StartsWithVersionElevenAndCleansUpOnlyWhatItStarted)
{
    DefaultSocketLayer sockets;
    test::ScriptedMessageBox messages;
    StartSockets(sockets, messages);
    StopSockets(sockets, messages);
    EXPECT_TRUE(messages.shown.empty());

    StopSockets(sockets, messages);
    ASSERT_EQ(messages.shown.size(), 1U);
    EXPECT_EQ(messages.shown[0].text, u"Windows Sockets error -1 occurred in Cleanup.");
}

struct ProbeRig {
    test::FakeEchoSocket echo;
    test::ScriptedSocketLayer sockets;
    test::FakeResolver resolver;
    test::ScriptedMessageBox messages;
    CodePage codePage{"CP936"};
    EchoProbeServices services{echo, sockets, resolver, messages, codePage};
};

TEST(SendEchoProbe, SendsEchoThisWithinTwoHundredMilliseconds)
{
    ProbeRig rig;
    rig.echo.result.status = ipstatus::Success;
    rig.echo.result.replyAddress = Address(127, 0, 0, 1);
    rig.echo.result.roundTripMs = 3;
    rig.echo.result.ttl = 64;
    rig.echo.result.data = "Echo This";
    EchoReply reply;
    SendEchoProbe(u"127.0.0.1", reply, rig.services);

    ASSERT_EQ(rig.echo.calls.size(), 1U);
    EXPECT_EQ(rig.echo.calls[0].address, Address(127, 0, 0, 1));
    EXPECT_EQ(rig.echo.calls[0].data, "Echo This");
    EXPECT_EQ(rig.echo.calls[0].timeout, std::chrono::milliseconds(200));
    EXPECT_TRUE(rig.resolver.asked.empty());
    EXPECT_EQ(rig.sockets.starts, 1);
    EXPECT_EQ(rig.sockets.cleanups, 1);

    EXPECT_EQ(reply.status, 0U);
    EXPECT_EQ(reply.address, Address(127, 0, 0, 1));
    EXPECT_EQ(reply.roundTripTime, 3U);
    EXPECT_EQ(reply.dataSize, 9U);
    EXPECT_EQ(reply.options.ttl, 64);
    EXPECT_EQ(reply.data, u"Echo This");
}

TEST(SendEchoProbe, FailureWritesOnlyTheStatus)
{
    ProbeRig rig;
    rig.echo.result.status = ipstatus::ReqTimedOut;
    EchoReply reply;
    reply.address = 77;
    reply.roundTripTime = 5;
    reply.data = u"caller's";
    SendEchoProbe(u"127.0.0.1", reply, rig.services);
    EXPECT_EQ(reply.status, ipstatus::ReqTimedOut);
    EXPECT_EQ(reply.address, 77U);
    EXPECT_EQ(reply.roundTripTime, 5U);
    EXPECT_EQ(reply.data, u"caller's");
}

TEST(SendEchoProbe, WebAddressIsResolvedToItsHost)
{
    ProbeRig rig;
    rig.resolver.table["www.example.com"] = Address(127, 0, 0, 1);
    rig.echo.result.status = ipstatus::Success;
    EchoReply reply;
    SendEchoProbe(u"http://www.example.com", reply, rig.services);
    EXPECT_EQ(rig.resolver.asked, std::vector<std::string>{"www.example.com"});
    ASSERT_EQ(rig.echo.calls.size(), 1U);
    EXPECT_EQ(rig.echo.calls[0].address, Address(127, 0, 0, 1));
    EXPECT_EQ(reply.status, 0U);
}

TEST(SendEchoProbe, UnresolvableNameIsASilentNetwork)
{
    for (std::u16string_view target : {u"http://nowhere.example", u"http://", u""}) {
        SCOPED_TRACE(std::string(target.begin(), target.end()));
        ProbeRig rig;
        rig.echo.result.status = ipstatus::Success;
        EchoReply reply;
        SendEchoProbe(target, reply, rig.services);
        EXPECT_TRUE(rig.echo.calls.empty());
        EXPECT_EQ(reply.status, ipstatus::BadDestination);
        EXPECT_EQ(rig.sockets.cleanups, 1);
    }
}

TEST(SendEchoProbe, FailedSocketStartStillSendsTheEcho)
{
    ProbeRig rig;
    rig.sockets.startResult = 10091;
    rig.sockets.cleanupResult = -1;
    rig.echo.result.status = ipstatus::Success;
    EchoReply reply;
    SendEchoProbe(u"127.0.0.1", reply, rig.services);
    EXPECT_EQ(rig.echo.calls.size(), 1U);
    EXPECT_EQ(reply.status, 0U);
    ASSERT_EQ(rig.messages.shown.size(), 2U);
    EXPECT_EQ(rig.messages.shown[1].text, u"Windows Sockets error -1 occurred in Cleanup.");
}

} // namespace
} // namespace kolvenar
