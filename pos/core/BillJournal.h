#pragma once

// Lines rung at this desk and not yet stored in the database, kept in a small file beside the
// settings. Until a kitchen order or a closing stores them they live only in memory; the journal
// is what lets a crash, a kill or a power cut lose none of them. Each change is written and synced
// before the register goes on; when the table is opened again on this desk (also after a restart)
// the register offers the lines back. The ticket runs that did not print are kept here too, so that
// Ctrl+P prints them after a restart.
//
// A write that fails (a full disk) takes the file back to its last whole record; the change stays
// in memory and the whole journal is written anew at the next change that can be written. A file
// that cannot be read is set aside beside it, and a file with damaged records is copied there,
// with a warning (warning()).
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/Decimal.h"

namespace velmora::pos {

struct JournalLine {
    enum class Kind : char { Sale = 'S', Void = 'V', DeepVoid = 'D' };
    Kind kind = Kind::Sale;
    int code = 0;
    common::Decimal quantity;
    common::Decimal price;
    int orderId = 0;     // the table order it was rung into (0: a new one)
    int orderNumber = 0; // the kitchen order it was rung into
    long sequence = 0;   // order of the records in the file
    int operatorId = 0;  // the operator whose bill it was rung on (0: not known, an older journal)
};

class BillJournal {
public:
    // Reads what a previous run left and writes the file anew with only what is still unsent.
    // An empty path keeps no journal.
    explicit BillJournal(std::string path);
    ~BillJournal();
    BillJournal(const BillJournal&) = delete;
    BillJournal& operator=(const BillJournal&) = delete;

    bool enabled() const { return !m_path.empty(); }
    // Records one keyed change of the bill of the table and guest; on disk when it returns true.
    // False (see error()) when the file cannot be written: the register warns and goes on.
    bool record(int table, int guest, JournalLine line);
    // Kitchen order orderNumber of the table and guest is being stored into table order orderId: its
    // lines are known by that id from now on, so that a later run can look for them in the database.
    bool storing(int table, int guest, int orderId, int orderNumber);
    // The lines of the table and guest not stored yet, in the order they were keyed.
    std::vector<JournalLine> pending(int table, int guest) const;
    // The lines of the table and guest up to that sequence number are stored or given up.
    bool forget(int table, int guest, long upTo);
    bool forget(int table, int guest) { return forget(table, guest, m_nextSequence); }

    // A ticket run that did not print, as the printer side describes it; its number, 0 without a journal.
    long keepTicketRun(const std::string& run);
    // That run is printed now: never printed again, after a restart neither.
    bool ticketRunPrinted(long number);
    // The runs not printed yet, by number, in the order they were kept.
    const std::map<long, std::string>& ticketRuns() const { return m_ticketRuns; }

    // Why the last write failed.
    const std::string& error() const { return m_error; }
    // What reading the file at start found wrong ("" when nothing): the operator is told once.
    const std::string& warning() const { return m_warning; }

private:
    bool append(const std::string& record);
    void load();
    // Parses one record; false when it is not a record of either layout.
    bool apply(std::string_view text);
    void assignOrder(int table, int guest, int orderId, int orderNumber);
    // Moves the unreadable file out of the way (or keeps a copy of a damaged one) under a free name.
    std::string setAside(bool copy, const std::string& content);
    bool rewrite();
    void failed(const char* what);

    std::string m_path;
    int m_fd = -1;
    long m_size = 0;       // the file's length up to its last whole record
    bool m_behind = false; // a change is in memory only: the next write writes the whole file
    long m_nextSequence = 1;
    std::map<std::pair<int, int>, std::vector<JournalLine>> m_pending;
    std::map<long, std::string> m_ticketRuns;
    std::string m_error;
    std::string m_warning;
};

} // namespace velmora::pos
