#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace velmora::db {

// The progress of a backup or a restore, read from the engine's verbose lines. On a terminal it is
// one line rewritten in place; elsewhere (a log, a pipe) it is one line per phase.
//
// A backup knows up front how many tables it writes (from the catalogue), so its data phase shows
// how many are written and the share of them. A restore only knows its phases: the structure, the
// data, the indexes, the finish.
class ServiceProgress {
public:
    enum class Work { Backup, Restore };

    // tables: the tables a backup writes; not used for a restore.
    ServiceProgress(Work work, std::ostream& out, bool terminal, int tables = 0);
    // Ends a line left open on a terminal, so that what is written next starts on its own line.
    ~ServiceProgress();
    ServiceProgress(const ServiceProgress&) = delete;
    ServiceProgress& operator=(const ServiceProgress&) = delete;

    void onEngineLine(std::string_view line);

private:
    enum class Phase { Structure, Data, AfterData, Indexes, Finishing };

    void enter(Phase phase);
    void show();
    std::string phaseTitle() const;

    Work m_work;
    std::ostream& m_out;
    bool m_terminal;
    int m_tables;
    Phase m_phase = Phase::Structure;
    int m_tablesDone = 0;
    std::string m_item; // the table or index the engine is at
    std::string m_shown;
};

} // namespace velmora::db
