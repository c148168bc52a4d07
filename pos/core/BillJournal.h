#pragma once

// Lines rung at this desk and not yet stored in the database, kept in a small file beside the
// settings. Until a kitchen order or a closing stores them they live only in memory; the journal
// is what lets a crash, a kill or a power cut lose none of them. Each change reaches the disk
// before the register shows it; when the table is opened again on this desk (also after a
// restart) the register offers the lines back.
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
};

class BillJournal {
public:
    // Reads what a previous run left and writes the file anew with only the lines still unsent.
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
    const std::string& error() const { return m_error; }

private:
    bool append(const std::string& record);
    void load();
    void assignOrder(int table, int guest, int orderId, int orderNumber);
    void rewrite();

    std::string m_path;
    int m_fd = -1;
    long m_nextSequence = 1;
    std::map<std::pair<int, int>, std::vector<JournalLine>> m_pending;
    std::string m_error;
};

} // namespace velmora::pos
