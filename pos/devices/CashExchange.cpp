/*
 * Turns a bill's summary into the text files an external cash program reads, writes them under
 * their final name in one step, and starts that program without waiting for it. The two text
 * builders only read the summary and total and do not touch the bill. writeWhole publishes the
 * file first, and startDetached is the separate launch step.
 */
#include "pos/devices/CashExchange.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "common/Text.h"
#include "pos/core/uPOSClasses.h"

namespace velmora::pos {

using common::formatText;

std::string cashFileText(const TBon& bill) {
    // The same mark field follows the record letter on every line of the file.
    constexpr const char* Mark = "1,______,_,__;";
    std::string text = std::string("H,") + Mark + "\r\n";
    for (const auto& item : bill.summary)
        text += formatText("S,%s", Mark) + common::utf8ToPrinter(common::utf8Left(item.receiptText, 15)) +
                formatText(";%.2f;%.3f;1;1;2;0;0;\r\n", item.price, item.quantity);
    text += std::string("T,") + Mark + "4;;;;;\r\n";
    text += std::string("F,") + Mark + "\r\n";
    return text;
}

std::string sellBonText(const TBon& bill, bool shortForm) {
    const Decimal hundred = Decimal::fromInt(100), thousand = Decimal::fromInt(1000);
    std::string text;
    if (shortForm)
        return common::toCp1251(formatText("%04d%-12s%08.0f%08.0f", 1, "ОБЩА СУМА", bill.total * hundred, thousand)) +
               "\r\n";
    for (const auto& item : bill.summary)
        text += common::toCp1251(formatText("%s%-12s%08.0f%08.0f", item.codeText(),
                                            common::utf8Left(item.receiptText, 12), item.price.rounded(2) * hundred,
                                            item.quantity * thousand)) +
                "\r\n";
    return text;
}

bool writeWhole(const std::string& path, std::string_view bytes) {
    const std::string temporary = path + ".new";
    {
        // The stream closes at the end of this scope, so every byte is flushed before the rename
        // gives the file its final name.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error)
        std::filesystem::remove(temporary, error);
    return !error;
}

int startDetached(const std::vector<std::string>& command) {
    if (command.empty())
        return ENOENT;
    // The grandchild tells through a pipe closed on exec whether exec failed; the child ends at once, so
    // the program belongs to no one here and leaves no zombie.
    int report[2];
    // With close-on-exec, a successful exec closes the write end, and the parent's read then finds
    // the end of the pipe instead of an error number.
    if (pipe2(report, O_CLOEXEC) != 0)
        return errno;
    std::vector<char*> argv;
    for (const auto& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(report[0]);
        close(report[1]);
        return error;
    }
    if (child == 0) {
        setsid();
        const pid_t program = fork();
        // A negative value means the second fork failed in the child. Zero is the grandchild,
        // which only gets past execvp when the exec failed.
        if (program <= 0) {
            if (program == 0)
                execvp(argv[0], argv.data());
            const int error = errno; // exec or the second fork failed
            (void)!write(report[1], &error, sizeof error);
        }
        _exit(0);
    }
    // The parent's own write end must be closed, or the read below would never see the end of the
    // pipe.
    close(report[1]);
    // This reaps only the first child, which exits right after its fork, so the wait is short.
    waitpid(child, nullptr, 0);
    int error = 0;
    if (read(report[0], &error, sizeof error) != static_cast<ssize_t>(sizeof error))
        error = 0; // closed by a successful exec
    close(report[0]);
    return error;
}

} // namespace velmora::pos
