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

int SendMailWithAttachments(UiChannel& ui, const std::vector<std::string>& files, const TCommandRunner& run) {
    std::vector<std::string> command{"xdg-email", "--utf8", "--subject", kMailSubject, "--body",
                                     MailMessageBody(std::time(nullptr))};
    for (const std::string& file : files) {
        command.emplace_back("--attach");
        command.push_back(file);
    }
    const int status = run ? run(command) : RunAndWait(command);
    // xdg-email: 0 handed over; 3 or not startable: no mail program to hand it to.
    const int result = status == 0 ? 0 : (status == -1 || status == 3) ? 1 : 2;
    AppLog().WriteLine("[host]:Send mail, xdg-email status " + std::to_string(status));
    ShowMessageBox(ui, MailOutcomeText(result), kMailCaption, MsgButtons::OK, MsgIcon::Warning);
    return result;
}

} // namespace lw
