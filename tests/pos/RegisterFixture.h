#pragma once

// The register driven by keys on a real database, with the screen's receipt list and questions
// recorded instead of shown.
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "pos/core/Register.h"
#include "tests/pos/PosFixture.h"

namespace velmora::test {


// What the receipt list was told, line by line.
struct ReceiptLog : pos::ReceiptView {
    std::vector<std::string> lines;
    void clear() override { lines.clear(); }
    void addArticle(const std::string& code, const std::string& name, const Decimal& q, const Decimal& price,
                    const std::string& mark, bool voided) override {
        lines.push_back((voided ? "VOID " : "") + code + " " + name + " " + q.toString(3) + " x " + price.toString(2) +
                        " " + mark);
    }
    void addDiscount(const Decimal& p, const Decimal& amount) override {
        lines.push_back("ОТСЪПКА " + p.toString(2) + " -" + amount.toString(2));
    }
    void addTotal(const Decimal& total) override { lines.push_back("ОБЩА СУМА " + total.toString(2)); }
    void addResto(const Decimal& total, const Decimal& paid) override {
        lines.push_back("ОБЩА СУМА " + total.toString(2) + " В БРОЙ " + paid.toString(2) + " РЕСТО " +
                        (paid - total).toString(2));
    }
    void addCard(const std::string& holder, const std::string& number, const Decimal& d) override {
        lines.push_back("Карта на " + holder + " " + number + " " + d.toString(2));
    }
};

// Answers the register's questions as the test says, and remembers what it was shown.
struct ScriptedPrompter : pos::Prompter {
    PosSession* session = nullptr;
    std::vector<std::string> messages;
    std::deque<bool> answers;
    std::deque<std::pair<std::string, std::string>> logIns; // code, password for each log-in dialog
    bool stopping = false;                                  // a stop signal closed the questions
    void message(const std::string& text) override { messages.push_back(text); }
    bool ask(const std::string& text, const std::string&, bool) override {
        messages.push_back(text);
        bool a = !answers.empty() && answers.front();
        if (!answers.empty())
            answers.pop_front();
        return a;
    }
    bool logIn() override {
        if (logIns.empty())
            return false;
        auto [code, password] = logIns.front();
        logIns.pop_front();
        return session->logIn(code, password);
    }
    bool stopRequested() const override { return stopping; }
};

// A register on a fresh copy of the demo restaurant, keyed as an operator would.
class RegisterTest : public ::testing::Test {
protected:
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    std::unique_ptr<Desk> desk;
    ReceiptLog receipt;
    ScriptedPrompter prompter;
    std::unique_ptr<pos::Register> reg;
    bool quit = false;
    pos::KitchenTickets* tickets = nullptr; // the desk's ticket printer, when a test gives one

    // The settings of the desk; by default the demo restaurant's with the extra INI text.
    virtual PosSettings settings(const std::string& ini) { return demoSettings(file, ini); }

    void startAs(const char* code, const char* password, const std::string& ini = "") {
        reg.reset();
        desk.reset();
        desk = std::make_unique<Desk>(settings(ini), nullptr, tickets);
        prompter.session = &desk->session;
        ASSERT_TRUE(desk->session.logIn(code, password));
        reg = std::make_unique<pos::Register>(desk->session, receipt, prompter);
        reg->onQuit = [this] { quit = true; };
        reg->start();
    }
    // Types characters; "\n" is Enter and "\x1b" Esc.
    void type(const std::string& keys) {
        for (char c : keys) {
            if (c == '\n')
                reg->keyDown(pos::vk::Enter);
            else if (c == '\x1b')
                reg->keyDown(pos::vk::Escape);
            else
                reg->character(static_cast<unsigned char>(c));
        }
    }
    pos::TBon& bill() { return desk->session.bill(); }
    const pos::Screen& screen() { return reg->screen(); }
};

// The same register keeping its journal of unsent lines in a folder of its own.
class JournalledRegisterTest : public RegisterTest {
protected:
    TempDir dir;
    PosSettings settings(const std::string& ini) override {
        PosSettings s = demoSettings(file, ini);
        s.journalPath = dir.file("tillo.journal");
        return s;
    }
    // The process ends without storing anything or tidying up.
    void crash() {
        reg.reset();
        desk.reset();
    }
};

} // namespace velmora::test
