#pragma once

// What the register's commands print. The printers themselves come with the device drivers;
// these are the seams the command sequences call.
namespace velmora::pos {

class TBon;

// The tickets of the bill's current kitchen order (one per stand, service, control).
class KitchenTickets {
public:
    virtual ~KitchenTickets() = default;
    virtual void printKitchenOrder(const TBon& bill) = 0;
};

// The receipts of a closed bill.
class Receipts {
public:
    virtual ~Receipts() = default;
    // The fiscal receipt of the bill's summary; false when the device refused it.
    virtual bool printFiscalReceipt(const TBon& bill) = 0;
    // The guest's bill on the receipt printer (closing without a fiscal receipt).
    virtual void printGuestBill(const TBon& bill) = 0;
};

// No ticket printer configured (BON/PRINTER other than 1, 2, 3): nothing is printed.
class NoKitchenTickets : public KitchenTickets {
public:
    void printKitchenOrder(const TBon&) override {}
};

// No fiscal printer working: no receipt is issued and the bill is stored all the same.
class NoReceipts : public Receipts {
public:
    bool printFiscalReceipt(const TBon&) override { return true; }
    void printGuestBill(const TBon&) override {}
};

} // namespace velmora::pos
