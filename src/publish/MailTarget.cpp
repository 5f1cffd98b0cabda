// The e-mail message and its hand-over to xdg-email.
#include "publish/MailTarget.h"

#include "log/CvnLog.h"
#include "publish/RunProgram.h"
#include "ui/MessageBox.h"

#include <iomanip>
#include <locale>
#include <sstream>

namespace lw {

std::string MailMessageBody(std::time_t moment) {
    std::ostringstream when;
    try {
        when.imbue(std::locale(""));
    } catch (const std::runtime_error&) {
        // An unknown locale in the environment: the classic formats.
    }
    std::tm local{};
    ::localtime_r(&moment, &local);
    when << std::put_time(&local, "%x %X");
    const std::string rule(32, '=');
    return std::string("\n\r\n\r\n") + rule + "\r\n" + "Created by Corvane Leafwright \r\n" + kProductWebPage +
           "\r\n" + when.str() + "\r\n" + rule;
}

std::string MailOutcomeText(int result) {
    switch (result) {
    case 0:
        return "Send mail successfully";
    case 1:
        return "User cancels the sending email";
    }
    return "Failed to send the email";
}

std::string MailFailureText(int status) {
    // What xdg-email's exit statuses mean; it has none for a user who cancels (the mail program
    // only receives the message), so a failure is never reported as a cancel.
    std::string reason;
    switch (status) {
    case -1:
        reason = ": the program xdg-email could not be started (it comes with the xdg-utils package).";
        break;
    case 2:
        reason = ": the published file could not be found.";
        break;
    case 3:
        reason = ": no e-mail program is set up on this computer to take the message.";
        break;
    case 4:
        reason = ": the e-mail program could not be started.";
        break;
    default:
        reason = " (xdg-email ended with status " + std::to_string(status) + ").";
        break;
    }
    return MailOutcomeText(2) + reason;
}

int SendMailWithAttachments(UiChannel& ui, const std::vector<std::string>& files, const TCommandRunner& run) {
    std::vector<std::string> command{"xdg-email", "--utf8", "--subject", kMailSubject, "--body",
                                     MailMessageBody(std::time(nullptr))};
    for (const std::string& file : files) {
        command.emplace_back("--attach");
        command.push_back(file);
    }
    const int status = run ? run(command) : RunAndWait(command);
    // xdg-email: 0 handed over to the mail program; anything else a failure, said with its reason.
    const int result = status == 0 ? 0 : 2;
    AppLog().WriteLine("[host]:Send mail, xdg-email status " + std::to_string(status));
    ShowMessageBox(ui, result == 0 ? MailOutcomeText(0) : MailFailureText(status), kMailCaption, MsgButtons::OK,
                   MsgIcon::Warning);
    return result;
}

} // namespace lw
