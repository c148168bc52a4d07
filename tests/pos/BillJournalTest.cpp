#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/mount.h>
#include <unistd.h>

#include "db/Statement.h"
#include "pos/core/BillJournal.h"
#include "tests/pos/RegisterFixture.h"

using namespace velmora;
using namespace velmora::test;
using pos::BillJournal;
using pos::JournalLine;

namespace {

TEST(BillJournal, KeepsUnsentLinesAcrossRunsAndIgnoresARecordCutShort) {
    TempDir dir;
    const std::string path = dir.file("tillo.journal");
    {
        BillJournal journal(path);
        ASSERT_TRUE(journal.record(5, 1, {JournalLine::Kind::Sale, 12, dec("2"), dec("4.5"), 0, 1, 0}));
        ASSERT_TRUE(journal.record(5, 1, {JournalLine::Kind::Void, 12, dec("1"), dec("4.5"), 0, 1, 0}));
        ASSERT_TRUE(journal.record(6, 1, {JournalLine::Kind::Sale, 1, dec("1"), dec("6.9"), 0, 1, 0}));
        ASSERT_TRUE(journal.forget(6, 1)); // stored
    }
    std::ofstream(path, std::ios::app) << "R\t99\t5\t1\t0\t1\tS\t11"; // the power went while writing
    BillJournal again(path);
    const auto lines = again.pending(5, 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].kind, JournalLine::Kind::Sale);
    EXPECT_EQ(lines[0].quantity, dec("2"));
    EXPECT_EQ(lines[1].kind, JournalLine::Kind::Void);
    EXPECT_TRUE(again.pending(6, 1).empty());
    // Numbered after what the file held, so that forgetting the old lines never takes a new one.
    ASSERT_TRUE(again.record(5, 1, {JournalLine::Kind::Sale, 1, dec("1"), dec("6.9"), 0, 1, 0}));
    ASSERT_TRUE(again.forget(5, 1, lines.back().sequence));
    ASSERT_EQ(again.pending(5, 1).size(), 1u);
    EXPECT_EQ(again.pending(5, 1)[0].code, 1);
}

