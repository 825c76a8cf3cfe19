// The Manage Passwords rule: the checks a new password passes before it is sent, and the message
// the operator sees in every case.
#pragma once

#include <string>
#include <string_view>

#include "source/access/AccessControl.h"

class CommandEncoder;

inline constexpr std::string_view kRetypeMessage = "Please retype new password.";
inline constexpr std::string_view kOldPasswordIncorrectMessage = "Old password incorrect.";
inline constexpr std::string_view kTooLongMessage =
    "Passwords may not exceed 15 characters in length";
inline constexpr std::string_view kUnusablePasswordMessage =
    "Passwords may not contain a double quote, \"!\", \">\", control characters or a prompt text "
    "of the gateway's console";
inline constexpr std::string_view kPasswordChangedMessage = "Password changed successfully";
inline constexpr std::string_view kNotConnectedMessage =
    "The password was not changed: the console is not connected to the gateway. Try again when "
    "the console shows Connected.";

// level: USER or ADMIN. Sends "194 038" through the encoder only when every check passes and the
// gateway is connected (success is claimed only for a command the link takes); the mirrored
// password changes when the gateway reports it. Returns the message to show.
std::string ChangePassword(const PasswordChecker& checker, CommandEncoder& encoder,
                           bool gateway_connected, AccessLevel level, std::string_view old_password,
                           std::string_view new_password, std::string_view retyped_password);
