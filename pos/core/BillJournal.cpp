#include "pos/core/BillJournal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace velmora::pos {

// One record per line, fields separated by tabs:
//   R seq table guest orderId orderNumber kind code quantity price   a keyed change
//   F seq table guest upTo                                            lines up to upTo stored or given up
//   P seq table guest orderId orderNumber                             that kitchen order is being stored
// A record cut short by a crash has no line end and is ignored.
namespace {

std::string lineRecord(int table, int guest, const JournalLine& l) {
    std::ostringstream out;
    out << "R\t" << l.sequence << '\t' << table << '\t' << guest << '\t' << l.orderId << '\t' << l.orderNumber << '\t'
        << static_cast<char>(l.kind) << '\t' << l.code << '\t' << l.quantity.toString(3) << '\t' << l.price.toString(3)
        << '\n';
    return out.str();
}

std::string storingRecord(long sequence, int table, int guest, int orderId, int orderNumber) {
    std::ostringstream out;
    out << "P\t" << sequence << '\t' << table << '\t' << guest << '\t' << orderId << '\t' << orderNumber << '\n';
    return out.str();
}

std::string forgetRecord(long sequence, int table, int guest, long upTo) {
    std::ostringstream out;
    out << "F\t" << sequence << '\t' << table << '\t' << guest << '\t' << upTo << '\n';
    return out.str();
}

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

BillJournal::BillJournal(std::string path) : m_path(std::move(path)) {
    if (m_path.empty())
        return;
    load();
    rewrite();
}

BillJournal::~BillJournal() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void BillJournal::load() {
    std::ifstream in(m_path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::istringstream fields(text.substr(start, end - start));
        std::string type;
        long sequence = 0;
        int table = 0, guest = 0;
        fields >> type >> sequence >> table >> guest;
        if (!fields)
            continue;
        m_nextSequence = std::max(m_nextSequence, sequence + 1);
        auto& lines = m_pending[{table, guest}];
        if (type == "P") {
            int orderId = 0, orderNumber = 0;
            if (fields >> orderId >> orderNumber)
                assignOrder(table, guest, orderId, orderNumber);
            continue;
        }
        if (type == "F") {
            long upTo = 0;
            if (fields >> upTo)
                std::erase_if(lines, [&](const JournalLine& l) { return l.sequence <= upTo; });
            continue;
        }
        JournalLine l;
        l.sequence = sequence;
        char kind = 0;
        std::string quantity, price;
        fields >> l.orderId >> l.orderNumber >> kind >> l.code >> quantity >> price;
        const auto q = common::Decimal::parse(quantity);
        const auto p = common::Decimal::parse(price);
        if (type != "R" || !fields || !q || !p || (kind != 'S' && kind != 'V' && kind != 'D'))
            continue;
        l.kind = static_cast<JournalLine::Kind>(kind);
        l.quantity = *q;
        l.price = *p;
        lines.push_back(l);
    }
    std::erase_if(m_pending, [](const auto& entry) { return entry.second.empty(); });
}

// The file written anew with the unsent lines only, beside the old one and moved over it, so
// that a crash while writing leaves one or the other whole.
void BillJournal::rewrite() {
    std::string content;
    for (const auto& [key, lines] : m_pending)
        for (const auto& l : lines)
            content += lineRecord(key.first, key.second, l);
    const std::string fresh = m_path + ".new";
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool written = fd >= 0 && writeAll(fd, content) && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!written || ::rename(fresh.c_str(), m_path.c_str()) != 0) {
        m_error = "Дневникът на касата не може да се запише: " + m_path + ": " + std::strerror(errno);
        ::unlink(fresh.c_str());
    }
    m_fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        m_error = "Дневникът на касата не може да се отвори: " + m_path + ": " + std::strerror(errno);
}

bool BillJournal::append(const std::string& record) {
    if (m_fd < 0)
        return false;
    if (!writeAll(m_fd, record) || ::fdatasync(m_fd) != 0) {
        m_error = "Дневникът на касата не може да се запише: " + m_path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool BillJournal::record(int table, int guest, JournalLine line) {
    if (!enabled())
        return true;
    line.sequence = m_nextSequence++;
    m_pending[{table, guest}].push_back(line);
    return append(lineRecord(table, guest, line));
}

void BillJournal::assignOrder(int table, int guest, int orderId, int orderNumber) {
    for (auto& l : m_pending[{table, guest}])
        if (l.orderNumber == orderNumber)
            l.orderId = orderId;
}

bool BillJournal::storing(int table, int guest, int orderId, int orderNumber) {
    if (!enabled() || !m_pending.contains({table, guest}))
        return true;
    assignOrder(table, guest, orderId, orderNumber);
    return append(storingRecord(m_nextSequence++, table, guest, orderId, orderNumber));
}

std::vector<JournalLine> BillJournal::pending(int table, int guest) const {
    const auto found = m_pending.find({table, guest});
    return found == m_pending.end() ? std::vector<JournalLine>{} : found->second;
}

bool BillJournal::forget(int table, int guest, long upTo) {
    const auto found = m_pending.find({table, guest});
    if (!enabled() || found == m_pending.end())
        return true;
    std::erase_if(found->second, [&](const JournalLine& l) { return l.sequence <= upTo; });
    if (found->second.empty())
        m_pending.erase(found);
    return append(forgetRecord(m_nextSequence++, table, guest, upTo));
}

} // namespace velmora::pos
