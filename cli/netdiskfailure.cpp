// SPDX-License-Identifier: MIT
#include "cli/netdiskfailure.h"
#include "text/translate.h"

namespace kolvenar::cli {
namespace {

// Turns the outcome of a netdisk request into a reason the command line can print, or nothing when
// there is none to give. The two checks are independent: TransferFailure looks only at the
// transport error, RefusalByStatus only at the HTTP status. The commands ask the first before
// reading an answer, and the second once the answer proves unusable.
std::u16string Decimal(long value)
{
    // Digits and a minus sign are ASCII, so widening char by char gives valid UTF-16.
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

std::optional<std::u16string> TransferFailure(const NetdiskAnswer& answer)
{
    using net::HttpError;
    switch (answer.error) {
    case HttpError::None:
        return std::nullopt;
    case HttpError::ConnectFailed:
        return KTR(u"无法连接服务器");
    case HttpError::Timeout:
        return KTR(u"服务器应答超时");
    case HttpError::TooLarge:
        return KTR(u"应答过大（超过 16 MiB）");
    case HttpError::TooManyRedirects:
        return KTR(u"重定向次数过多");
    case HttpError::SecureConnectFailed:
        return KTR(u"无法建立安全连接（服务器证书未通过验证）");
    case HttpError::InvalidUrl:
        return KTR(u"地址无效");
    case HttpError::SendFailed:
        return KTR(u"发送请求失败");
    case HttpError::ReceiveFailed:
        return KTR(u"应答不完整，连接已中断");
    case HttpError::NoSession:
        return KTR(u"初始化失败，程序可能无法正常工作！");
    // These two have no wording of their own and fall to the general one below.
    case HttpError::Aborted:
    case HttpError::Other:
        break;
    }
    return KTR(u"请求失败");
}

std::optional<std::u16string> RefusalByStatus(const NetdiskAnswer& answer)
{
    // A 404 that arrived whole is no transfer failure, so it is caught here; 399 and below give
    // nothing.
    if (answer.status < 400)
        return std::nullopt;
    return Fill(KTR(u"服务器拒绝了请求（状态 %1）"), {Decimal(answer.status)});
}

} // namespace kolvenar::cli
