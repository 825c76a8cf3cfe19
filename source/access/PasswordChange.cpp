// Manage Passwords: the checks, in the order the operator is told about them.
#include "source/access/PasswordChange.h"

#include "source/encoder/CommandEncoder.h"
#include "source/encoder/CommandText.h"

std::string ChangePassword(const PasswordChecker& checker, CommandEncoder& encoder,
                           bool gateway_connected, AccessLevel level, std::string_view old_password,
                           std::string_view new_password, std::string_view retyped_password) {
    if (new_password != retyped_password) {
        return std::string(kRetypeMessage);
    }
    if (!checker.CheckPassword(level, old_password)) {
        return std::string(kOldPasswordIncorrectMessage);
    }
    // The gateway keeps 15 characters; a longer password would leave the console's copy stale.
    if (new_password.size() > zircommands::kMaxPasswordLength) {
        return std::string(kTooLongMessage);
    }
    if (zircommands::RefusalReasonForPassword(new_password)) {
        return std::string(kUnusablePasswordMessage);
    }
    if (!gateway_connected) {
        return std::string(kNotConnectedMessage);
    }
    encoder.SetPassword(level == AccessLevel::Admin ? 2 : 1, new_password);
    return std::string(kPasswordChangedMessage);
}
