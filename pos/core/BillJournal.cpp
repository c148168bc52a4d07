#include "pos/core/BillJournal.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "common/Text.h"

namespace velmora::pos {

// One record per line. A record begins with "@" and ends with a tab, the checksum of what lies
// between the two (eight hex digits) and the line end; fields are separated by tabs:
//   @R seq table guest orderId orderNumber kind code quantity price operator   a keyed change
//   @F seq table guest upTo                          lines up to upTo stored or given up
//   @P seq table guest orderId orderNumber           that kitchen order is being stored
//   @T seq run                                       a ticket run that did not print (run in hex)
//   @U seq number                                    ticket run `number` printed since
// A reader takes the last "@" of a line as the start of its record, so that a record written after
// one cut short is still read. Journals of the first layout (the same R, F and P records without
// "@", checksum and operator) are read as well.
namespace {

std::uint32_t checksum(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text)
        h = (h ^ c) * 16777619u;
    return h;
}

std::string framed(const std::string& body) {
    char sum[9];
    std::snprintf(sum, sizeof sum, "%08x", checksum(body));
    return "@" + body + "\t" + sum + "\n";
}

std::string lineRecord(int table, int guest, const JournalLine& l) {
    // Put together by hand: a journal of many lines is written anew at every start.
    std::string body = "R\t";
    for (const long n : {l.sequence, long{table}, long{guest}, long{l.orderId}, long{l.orderNumber}}) {
        body += std::to_string(n);
        body += '\t';
    }
    body += static_cast<char>(l.kind);
    body += '\t';
    body += std::to_string(l.code);
    body += '\t';
    body += l.quantity.toString(3);
    body += '\t';
    body += l.price.toString(3);
    body += '\t';
    body += std::to_string(l.operatorId);
    return framed(body);
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::optional<std::string> unhex(std::string_view text) {
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::string out(text.size() / 2, '\0');
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(text.data() + 2 * i, text.data() + 2 * i + 2, value, 16);
        if (ec != std::errc() || end != text.data() + 2 * i + 2)
            return std::nullopt;
        out[i] = static_cast<char>(value);
    }
    return out;
}

std::vector<std::string_view> fieldsOf(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = text.find('\t', start)) != std::string_view::npos; start = tab + 1)
        fields.push_back(text.substr(start, tab - start));
    fields.push_back(text.substr(start));
    return fields;
}

