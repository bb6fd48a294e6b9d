// SPDX-License-Identifier: MIT
#pragma once

#include "resolvers/answerbounds.h"

#include <optional>
#include <string>

namespace kolvenar::cli {

/// Why the transfer of a netdisk request gave no whole answer, in the words of the command
/// line: cannot connect, time-out, too large and so on; nothing when the answer came whole.
std::optional<std::u16string> TransferFailure(const NetdiskAnswer& answer);

/// "服务器拒绝了请求（状态 N）" for an answer whose status is an error (400 and up), else
/// nothing.
std::optional<std::u16string> RefusalByStatus(const NetdiskAnswer& answer);

} // namespace kolvenar::cli
