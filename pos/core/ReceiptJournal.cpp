/*
 * Keeps in a small text file the fiscal receipts begun but not yet finished, one per table and
 * guest, so that after a restart the register can tell that a bill's receipt was already under
 * way. The constructor loads the file. begin() and end() change the list in memory and rewrite the
 * whole file through save(), while find() only reads the list. With an empty path the list lives
 * in memory only and save() always succeeds.
 */
#include "pos/core/ReceiptJournal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace velmora::pos {

// One line per receipt under way: "U table guest orderId lastDocument". The file is written anew beside
// the old one and moved over it, so that a crash while writing leaves one or the other whole.
ReceiptJournal::ReceiptJournal(std::string path) : m_path(std::move(path)) {
    if (m_path.empty()) return;
    // A missing or unreadable file gives an empty list, with no error.
    std::ifstream in(m_path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string type;
        ReceiptUnderWay r;
        // A line that does not read as "U" followed by four numbers is skipped without a word.
        if (fields >> type >> r.table >> r.guest >> r.orderId >> r.lastDocument && type == "U")
            m_underWay.push_back(r);
    }
}

bool ReceiptJournal::save() {
    if (m_path.empty()) return true;
    std::string content;
    for (const ReceiptUnderWay& r : m_underWay)
        content += "U " + std::to_string(r.table) + ' ' + std::to_string(r.guest) + ' ' +
                   std::to_string(r.orderId) + ' ' + std::to_string(r.lastDocument) + '\n';
    const std::string fresh = m_path + ".new";
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool written = fd >= 0;
    // Loops because write() may take only part of the buffer. An interrupted call is retried, and
    // a zero or negative return ends the loop as a failure.
    for (std::size_t done = 0; written && done < content.size();) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        done += written ? static_cast<std::size_t>(n) : 0;
    }
    // The data reach the disk before the rename, so the name never points at an empty or partial
    // file after a power cut.
    written = written && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    // On any failure the reason is kept in m_error and the temporary file is removed; the old
    // journal stays as it was.
    if (!written || ::rename(fresh.c_str(), m_path.c_str()) != 0) {
        m_error = "Дневникът на касата не може да се запише: " + m_path + ": " + std::strerror(errno);
        ::unlink(fresh.c_str());
        return false;
    }
    return true;
}

bool ReceiptJournal::begin(const ReceiptUnderWay& receipt) {
    // One entry per table and guest: a new receipt for the same bill replaces the older entry
    // instead of adding a second.
    std::erase_if(m_underWay, [&](const ReceiptUnderWay& r) {
        return r.table == receipt.table && r.guest == receipt.guest;
    });
    m_underWay.push_back(receipt);
    return save();
}

std::optional<ReceiptUnderWay> ReceiptJournal::find(int table, int guest, int orderId) const {
    const auto found = std::find_if(m_underWay.begin(), m_underWay.end(), [&](const ReceiptUnderWay& r) {
        return r.table == table && r.guest == guest && r.orderId == orderId;
    });
    if (found == m_underWay.end()) return std::nullopt;
    return *found;
}

bool ReceiptJournal::end(int table, int guest) {
    const auto before = m_underWay.size();
    std::erase_if(m_underWay, [&](const ReceiptUnderWay& r) { return r.table == table && r.guest == guest; });
    // When no entry was removed, the file is not rewritten and the call succeeds.
    return before == m_underWay.size() || save();
}

} // namespace velmora::pos
