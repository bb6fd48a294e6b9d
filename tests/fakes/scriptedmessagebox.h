// SPDX-License-Identifier: MIT
#pragma once

#include "platform/messagebox.h"

#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace kolvenar::test {

/// Answers each message box with the next scripted answer and keeps what was shown. Once
/// the script runs out it gives the answer that lets nothing happen: No to a question,
/// OK to a notice. `onShow`, if given, runs as each message is shown.
class ScriptedMessageBox final : public MessageBoxService {
public:
    explicit ScriptedMessageBox(std::deque<MessageAnswer> script = {},
                                std::function<void()> onShow = {})
        : answers(std::move(script)), m_onShow(std::move(onShow))
    {
    }

    MessageAnswer show(const Message& message) override
    {
        shown.push_back(message);
        if (m_onShow)
            m_onShow();
        if (answers.empty())
            return message.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
        const MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<MessageAnswer> answers;
    std::vector<Message> shown;

private:
    std::function<void()> m_onShow;
};

} // namespace kolvenar::test

namespace kolvenar::testing {
using test::ScriptedMessageBox;
}
