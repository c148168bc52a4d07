#pragma once

// A register with its receipt devices and ticket printer, started from a settings file as Tillo is.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "pos/devices/ReceiptDevices.h"
#include "pos/devices/StandTickets.h"
#include "tests/pos/PosFixture.h"

namespace velmora::test {

// The moment the tickets print in these tests.
inline const common::Timestamp Noon{{2026, 12, 13}, {12, 34, 0, 0}};

class DevicesTest : public ::testing::Test {
protected:
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    TempDir dir;
    struct : devices::DeviceDialogs {
        void showMessage(std::string_view) override {}
        bool ask(std::string_view, std::string_view) override { return false; }
    } dialogs;
    std::unique_ptr<pos::ReceiptDevices> devices;
    std::unique_ptr<pos::StandTickets> tickets;
    std::unique_ptr<Desk> desk;
    std::string journalPath; // the desk's journal, when a test keeps one

    // The settings file written (ExportPath the test's folder), the manager logged in, the devices opened.
    void start(const std::string& ini) {
        desk.reset();
        tickets.reset();
        devices.reset();
        const std::string path = dir.file("tillo.ini");
        const std::string text = ini + "\n[PATHS]\nExportPath=" + dir.path().string() + "/\n";
        std::ofstream(path) << "[Global]\nWorkMenu=1\n" << text;
        PosSettings settings = demoSettings(file, text);
        settings.journalPath = journalPath;
        devices = std::make_unique<pos::ReceiptDevices>(settings);
        tickets = std::make_unique<pos::StandTickets>(settings, *devices);
        tickets->clock = [] { return Noon; };
        desk = std::make_unique<Desk>(settings, devices.get(), tickets.get());
        tickets->setStands(desk->session.stands());
        ASSERT_TRUE(desk->session.logIn("9", "9999"));
        devices->open(path, dialogs);
    }
    pos::TBon& bill() { return desk->session.bill(); }
};

} // namespace velmora::test
