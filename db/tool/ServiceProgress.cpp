/*
 * Turns the engine's verbose lines of a backup or restore into progress text. onEngineLine strips
 * each line, moves the phase on by matching known beginnings, and then calls show. Changing phase
 * through enter clears the item, so a table name never stays on into a later phase. m_shown holds
 * the last text written, so lines that change nothing print nothing. On a terminal the text is
 * rewritten in place; elsewhere each new phase title gets a line of its own.
 */
#include "db/tool/ServiceProgress.h"

#include <algorithm>

namespace velmora::db {

namespace {

// The engine's line without its "gbak:" prefix and indentation.
std::string_view engineText(std::string_view line) {
    // For example, "gbak:    writing data for table ORDERS\n" becomes "writing data for table
    // ORDERS".
    if (line.starts_with("gbak:"))
        line.remove_prefix(5);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

bool takePrefix(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

} // namespace

ServiceProgress::ServiceProgress(Work work, std::ostream& out, bool terminal, int tables)
    : m_work(work), m_out(out), m_terminal(terminal), m_tables(tables) {
    show();
}

ServiceProgress::~ServiceProgress() {
    // A terminal line is left without a newline, so one is added here; when nothing was shown
    // there is no line to end.
    if (m_terminal && !m_shown.empty())
        m_out << "\n" << std::flush;
}

void ServiceProgress::onEngineLine(std::string_view line) {
    std::string_view text = engineText(line);
    if (m_work == Work::Backup) {
        // The engine writes each table's data after its indexes, all tables in one stretch; the
        // first line of the rest of the structure (triggers, constraints, rights) is not indented.
        const bool indented = line.starts_with("gbak: ");
        if (takePrefix(text, "writing data for table ")) {
            enter(Phase::Data);
            ++m_tablesDone;
            m_item = text;
        } else if (m_phase == Phase::Data && !indented && !text.ends_with("records written")) {
            enter(Phase::AfterData);
        }
    } else {
        if (takePrefix(text, "restoring data for table ")) {
            enter(Phase::Data);
            m_item = text;
        } else if (text == "creating indexes") {
            enter(Phase::Indexes);
        } else if (takePrefix(text, "activating and creating deferred index ")) {
            enter(Phase::Indexes);
            m_item = text;
        } else if (text.starts_with("finishing, closing")) {
            enter(Phase::Finishing);
        }
    }
    show();
}

void ServiceProgress::enter(Phase phase) {
    if (phase == m_phase)
        return;
    m_phase = phase;
    m_item.clear();
}

std::string ServiceProgress::phaseTitle() const {
    const bool backup = m_work == Work::Backup;
    switch (m_phase) {
    case Phase::Structure:
        return backup ? "Writing the database structure" : "Restoring the database structure";
    case Phase::Data:
        return backup ? "Writing the data of " + std::to_string(m_tables) + " tables" : "Restoring the data";
    case Phase::AfterData:
        return "Writing triggers, constraints and rights";
    case Phase::Indexes:
        return "Creating indexes";
    case Phase::Finishing:
        return "Finishing";
    }
    return {};
}

void ServiceProgress::show() {
    // Without a terminal the item and the counts are left out, so a log gets one line per phase
    // title.
    if (!m_terminal) {
        const std::string title = phaseTitle();
        if (title != m_shown) {
            m_out << title << "\n" << std::flush;
            m_shown = title;
        }
        return;
    }
    std::string text = phaseTitle();
    if (m_work == Work::Backup && m_phase == Phase::Data && m_tables > 0) {
        // Capped so that more tables than the catalogue counted never show above 100%; 7 of 20
        // tables gives 7 * 100 / 20 = 35%.
        const int done = std::min(m_tablesDone, m_tables);
        text = "Writing the data: " + std::to_string(done) + " of " + std::to_string(m_tables) + " tables, " +
               std::to_string(done * 100 / m_tables) + "%";
    }
    if (!m_item.empty())
        text += " (" + m_item + ")";
    if (text == m_shown)
        return;
    // Back to the start of the line, then clear what a longer text left there.
    m_out << "\r" << text << "\x1b[K" << std::flush;
    m_shown = text;
}

} // namespace velmora::db