template <typename T> std::optional<T> number(std::string_view text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool validTable(int n) {
    return n >= 1 && n <= 99;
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

void BillJournal::failed(const char* what) {
    m_error = common::formatText("Дневникът на касата не може да се %s: %s: %s", what, m_path,
                                 std::strerror(errno));
}

std::string BillJournal::setAside(bool copy, const std::string& content) {
    std::string aside = m_path + ".bad";
    struct stat st{};
    for (int n = 1; ::lstat(aside.c_str(), &st) == 0; ++n)
        aside = m_path + ".bad." + std::to_string(n);
    if (!copy)
        return ::rename(m_path.c_str(), aside.c_str()) == 0 ? aside : std::string();
    const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const bool written = fd >= 0 && writeAll(fd, content) && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!written)
        ::unlink(aside.c_str());
    return written ? aside : std::string();
}

void BillJournal::load() {
    struct stat st{};
    const int statError = ::stat(m_path.c_str(), &st) == 0 ? 0 : errno;
    if (statError == ENOENT)
        return; // a desk's first run
    std::string content;
    int fd = statError == 0 && S_ISREG(st.st_mode) ? ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    const int openError = statError != 0 ? statError : S_ISREG(st.st_mode) ? errno : EISDIR;
    bool readable = fd >= 0;
    char buffer[65536];
    for (ssize_t n; readable && (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            readable = false;
        else
            content.append(buffer, static_cast<std::size_t>(n));
    }
    const int readError = fd >= 0 ? errno : openError;
    if (fd >= 0)
        ::close(fd);
    if (!readable) {
        const std::string reason = std::strerror(readError);
        const std::string aside = setAside(false, content);
        m_warning =
            aside.empty()
                ? common::formatText(
                      "Дневникът на касата %s не може да се прочете (%s), нито да се премести. "
                      "Редовете, маркирани сега, не се пазят при спиране на касата.",
                      m_path, reason)
                : common::formatText("Дневникът на касата %s не може да се прочете (%s) и е преместен в %s. "
                                     "Неизпратените редове в него не могат да се предложат.",
                                     m_path, reason, aside);
        return;
    }

    // A last record without its line end was being written when the desk stopped: it was never
    // confirmed, and is left out without a warning.
    int damaged = 0;
    std::size_t start = 0;
    for (std::size_t end; (end = content.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string_view line(content.data() + start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        // A record cut short by a failed write may have the next one glued on: read from the last "@".
        const std::size_t at = line.rfind('@');
        bool ok = false;
        if (at != std::string_view::npos) {
            const std::string_view record = line.substr(at + 1);
            const std::size_t tab = record.rfind('\t');
            const std::string_view body = record.substr(0, tab);
            std::uint32_t stored = 0;
            const std::string_view sumText =
                tab == std::string_view::npos ? std::string_view() : record.substr(tab + 1);
            const auto [p, ec] = std::from_chars(sumText.data(), sumText.data() + sumText.size(), stored, 16);
            ok = sumText.size() == 8 && ec == std::errc() && p == sumText.data() + sumText.size() &&
                 stored == checksum(body) && apply(body);
            if (at > 0)
                ++damaged; // what stood before it was a record cut short
        } else {
            ok = apply(line); // the first layout
        }
        if (!ok)
            ++damaged;
    }
    std::erase_if(m_pending, [](const auto& entry) { return entry.second.empty(); });
    if (damaged > 0) {
        const std::string aside = setAside(true, content);
        m_warning =
            common::formatText("Дневникът на касата %s е повреден: %d записа не могат да се прочетат и са "
                               "пропуснати. ",
                               m_path, damaged) +
            (aside.empty() ? std::string("Копие на файла не може да се запази.")
                           : "Копие на файла е запазено в " + aside + ".");
    }
}

bool BillJournal::apply(std::string_view text) {
    const auto f = fieldsOf(text);
    if (f.size() < 3)
        return false;
    const std::string_view type = f[0];
    const auto sequence = number<long>(f[1]);
    if (!sequence || *sequence <= 0)
        return false;
    if (type == "T" && f.size() == 3) {
        auto run = unhex(f[2]);
        if (!run)
            return false;
        m_nextSequence = std::max(m_nextSequence, *sequence + 1);
        m_ticketRuns[*sequence] = std::move(*run);
        return true;
    }
    if (type == "U" && f.size() == 3) {
        const auto printed = number<long>(f[2]);
        if (!printed)
            return false;
        m_nextSequence = std::max(m_nextSequence, *sequence + 1);
        m_ticketRuns.erase(*printed);
        return true;
    }
    if (f.size() < 5)
        return false;
    const auto table = number<int>(f[2]);
    const auto guest = number<int>(f[3]);
    if (!table || !guest || !validTable(*table) || !validTable(*guest))
        return false;
    if (type == "P" && f.size() == 6) {
        const auto orderId = number<int>(f[4]);
        const auto orderNumber = number<int>(f[5]);
        if (!orderId || !orderNumber)
            return false;
        m_nextSequence = std::max(m_nextSequence, *sequence + 1);
        assignOrder(*table, *guest, *orderId, *orderNumber);
        return true;
    }
    if (type == "F" && f.size() == 5) {
        const auto upTo = number<long>(f[4]);
        if (!upTo)
            return false;
        m_nextSequence = std::max(m_nextSequence, *sequence + 1);
        const auto found = m_pending.find({*table, *guest});
        if (found != m_pending.end())
            std::erase_if(found->second, [&](const JournalLine& l) { return l.sequence <= *upTo; });
        return true;
    }
    // 10 fields in the first layout, 11 with the operator.
    if (type != "R" || (f.size() != 10 && f.size() != 11) || f[6].size() != 1)
        return false;
    JournalLine l;
    l.sequence = *sequence;
    const auto orderId = number<int>(f[4]);
    const auto orderNumber = number<int>(f[5]);
    const char kind = f[6][0];
    const auto code = number<int>(f[7]);
    const auto quantity = common::Decimal::parse(f[8]);
    const auto price = common::Decimal::parse(f[9]);
    const auto operatorId = f.size() == 11 ? number<int>(f[10]) : std::optional<int>(0);
    if (!orderId || !orderNumber || !code || *code <= 0 || !quantity || !price || !operatorId ||
        (kind != 'S' && kind != 'V' && kind != 'D'))
        return false;
    l.kind = static_cast<JournalLine::Kind>(kind);
    l.orderId = *orderId;
    l.orderNumber = *orderNumber;
    l.code = *code;
    l.quantity = *quantity;
    l.price = *price;
    l.operatorId = *operatorId;
    m_nextSequence = std::max(m_nextSequence, *sequence + 1);
    m_pending[{*table, *guest}].push_back(l);
    return true;
}

// The file written anew with what is still unsent, beside the old one and moved over it, so that a
// crash while writing leaves one or the other whole.
bool BillJournal::rewrite() {
    std::string content;
    for (const auto& [key, lines] : m_pending)
        for (const auto& l : lines)
            content += lineRecord(key.first, key.second, l);
    for (const auto& [number, run] : m_ticketRuns)
        content += framed("T\t" + std::to_string(number) + "\t" + hex(run));
    const std::string fresh = m_path + ".new";
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool written = fd >= 0 && writeAll(fd, content) && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (written && ::rename(fresh.c_str(), m_path.c_str()) != 0)
        written = false;
    if (!written) {
        failed("запише");
        ::unlink(fresh.c_str());
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    struct stat st{};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0) {
        failed("отвори");
        written = false;
    } else {
        m_size = static_cast<long>(st.st_size);
    }
    m_behind = !written;
    return written;
}

bool BillJournal::append(const std::string& record) {
    if (m_behind)
        return rewrite(); // what is in memory only goes to the disk with this change
    if (m_fd < 0)
        return false;
    if (!writeAll(m_fd, record) || ::fdatasync(m_fd) != 0) {
        failed("запише");
        // Back to the last whole record, so that the next one does not begin inside this one.
        if (::ftruncate(m_fd, m_size) == 0)
            ::fdatasync(m_fd);
        m_behind = true;
        return false;
    }
    m_size += static_cast<long>(record.size());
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
    const auto found = m_pending.find({table, guest});
    if (found == m_pending.end())
        return;
    for (auto& l : found->second)
        if (l.orderNumber == orderNumber)
            l.orderId = orderId;
}

bool BillJournal::storing(int table, int guest, int orderId, int orderNumber) {
    if (!enabled() || !m_pending.contains({table, guest}))
        return true;
    assignOrder(table, guest, orderId, orderNumber);
    return append(framed(
        common::formatText("P\t%d\t%d\t%d\t%d\t%d", m_nextSequence++, table, guest, orderId, orderNumber)));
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
    return append(framed(common::formatText("F\t%d\t%d\t%d\t%d", m_nextSequence++, table, guest, upTo)));
}

long BillJournal::keepTicketRun(const std::string& run) {
    if (!enabled())
        return 0;
    const long number = m_nextSequence++;
    m_ticketRuns[number] = run;
    append(framed("T\t" + std::to_string(number) + "\t" + hex(run)));
    return number;
}

bool BillJournal::ticketRunPrinted(long number) {
    if (!enabled() || m_ticketRuns.erase(number) == 0)
        return true;
    return append(framed("U\t" + std::to_string(m_nextSequence++) + "\t" + std::to_string(number)));
}

} // namespace velmora::pos
