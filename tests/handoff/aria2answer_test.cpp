// SPDX-License-Identifier: MIT
#include "handoff/aria2client.h"

#include "platform/httpclient.h"

#include <gtest/gtest.h>

namespace kolvenar {
namespace {

TEST(Aria2AddUriBody, IsJsonRpcWithTheTokenAndOneUri)
{
    EXPECT_EQ(Aria2AddUriBody("http://x/%CF%C2.rar", "s\"e\\c", 7),
              R"({"jsonrpc":"2.0","id":7,"method":"aria2.addUri",)"
              R"("params":["token:s\"e\\c",["http://x/%CF%C2.rar"]]})");
    EXPECT_EQ(Aria2AddUriBody("http://x/a", "", 8),
              R"({"jsonrpc":"2.0","id":8,"method":"aria2.addUri","params":[["http://x/a"]]})")
        << "without a secret, no token";
}

TEST(ReadAria2Answer, EveryKindOfAnswer)
{
    const auto answer = [](long status, std::string body) {
        net::HttpResponse response;
        response.status = status;
        response.body = std::move(body);
        return response;
    };
    const auto failed = [](net::HttpError error) {
        net::HttpResponse response;
        response.error = error;
        return response;
    };
    struct Row {
        const char* name;
        net::HttpResponse response;
        Aria2Status status;
        std::string gid;
        std::string detail;
    };
    const Row rows[] = {
        {"accepted", answer(200, R"({"id":5,"jsonrpc":"2.0","result":"2089b05ecca3d829"})"),
         Aria2Status::Accepted, "2089b05ecca3d829", ""},
        {"wrong secret",
         answer(400, R"({"id":5,"jsonrpc":"2.0","error":{"code":1,"message":"Unauthorized"}})"),
         Aria2Status::Unauthorized, "", ""},
        {"aria2's own error",
         answer(400,
                R"({"id":5,"jsonrpc":"2.0","error":{"code":1,"message":"No URI to download."}})"),
         Aria2Status::Rejected, "", "No URI to download."},
        {"long message cut",
         answer(400, R"({"id":5,"error":{"code":1,"message":")" + std::string(400, 'x') + R"("}})"),
         Aria2Status::Rejected, "", std::string(300, 'x') + "…"},
        {"error without a message", answer(400, R"({"id":5,"error":{"code":-32600}})"),
         Aria2Status::Rejected, "", "错误代码 -32600"},
        {"answer to another call", answer(200, R"({"id":6,"result":"2089b05ecca3d829"})"),
         Aria2Status::BadAnswer, "", "HTTP 200"},
        {"no id", answer(200, R"({"result":"2089b05ecca3d829"})"), Aria2Status::BadAnswer, "",
         "HTTP 200"},
        {"a web page", answer(404, "<html>not found</html>"), Aria2Status::BadAnswer, "",
         "HTTP 404"},
        {"broken JSON", answer(200, R"({"id":5,"result":"abc")"), Aria2Status::BadAnswer, "",
         "HTTP 200"},
        {"result that is no GID", answer(200, R"({"id":5,"result":["x"]})"), Aria2Status::BadAnswer,
         "", "HTTP 200"},
        // Only aria2's own form is a GID: a long one would be printed whole.
        {"GID of 200,000 characters",
         answer(200, R"({"id":5,"result":")" + std::string(200000, 'a') + R"("})"),
         Aria2Status::BadAnswer, "", "HTTP 200，下载编号（GID）不是 16 位十六进制数"},
        {"GID one digit short", answer(200, R"({"id":5,"result":"2089b05ecca3d82"})"),
         Aria2Status::BadAnswer, "", "HTTP 200，下载编号（GID）不是 16 位十六进制数"},
        {"GID with a letter beyond hex", answer(200, R"({"id":5,"result":"2089b05ecca3d82g"})"),
         Aria2Status::BadAnswer, "", "HTTP 200，下载编号（GID）不是 16 位十六进制数"},
        {"GID with a line break", answer(200, R"({"id":5,"result":"2089b05e\ncca3d82"})"),
         Aria2Status::BadAnswer, "", "HTTP 200，下载编号（GID）不是 16 位十六进制数"},
        {"GID in capitals", answer(200, R"({"id":5,"result":"2089B05ECCA3D829"})"),
         Aria2Status::Accepted, "2089B05ECCA3D829", ""},
        {"nobody listening", failed(net::HttpError::ConnectFailed), Aria2Status::NotReachable, "",
         ""},
        {"silent", failed(net::HttpError::Timeout), Aria2Status::Timeout, "", ""},
        {"bad address", failed(net::HttpError::InvalidUrl), Aria2Status::InvalidRpc, "", ""},
        {"quitting", failed(net::HttpError::Aborted), Aria2Status::Aborted, "", ""},
        {"endless answer", failed(net::HttpError::TooLarge), Aria2Status::BadAnswer, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Aria2Result result = ReadAria2Answer(row.response, 5);
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.gid, row.gid);
        EXPECT_EQ(result.detail, row.detail);
    }
}

TEST(Aria2FailureText, SaysWhatWentWrongWithoutSecrets)
{
    const std::string rpc = "http://user:pa55@127.0.0.1:6800/jsonrpc";
    struct Row {
        Aria2Status status;
        std::string detail;
        const char* part;
    };
    const Row rows[] = {
        {Aria2Status::NotReachable, "", "无法连接 aria2（http://127.0.0.1:6800/jsonrpc）"},
        {Aria2Status::Timeout, "", "没有及时回答"},
        {Aria2Status::Unauthorized, "", "RPC 密钥不对"},
        {Aria2Status::NoSecret, "", "没有设置密钥。请在设置文件 "},
        {Aria2Status::Rejected, "No URI to download.", "aria2 没有接受这个下载地址：No URI"},
        {Aria2Status::BadAnswer, "HTTP 404", "不是 aria2 的 JSON-RPC 回答（HTTP 404）"},
        {Aria2Status::InvalidRpc, "", "aria2Rpc 不是 http:// 或 https://"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.part);
        Aria2Result result;
        result.status = row.status;
        result.detail = row.detail;
        const std::string text = Aria2FailureText(result, rpc);
        EXPECT_NE(text.find(row.part), std::string::npos) << text;
        EXPECT_EQ(text.find("pa55"), std::string::npos) << text;
    }
    Aria2Result accepted;
    accepted.status = Aria2Status::Accepted;
    EXPECT_EQ(Aria2FailureText(accepted, rpc), "");
}

} // namespace
} // namespace kolvenar
