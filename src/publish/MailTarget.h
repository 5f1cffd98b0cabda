// The e-mail target's finishing step: the package attached to a new message in the user's mail
// program (through xdg-email), and the outcome told in a message box.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace lw {

class UiChannel;

inline constexpr const char* kMailSubject = "Ro Vura Dudo";
inline constexpr const char* kMailCaption = "Information";
inline constexpr const char* kProductWebPage = "https://www.corvane.com/leafwright/";

// The message body, with `moment` in the user's short date and long time formats.
std::string MailMessageBody(std::time_t moment);
// The outcome text of a result code: 0 sent, 1 cancelled (or no mail program), else failed.
std::string MailOutcomeText(int result);
// The message for a hand-over to xdg-email that failed with exit `status` (-1: not started):
// "Failed to send the email" and the reason, never the user's cancel.
std::string MailFailureText(int status);

// Starts the mail program with the subject, the body and one attachment per file, and returns the
// result code (0 handed to the mail program, 2 failed: xdg-email has no cancel of its own). `run` runs a command
// and returns its exit status (-1: could not start); RunAndWait unless given.
using TCommandRunner = std::function<int(const std::vector<std::string>& command)>;
int SendMailWithAttachments(UiChannel& ui, const std::vector<std::string>& files, const TCommandRunner& run = {});

} // namespace lw
