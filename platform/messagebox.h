// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace kolvenar {

/// Button sets, icons and answers keep the numbers of the classic message-box styles.
enum class MessageButtons { Ok = 0, YesNo = 4 };
enum class MessageIcon { None = 0, Question = 32, Exclamation = 48, Information = 64 };
enum class MessageAnswer { Ok = 1, Yes = 6, No = 7 };

/// One message box as the program's rules decide it; the Qt side only shows it.
struct Message {
    std::u16string text;
    std::u16string title = u"Kolvenar";
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    bool systemModal = false;

    bool operator==(const Message&) const = default;
};

/// Shows a message modally and returns the button pressed.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual MessageAnswer show(const Message& message) = 0;
};

} // namespace kolvenar