// A small filesystem of the test's own (tmpfs with a size) mounted over a temporary folder.
class SmallDisk {
public:
    explicit SmallDisk(const char* size) {
        const std::string options = std::string("size=") + size;
        m_mounted = ::mount("tmpfs", m_dir.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!m_mounted)
            m_why = std::string("cannot mount a small filesystem here: ") + std::strerror(errno);
    }
    ~SmallDisk() {
        if (m_mounted)
            ::umount2(m_dir.path().c_str(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    const std::string& why() const { return m_why; }
    std::string file(const std::string& name) const { return m_dir.file(name); }
    // Takes every free byte with a file of its own.
    void fill() {
        const int fd = ::open(file("filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        const std::string block(512, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, "x", 1) > 0) {
        }
        ::close(fd);
    }
    void makeRoom() { ::unlink(file("filler").c_str()); }

private:
    TempDir m_dir;
    bool m_mounted = false;
    std::string m_why;
};

long sizeOf(const std::string& path) {
    return static_cast<long>(std::filesystem::file_size(path));
}

std::vector<int> codesOf(const std::vector<JournalLine>& lines) {
    std::vector<int> codes;
    for (const auto& l : lines)
        codes.push_back(l.code);
    return codes;
}

// The disk fills up in the middle of a record: the file goes back to its last whole record, the
// change is kept in memory and reaches the file with the first change written once there is room,
// and the next run reads every line.
TEST(BillJournal, AFullDiskInTheMiddleOfARecordLeavesNoHalfRecord) {
    SmallDisk disk("64k");
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    const std::string path = disk.file("tillo.journal");
    std::vector<int> rung;
    {
        BillJournal journal(path);
        // Short records up to a little before the end of the file's first page, so that the long one
        // after them needs a page that the full disk no longer has.
        const long page = 4096;
        while (page - sizeOf(path) % page > 60) {
            rung.push_back(static_cast<int>(rung.size()) + 1);
            ASSERT_TRUE(journal.record(
                5, 1, {JournalLine::Kind::Sale, rung.back(), dec("1"), dec("4.5"), 0, 1, 0, 1}));
        }
        disk.fill();
        const long whole = sizeOf(path);
        const JournalLine longLine{
            JournalLine::Kind::Sale, 999999999, dec("12345.678"), dec("123456789.123"), 0, 1, 0, 1};
        EXPECT_FALSE(journal.record(5, 1, longLine));
        EXPECT_NE(journal.error().find(std::strerror(ENOSPC)), std::string::npos) << journal.error();
        EXPECT_EQ(sizeOf(path), whole);
        rung.push_back(longLine.code);
        EXPECT_FALSE(journal.record(5, 1, {JournalLine::Kind::Sale, 77, dec("1"), dec("4.5"), 0, 1, 0, 1}));
        EXPECT_EQ(sizeOf(path), whole);
        rung.push_back(77);

        disk.makeRoom();
        ASSERT_TRUE(journal.record(5, 1, {JournalLine::Kind::Sale, 78, dec("1"), dec("4.5"), 0, 1, 0, 1}))
            << journal.error();
        rung.push_back(78);
    }
    BillJournal again(path);
    EXPECT_EQ(again.warning(), "");
    EXPECT_EQ(codesOf(again.pending(5, 1)), rung);
}

// Journals as a crash, a tester or an older version left them. What can be read is read; what cannot
// be read is never thrown away silently: the file (or a copy) is set aside as tillo.journal.bad and
// the operator is warned.
TEST(BillJournal, DamagedJournalsAreReadAsFarAsTheyCanBeAndSetAside) {
    // Two whole records of the present layout: code 12 (quantity 2) and code 1.
    std::string first, second;
    {
        TempDir scratch;
        const std::string path = scratch.file("tillo.journal");
        {
            BillJournal journal(path);
            ASSERT_TRUE(
                journal.record(5, 1, {JournalLine::Kind::Sale, 12, dec("2"), dec("4.5"), 0, 1, 0, 1}));
            ASSERT_TRUE(journal.record(5, 1, {JournalLine::Kind::Sale, 1, dec("1"), dec("6.9"), 0, 1, 0, 1}));
        }
        const std::string text = readFile(path);
        first = text.substr(0, text.find('\n') + 1);
        second = text.substr(first.size());
        ASSERT_EQ(second.find('@'), 0u) << text;
    }
    std::string changed = first;
    changed.replace(changed.find("2.000"), 5, "9.000");
    const std::string older = "R\t1\t5\t1\t0\t1\tS\t12\t2.000\t4.500\nR\t2\t5\t1\t0\t1\tS\t1\t1.000\t6.900\n";
    std::string olderCrLf;
    for (char c : older)
        olderCrLf += c == '\n' ? std::string("\r\n") : std::string(1, c);

    struct Case {
        const char* name;
        std::string content; // "" with `directory`: a folder of that name
        bool directory;
        std::vector<int> codes;
        bool warned;
    };
    const Case cases[] = {
        {"the older layout", older, false, {12, 1}, false},
        {"the older layout with CR LF", olderCrLf, false, {12, 1}, false},
        {"a torn last record", first + second.substr(0, 15), false, {12}, false},
        {"a record cut short with the next glued on", first.substr(0, 20) + second, false, {1}, true},
        {"a record changed since it was written", changed + second, false, {1}, true},
        {"binary bytes before the records",
         std::string("\x00\x01\xff\x7f", 4) + first + second,
         false,
         {12, 1},
         true},
        {"no journal at all", "Това не е дневник.\n", false, {}, true},
        {"an empty file", "", false, {}, false},
        {"a folder of that name", "", true, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("tillo.journal");
        if (c.directory)
            std::filesystem::create_directory(path);
        else
            std::ofstream(path, std::ios::binary) << c.content;
        {
            BillJournal journal(path);
            EXPECT_EQ(codesOf(journal.pending(5, 1)), c.codes);
            EXPECT_EQ(!journal.warning().empty(), c.warned) << journal.warning();
            EXPECT_EQ(std::filesystem::exists(path + ".bad"), c.warned);
            if (c.warned) {
                EXPECT_NE(journal.warning().find(path + ".bad"), std::string::npos) << journal.warning();
            }
            if (c.directory) {
                EXPECT_TRUE(std::filesystem::is_directory(path + ".bad"));
            } else if (c.warned) {
                EXPECT_EQ(readFile(path + ".bad"), c.content); // the file as it was, for whoever looks
            }
            // The journal goes on working, in the present layout.
            ASSERT_TRUE(journal.record(6, 1, {JournalLine::Kind::Sale, 21, dec("1"), dec("2.2"), 0, 1, 0, 1}))
                << journal.error();
        }
        BillJournal again(path);
        EXPECT_EQ(again.warning(), "");
        EXPECT_EQ(codesOf(again.pending(5, 1)), c.codes);
        EXPECT_EQ(codesOf(again.pending(6, 1)), std::vector<int>{21});
    }
}

// A desk killed with lines rung and not sent: the next run on the same desk offers them back when
// the table is opened, and nothing of them is stored twice.

TEST_F(JournalledRegisterTest, LinesOfADeskThatStoppedAreOfferedBack) {
    startAs("9", "9999");
    type("5\n1\n3*12+1+2+");
    type("-1+"); // voided in this kitchen order
    ASSERT_EQ(bill().total, dec("22"));
    crash();

    startAs("9", "9999");
    prompter.answers = {true};
    type("5\n1\n");
    ASSERT_FALSE(prompter.messages.empty());
    EXPECT_NE(prompter.messages.back().find("Маса 5, клиент 1: 4 неизпратени реда"), std::string::npos)
        << prompter.messages.back();
    EXPECT_EQ(bill().total, dec("22"));
    EXPECT_EQ(bill().currentOrderCount(), 2);
    // Back on the bill, they are journalled again: a second crash loses nothing either.
    crash();
    startAs("9", "9999");
    prompter.answers = {true};
    type("5\n1\n");
    EXPECT_EQ(bill().total, dec("22"));
    reg->pressTL();
    crash();

    // Stored now: nothing is offered any more.
    startAs("9", "9999");
    const auto asked = prompter.messages.size();
    type("5\n1\n");
    EXPECT_EQ(prompter.messages.size(), asked);
    EXPECT_EQ(bill().total, dec("22"));
}

TEST_F(JournalledRegisterTest, FEightKeepsTheLinesForTheTableAndADeclinedOfferForgetsThem) {
    prompter.logIns = {{"9", "9999"}, {"9", "9999"}, {"9", "9999"}};
    startAs("9", "9999");
    type("7\n1\n12+");
    reg->pressButton(pos::FunctionKey::ChangeOperator); // the lines leave the screen...
    EXPECT_TRUE(bill().lines.empty());
    prompter.answers = {false};
    type("7\n1\n"); // ...and are offered when the table is opened again
    EXPECT_EQ(prompter.messages.size(), 1u);
    EXPECT_TRUE(bill().lines.empty());
    reg->pressButton(pos::FunctionKey::ChangeOperator);
    type("7\n1\n");
    EXPECT_EQ(prompter.messages.size(), 1u); // declined: not offered again
}

// The kitchen order reaches the database and the desk dies before the journal hears of it: for a
// table's first kitchen order (its order id drawn in that very transaction) and for a later one.
TEST_F(JournalledRegisterTest, LinesWhoseKitchenOrderWasStoredAreNotOffered) {
    startAs("9", "9999");
    type("3\n1\n12+");
    ASSERT_TRUE(desk->session.commands().sendOrder(bill(), desk->session.currentOperator()).ok());
    crash();
    startAs("9", "9999");
    type("3\n1\n1+");
    EXPECT_TRUE(prompter.messages.empty());
    ASSERT_TRUE(desk->session.commands().sendOrder(bill(), desk->session.currentOperator()).ok());
    crash();
    startAs("9", "9999");
    type("3\n1\n");
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(bill().total, dec("11.4"));
}

// Lines read back from a journal pass the checks a keyed line passes: a quantity past MAXQUAN, one
// that is 0 once rounded, a negative price are named and left out, and the bill closes.
TEST_F(JournalledRegisterTest, RestoredLinesAreCheckedAsKeyedLinesAre) {
    std::ofstream(dir.file("tillo.journal")) << "R\t1\t5\t1\t0\t1\tS\t12\t999999999999999.000\t4.500\n"
                                                "R\t2\t5\t1\t0\t1\tS\t1\t0.0004\t6.900\n"
                                                "R\t3\t5\t1\t0\t1\tS\t21\t1.000\t-2.200\n"
                                                "R\t4\t5\t1\t0\t1\tS\t12\t2.000\t4.500\n";
    startAs("9", "9999");
    prompter.answers = {true};
    type("5\n1\n");
    ASSERT_EQ(prompter.messages.size(), 2u);
    const std::string& refused = prompter.messages[0];
    EXPECT_NE(refused.find("0012: 999999999999999.000"), std::string::npos) << refused;
    EXPECT_NE(refused.find("0001: 0.000"), std::string::npos) << refused;
    EXPECT_NE(refused.find("0021"), std::string::npos) << refused;
    EXPECT_NE(prompter.messages[1].find("1 неизпратени реда"), std::string::npos) << prompter.messages[1];
    EXPECT_EQ(bill().total, dec("9"));
    reg->pressButton(pos::FunctionKey::Close);
    EXPECT_EQ(prompter.messages.size(), 2u) << prompter.messages.back();
    EXPECT_TRUE(screen().table.enabled); // closed and back at the log-in
    db::Database db = file.connect();
    db::Transaction tr(db, db::TransactionKind::LookUp);
    EXPECT_EQ(db::query1(tr, "select sum(fld_total) as T from tbl_bon").get<Decimal>("T"), dec("9"));
    crash();
    startAs("9", "9999");
    type("5\n1\n");
    EXPECT_EQ(prompter.messages.size(), 2u); // nothing offered any more
}

// Unsent lines are their operator's, as a stored table order is: another operator who is no manager
// cannot open the table; a manager goes on with the bill in the first operator's name.
TEST_F(JournalledRegisterTest, UnsentLinesStayWithTheOperatorWhoseBillTheyWereRungOn) {
    startAs("1", "1111");
    type("5\n1\n12+1+");
    crash();

    startAs("2", "2222");
    type("5\n1\n");
    EXPECT_EQ(screen().info, "Поръчката е на друг оператор!");
    EXPECT_TRUE(prompter.messages.empty()); // nothing offered to him
    EXPECT_TRUE(screen().table.enabled);
    EXPECT_TRUE(bill().lines.empty());
    EXPECT_EQ(desk->session.journal().pending(5, 1).size(), 2u);
    crash();

    startAs("9", "9999");
    prompter.answers = {true};
    type("5\n1\n");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(bill().total, dec("11.4"));
    EXPECT_EQ(bill().operatorId, 1);
    reg->pressTL();
    {
        db::Database db = file.connect();
        db::Transaction tr(db, db::TransactionKind::LookUp);
        EXPECT_EQ(db::query1(tr, "select fld_user from tbl_rorder where fld_table = 5").get<int>("FLD_USER"),
                  1);
        EXPECT_EQ(
            db::query1(tr, "select count(*) as N from tbl_rorderitems where fld_table = 5 and fld_user = 1")
                .get<int>("N"),
            2);
    }
    crash();

    // Lines rung by a manager on that table are its operator's too: he opens it and is offered them.
    startAs("9", "9999");
    type("5\n1\n21+");
    crash();
    startAs("1", "1111");
    prompter.answers = {true};
    type("5\n1\n");
    EXPECT_EQ(screen().info, "");
    EXPECT_EQ(bill().currentOrderCount(), 1);
}

// A stop signal that closes the question is nobody's "No": the lines wait for the next run.
TEST_F(JournalledRegisterTest, AStopSignalDuringTheOfferKeepsTheLines) {
    startAs("9", "9999");
    type("5\n1\n12+1+");
    crash();
    startAs("9", "9999");
    prompter.stopping = true; // the question comes back unanswered
    type("5\n1\n");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_TRUE(bill().lines.empty());
    crash();
    prompter.stopping = false;
    startAs("9", "9999");
    prompter.answers = {true};
    type("5\n1\n");
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(bill().total, dec("11.4"));
}

// The database file deleted under a running desk: the engine would go on writing into a file that
// is gone at the end. TL, F10 and F2 store nothing and say why; the lines stay on the bill and in the
// journal.
TEST_F(JournalledRegisterTest, ADeletedDatabaseFileStoresNothingAndKeepsTheLines) {
    startAs("9", "9999");
    type("5\n1\n12+1+");
    ASSERT_TRUE(std::filesystem::remove(file.path()));
    for (auto press : {+[](pos::Register& r) { r.pressTL(); },
                       +[](pos::Register& r) { r.pressButton(pos::FunctionKey::Close); },
                       +[](pos::Register& r) { r.pressButton(pos::FunctionKey::CloseNoReceipt); }}) {
        const auto shown = prompter.messages.size();
        press(*reg);
        ASSERT_EQ(prompter.messages.size(), shown + 1);
        EXPECT_NE(prompter.messages.back().find("изтрит"), std::string::npos) << prompter.messages.back();
        EXPECT_FALSE(screen().table.enabled); // the bill stays open
        EXPECT_EQ(bill().currentOrderCount(), 2);
        EXPECT_EQ(desk->session.journal().pending(5, 1).size(), 2u);
    }
    crash();
    EXPECT_EQ(BillJournal(dir.file("tillo.journal")).pending(5, 1).size(), 2u);
}

} // namespace
